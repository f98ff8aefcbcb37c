#pragma once
// What the game does when the executable starts without --preview or --scene: checks the
// folders it cannot run without, registers the components and loads the boot scene.
namespace app {
void LaunchGame();
}
