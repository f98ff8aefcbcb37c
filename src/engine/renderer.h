#pragma once
// What draws an object and where it falls in the drawing order: renderers draw in the order of
// their sorting layer (engine/sorting_layers.h), then of sortingOrder within it (higher draws
// later), then in the order they were enabled. Every enabled renderer of an active object draws
// once a frame, through the main camera.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/canvas.h"
#include "engine/object.h"

namespace engine {

class Camera;

class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    void ReadFields(const Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    // Draws this renderer's part of the frame; screenHeight turns the camera's screen points
    // (origin bottom left) into the canvas's (origin top left).
    virtual void Render(Canvas& canvas, const Camera& camera, float screenHeight);
};

// A flat picture facing the camera at the object's position: the texture at sprite (a path of
// the resources) tinted by color's alpha, or a rectangle of color when there is none.
class SpriteRenderer : public Renderer {
public:
    std::string sprite;
    Color color;
    glm::vec2 size{1.0f, 1.0f};  // world units, times the object's scale
    void ReadFields(const Fields& fields) override;
    void Render(Canvas& canvas, const Camera& camera, float screenHeight) override;

private:
    std::shared_ptr<Texture> texture_;
    bool loaded_ = false;
};

// The renderer a particle system draws through; its sorting fudge moves it in the order.
class ParticleSystemRenderer : public Renderer {
public:
    float sortingFudge = 0.0f;
    void ReadFields(const Fields& fields) override;
    void Render(Canvas& canvas, const Camera& camera, float screenHeight) override;
};

}  // namespace engine
