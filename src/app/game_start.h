#pragma once
// What the game does when the executable starts without --preview or --scene.
namespace app {
// Every component type a scene or template file may name; before the first file is read.
void RegisterComponents();
void StartGame();
}
