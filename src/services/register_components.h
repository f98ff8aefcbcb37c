#pragma once
namespace services {

// Registers the scene components of the development services under their class names.
void RegisterComponents();

}  // namespace services
