#pragma once
// General helpers of the frame, as static functions.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/object.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace frame {

// How Util::RendererSortingLayer orders renderer number i (counted from 0 as they are found).
enum class SortOrder {
    NONE = 0,      // unchanged
    SET = 1,       // baseOrder
    INCREASE = 2,  // baseOrder + i
    BASE = 3,      // baseOrder + the renderer's own order
    FUDGE = 4,     // baseOrder - the particle renderer's sorting fudge (toward zero); others keep theirs
};

class Util {
public:
    // Stored settings: each setter writes the store to disk at once; each getter returns the
    // stored value, or the given default when the key is absent or holds another kind.
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& value);

    // Platform facts (util_platform.cpp): the application's version, the engine's platform
    // value unchanged, and the platform word "IOS", "Android" or "Win".
    static std::string Version();
    static engine::RuntimePlatform GetPlatform();
    static std::string GetPlatformString();

    // The hierarchy (util_scene.cpp).
    // "Root/child/node"; empty for no node.
    static std::string GetTransformPath(const engine::Transform* node);
    // The object exists and has not been destroyed (a deferred destruction counts from the end
    // of its frame).
    static bool CheckValid(const engine::Object* object);
    // The node itself when its name matches, else a direct child or relative path of that
    // name, else the first hit depth first through the children in order.
    static engine::Transform* FindRecursive(engine::Transform* node, const std::string& name);
    // Re-parents and resets the local placement (position 0, angles 0, scale 1).
    static void SetParent(engine::Transform* transform, engine::Transform* parent);
    static void SetActive(engine::GameObject* object, bool active);
    // Sorting layer and order of every active renderer in the object and its active children;
    // FUDGE on a renderer that is not a particle renderer is an error line and keeps its order.
    static void RendererSortingLayer(engine::GameObject* object, const std::string& layer, int baseOrder,
                                     SortOrder sortOrder);

    // Screen, world and UI-rectangle coordinates (util_scene.cpp). Screen points are pixels
    // from the bottom left; local points are relative to the rectangle's pivot.
    static void ForceRebuildLayoutImmediate(engine::RectTransform* rect);
    static glm::vec3 WorldPointToLocalPointInRectangle(const engine::Camera* worldCamera,
                                                       const engine::Camera* rectCamera,
                                                       engine::RectTransform* rect, glm::vec3 world);
    static glm::vec3 ScreenPointToLocalPointInRectangle(const engine::Camera* cam, engine::RectTransform* rect,
                                                        glm::vec2 screenPoint);
    // Viewport x and y both in 0..1 (edges included); depth is not tested.
    static bool CheckWorldPositionInScreen(const engine::Camera* camera, glm::vec3 position);
    static glm::vec2 GetUIPosition(engine::RectTransform* rect, glm::vec3 position, const engine::Camera* camera);
    static bool CheckPositionInRect(engine::RectTransform* rect, glm::vec3 position, const engine::Camera* camera);

    // Digest texts (util_text.cpp), upper-case hexadecimal; no state is shared between calls.
    // Md5FromString hashes twice, as stored digests were made: MD5(MD5(UTF-8 bytes)).
    static std::string Md5FromString(const std::string& content);
    static std::string Md5FromBytes(const std::vector<unsigned char>& bytes);

    // Durations (util_text.cpp): "{days}天{hours}时{minutes}分" and "{minutes:00}:{seconds:00}"
    // (minutes not folded into hours); a negative duration carries the sign on each part.
    static std::string SecondsToDayString(int duration);
    static std::string SecondsToMinuteString(int duration);

    // The component of that type on the object, added first when missing; none without an object.
    template <class T>
    static T* GetComponent(engine::GameObject* object) {
        if (!object) return nullptr;
        if (T* found = object->GetComponent<T>()) return found;
        return object->AddComponent<T>();
    }
    template <class T>
    static void RemoveComponent(engine::GameObject* object) {
        if (!object) return;
        if (T* found = object->GetComponent<T>()) engine::GameObject::Destroy(found);
    }
};

}  // namespace frame
