#pragma once
// Typed loads from the built-in resources, sprites and sprite atlases.
//
// A sprite atlas is the built-in JSON resource "Packer/<atlas>":
//   { "texture": "<texture resource path>", "sprites": { "<name>": [x, y, width, height], ... } }
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/audio.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/texture.h"

namespace content {

struct Sprite {
    std::string name;
    std::shared_ptr<engine::Texture> texture;
    glm::vec4 rect{0.0f};  // x, y, width, height in texture pixels
    glm::vec2 pivot{0.5f};
};

class SpriteAtlas {
public:
    // Empty and an error line when the resource is missing or malformed.
    static std::shared_ptr<SpriteAtlas> Load(const std::string& path);
    // Empty when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;

private:
    std::shared_ptr<engine::Texture> texture_;
    std::map<std::string, glm::vec4> rects_;
};

class ResourceMgr {
public:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& _path) {
        if constexpr (std::is_same_v<T, engine::Template>) return engine::Resources::LoadTemplate(_path);
        else if constexpr (std::is_same_v<T, engine::AudioClip>) return engine::Resources::LoadAudioClip(_path);
        else if constexpr (std::is_same_v<T, engine::Texture>) return engine::Resources::LoadTexture(_path);
        else if constexpr (std::is_same_v<T, SpriteAtlas>) return SpriteAtlas::Load(_path);
        else static_assert(sizeof(T) == 0, "no built-in resource of this type");
    }
    template <class T>
    static std::shared_ptr<T> ResourceLoad(const std::string& _path) {
        return Load<T>(_path);
    }
    template <class T>
    static std::shared_ptr<T> AssetBundleLoad(const std::string& _name) {
        return Load<T>(_name);
    }

    static std::shared_ptr<Sprite> LoadAtlasSprite(const std::string& _atlasName, const std::string& _spriteName);
    static std::shared_ptr<Sprite> LoadSprite(const std::string& _spriteName);
    static void Clear();
    static void SetRemoteUrl(const std::string& _url) { m_RemoteUrl() = _url; }
    static const std::string& GetRemoteUrl() { return m_RemoteUrl(); }

    static std::map<std::string, std::shared_ptr<SpriteAtlas>>& m_SpriteAtlas();  // the running world's
    static std::string& m_RemoteUrl();  // the running world's
};

}  // namespace content
