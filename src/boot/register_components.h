#pragma once
// Makes every component type a scene or template file may name known by its class name: the
// boot's own and those of every module below it. Called before the first file is read.
namespace boot {
void RegisterComponents();
}
