/*
 * Draws the world's renderers, sorted, from one hook in the frame's draw phase. A renderer joins
 * the world's RenderPass when enabled and leaves it when disabled; the pass calls each one's
 * Render with the same canvas, camera and screen height. Sprites paint themselves there, while a
 * particle renderer hands the call to the ParticleSystem on its object.
 */
#include "engine/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/camera.h"
#include "engine/engine_ui.h"
#include "engine/particles.h"
#include "engine/resources.h"
#include "engine/sorting_layers.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {

// The world's enabled renderers and the one drawing step that orders them.
struct RenderPass {
    std::vector<Renderer*> renderers;  // in the order they were enabled
    bool hooked = false;

    void Draw() {
        World& world = World::Current();
        Canvas* canvas = world.canvas();
        Camera* camera = Camera::main();
        if (!canvas || !camera || renderers.empty()) return;
        // Sorting a copy leaves the enable order intact for breaking ties next frame, and lets the
        // list change during the loop without upsetting it.
        std::vector<Renderer*> order = renderers;
        std::stable_sort(order.begin(), order.end(), [](const Renderer* a, const Renderer* b) {
            int la = SortingLayerIndex(a->sortingLayerName), lb = SortingLayerIndex(b->sortingLayerName);
            return la != lb ? la < lb : a->sortingOrder < b->sortingOrder;
        });
        float height = static_cast<float>(world.screenHeight());
        for (Renderer* r : order) r->Render(*canvas, *camera, height);
    }
};

void Renderer::ReadFields(const Fields& f) {
    f.Get("sortingLayerName", sortingLayerName);
    f.Get("sortingOrder", sortingOrder);
}

void Renderer::OnEnable() {
    RenderPass& pass = World::Current().Owned<RenderPass>();
    // One hook serves all renderers; a second would draw the frame twice. It holds a reference, so
    // the pass must keep its address while the hook exists.
    if (!pass.hooked) {
        pass.hooked = true;
        World::Current().AddFrameHook(FramePhase::Draw, [&pass] { pass.Draw(); });
    }
    pass.renderers.push_back(this);
}

void Renderer::OnDisable() { std::erase(World::Current().Owned<RenderPass>().renderers, this); }

void Renderer::Render(Canvas&, const Camera&, float) {}

void SpriteRenderer::ReadFields(const Fields& f) {
    Renderer::ReadFields(f);
    f.Get("sprite", sprite);
    f.Get("size", size);
    ReadColor(f, "color", color);
}

void SpriteRenderer::Render(Canvas& canvas, const Camera& camera, float screenHeight) {
    glm::vec3 s = camera.WorldToScreenPoint(transform()->position());
    if (s.z <= camera.nearClipPlane || s.z > camera.farClipPlane) return;
    if (!loaded_) {
        // Set before the attempt, so a texture that fails to load is not tried again each frame;
        // changing sprite afterwards has no effect.
        loaded_ = true;
        if (!sprite.empty()) texture_ = Resources::LoadTexture(sprite);
    }
    glm::vec3 scale = transform()->lossyScale();
    float unit = camera.PixelsPerUnitAt(s.z);
    float w = size.x * std::abs(scale.x) * unit, h = size.y * std::abs(scale.y) * unit;
    // The point is the picture's center, measured from the bottom: with screenHeight 600, s.y 100
    // and h 20 the top edge lands at 490.
    Rect r{s.x - w / 2, screenHeight - s.y - h / 2, w, h};
    if (texture_) canvas.DrawImage(*texture_, r, color.a / 255.0f);
    else canvas.FillRect(r, color);
}

void ParticleSystemRenderer::ReadFields(const Fields& f) {
    Renderer::ReadFields(f);
    f.Get("sortingFudge", sortingFudge);
}

void ParticleSystemRenderer::Render(Canvas& canvas, const Camera& camera, float screenHeight) {
    if (auto* particles = GetComponent<ParticleSystem>()) particles->Draw(canvas, camera, screenHeight);
}

}  // namespace engine
