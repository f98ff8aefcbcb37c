/*
 * Reads the sorting settings from a template's fields; the particle renderer takes the shared ones
 * first, then its own.
 */
#include "engine/renderer.h"

#include "engine/template.h"

namespace engine {

void Renderer::ReadFields(const Fields& f) {
    f.Get("sortingLayerName", sortingLayerName);
    f.Get("sortingOrder", sortingOrder);
}

void ParticleSystemRenderer::ReadFields(const Fields& f) {
    Renderer::ReadFields(f);
    f.Get("sortingFudge", sortingFudge);
}

}  // namespace engine
