/*
 * Ties each name a data file may use to the component class it stands for, so a name must stay as
 * it is for as long as files refer to it.
 */
#include "engine/register_components.h"

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/engine_ui.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "engine/template.h"

namespace engine {

void RegisterComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    // The plain Renderer takes a place in the drawing order, but its Render draws nothing.
    ComponentRegistry::Register<Renderer>("Renderer");
    // ParticleSystem adds this one in Awake when its object has none, so naming it in a file
    // serves to set its fields.
    ComponentRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<UICanvas>("UICanvas");
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<ScrollBar>("ScrollBar");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<InputField>("InputField");
}

}  // namespace engine
