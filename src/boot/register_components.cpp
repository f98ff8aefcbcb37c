/*
 * Fills the component registry by running each module's own registration, then adds this module's
 * two types.
 */
#include "boot/register_components.h"

#include "boot/start_game.h"
#include "content/register_components.h"
#include "engine/register_components.h"
#include "engine/template.h"
#include "pages/register_components.h"
#include "play/register_components.h"
#include "scene/register_components.h"
#include "services/register_components.h"

namespace boot {

void RegisterComponents() {
    engine::RegisterComponents();
    content::RegisterComponents();
    pages::RegisterComponents();
    scene::RegisterComponents();
    services::RegisterComponents();
    play::RegisterComponents();
    // The string is the name that scene and template files use, so renaming the class must not
    // change it unless those files change too.
    engine::ComponentRegistry::Register<StartGame>("StartGame");
    engine::ComponentRegistry::Register<StartButton>("StartButton");
}

}  // namespace boot
