#pragma once
// What the game does when the executable starts without --preview or --scene.
namespace app {
void StartGame();
}
