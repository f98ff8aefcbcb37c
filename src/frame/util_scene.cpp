/*
 * Searches and edits the transform tree, orders renderers and converts coordinates. A world point
 * passes through its camera to screen pixels, and from there through
 * ScreenPointToLocalPointInRectangle to a point local to the rectangle. The tree and renderer
 * helpers accept a null object: they do nothing or return an empty result.
 */
#include "engine/camera.h"
#include "engine/engine_ui.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "frame/util.h"

namespace frame {

std::string Util::GetTransformPath(const engine::Transform* node) {
    if (!node) return "";
    std::string path = node->name();
    // Climbs to the root, putting each parent in front: "C" becomes "B/C", then "A/B/C".
    for (const engine::Transform* p = node->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

bool Util::CheckValid(const engine::Object* object) { return object && object->IsAlive(); }

engine::Transform* Util::FindRecursive(engine::Transform* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->name() == name) return node;
    // Tried before the descent, so a direct child named "Icon" wins over an "Icon" nested inside
    // an earlier sibling.
    if (engine::Transform* direct = node->Find(name)) return direct;
    for (engine::Transform* child : node->children())
        if (engine::Transform* hit = FindRecursive(child, name)) return hit;
    return nullptr;
}

void Util::SetParent(engine::Transform* transform, engine::Transform* parent) {
    if (!transform) return;
    // Local values count from the parent, so they are reset once the new one is in place.
    transform->SetParent(parent);
    transform->SetLocalPosition(glm::vec3(0.0f));
    transform->SetLocalEulerAngles(glm::vec3(0.0f));
    transform->SetLocalScale(glm::vec3(1.0f));
}

void Util::SetActive(engine::GameObject* object, bool active) {
    // Compares the object's own flag, not whether its parents are active, and skips the call when
    // nothing would change.
    if (object && object->activeSelf() != active) object->SetActive(active);
}

void Util::RendererSortingLayer(engine::GameObject* object, const std::string& layer, int baseOrder,
                                SortOrder sortOrder) {
    if (!object) return;
    std::vector<engine::Renderer*> renderers = object->GetComponentsInChildren<engine::Renderer>(false);
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        engine::Renderer* r = renderers[i];
        // The layer is set in every mode; NONE leaves only the order alone.
        r->sortingLayerName = layer;
        switch (sortOrder) {
            case SortOrder::NONE: break;
            case SortOrder::SET: r->sortingOrder = baseOrder; break;
            // With baseOrder 10 the third renderer found gets 12.
            case SortOrder::INCREASE: r->sortingOrder = baseOrder + static_cast<int>(i); break;
            // Builds on the current order, so repeated calls add up: order 2 with baseOrder 10
            // becomes 12, then 22.
            case SortOrder::BASE: r->sortingOrder = baseOrder + r->sortingOrder; break;
            case SortOrder::FUDGE:
                // The cast drops the fraction: baseOrder 10 with a fudge of 2.7 gives 8.
                if (auto* particles = dynamic_cast<engine::ParticleSystemRenderer*>(r))
                    r->sortingOrder = baseOrder - static_cast<int>(particles->sortingFudge);
                else
                    engine::Log::Error("FUDGE Must Use By ParticleSystem : " + r->name());
                break;
        }
    }
}

void Util::ForceRebuildLayoutImmediate(engine::RectTransform* rect) {
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

glm::vec3 Util::WorldPointToLocalPointInRectangle(const engine::Camera* worldCamera, const engine::Camera* rectCamera,
                                                  engine::RectTransform* rect, glm::vec3 world) {
    // The zero returned here looks the same as a real hit on the pivot.
    if (!worldCamera) return glm::vec3(0.0f);
    glm::vec3 screen = worldCamera->WorldToScreenPoint(world);
    return ScreenPointToLocalPointInRectangle(rectCamera, rect, glm::vec2(screen));
}

glm::vec3 Util::ScreenPointToLocalPointInRectangle(const engine::Camera* cam, engine::RectTransform* rect,
                                                   glm::vec2 screenPoint) {
    // Starts at zero, so the result is defined even if the conversion writes nothing.
    glm::vec2 local(0.0f);
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local);
    return glm::vec3(local, 0.0f);
}

bool Util::CheckWorldPositionInScreen(const engine::Camera* camera, glm::vec3 position) {
    if (!camera) return false;
    glm::vec3 viewport = camera->WorldToViewportPoint(position);
    return viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f;
}

glm::vec2 Util::GetUIPosition(engine::RectTransform* rect, glm::vec3 position, const engine::Camera* camera) {
    // The position is already a screen point: z is dropped and no world conversion takes place.
    return glm::vec2(ScreenPointToLocalPointInRectangle(camera, rect, glm::vec2(position)));
}

bool Util::CheckPositionInRect(engine::RectTransform* rect, glm::vec3 position, const engine::Camera* camera) {
    // Here too x and y are screen pixels and z is ignored.
    return engine::RectTransformUtility::RectangleContainsScreenPoint(rect, glm::vec2(position), camera);
}

}  // namespace frame
