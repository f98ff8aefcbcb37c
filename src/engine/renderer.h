#pragma once
// What draws an object and where it falls in the drawing order: sorting layers by name, then
// the order within a layer (higher draws later).
#include <string>

#include "engine/object.h"

namespace engine {

class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    void ReadFields(const Fields& fields) override;
};

// The renderer a particle system draws through; its sorting fudge moves it in the order.
class ParticleSystemRenderer : public Renderer {
public:
    float sortingFudge = 0.0f;
    void ReadFields(const Fields& fields) override;
};

}  // namespace engine
