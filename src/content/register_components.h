#pragma once
namespace content {

// Registers the scene components of content delivery with the engine under their class names.
void RegisterComponents();

}  // namespace content
