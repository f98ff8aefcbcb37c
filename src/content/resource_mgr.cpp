/*
 * Turns texture and JSON resources into sprites, either a whole texture or a named rectangle of an
 * atlas. Atlases are loaded on first use and kept in a map belonging to the running world, so
 * later sprites from the same atlas skip the parsing until Clear empties that map.
 */
#include "content/resource_mgr.h"

#include "engine/log.h"
#include "engine/world.h"

namespace content {

std::string& ResourceMgr::m_RemoteUrl() {
    return engine::WorldValue<struct RemoteUrlKey, std::string>();
}

std::map<std::string, std::shared_ptr<SpriteAtlas>>& ResourceMgr::m_SpriteAtlas() {
    return engine::WorldValue<struct SpriteAtlasKey, std::map<std::string, std::shared_ptr<SpriteAtlas>>>();
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& path) {
    auto j = engine::Resources::LoadJson(path);
    if (!j) return nullptr;
    auto fail = [&](const std::string& why) {
        engine::Log::Error("sprite atlas " + path + ": " + why);
        return std::shared_ptr<SpriteAtlas>();
    };
    // The object test must come first: only then does indexing a missing key give a null value,
    // which fails the type tests instead of throwing.
    if (!j->is_object() || !(*j)["texture"].is_string() || !(*j)["sprites"].is_object())
        return fail("needs \"texture\" text and a \"sprites\" object");
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->texture_ = engine::Resources::LoadTexture((*j)["texture"].get<std::string>());
    if (!atlas->texture_) return fail("texture missing");
    for (auto& [name, r] : (*j)["sprites"].items()) {
        // One bad rectangle rejects the whole atlas, so a caller never gets one with some sprites
        // silently absent.
        if (!r.is_array() || r.size() != 4 || !r[0].is_number() || !r[1].is_number() || !r[2].is_number() ||
            !r[3].is_number())
            return fail("sprite \"" + name + "\" needs [x, y, width, height]");
        atlas->rects_[name] = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
    }
    return atlas;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = rects_.find(name);
    if (it == rects_.end()) return nullptr;
    // Each call makes a new Sprite that shares the atlas's texture, so it stays usable after Clear
    // drops the atlas.
    return std::make_shared<Sprite>(Sprite{name, texture_, it->second, {0.5f, 0.5f}});
}

std::shared_ptr<Sprite> ResourceMgr::LoadAtlasSprite(const std::string& _atlasName, const std::string& _spriteName) {
    auto it = m_SpriteAtlas().find(_atlasName);
    if (it == m_SpriteAtlas().end()) {
        auto atlas = SpriteAtlas::Load("Packer/" + _atlasName);
        // Only a loaded atlas enters the map; after a failure the next request tries the resource
        // again.
        if (!atlas) return engine::Log::Failure("_SpriteAtlas " + _atlasName + " is null", nullptr);
        it = m_SpriteAtlas().emplace(_atlasName, std::move(atlas)).first;
    }
    auto sprite = it->second->GetSprite(_spriteName);
    if (!sprite) engine::Log::Info("_sprite:" + _spriteName);
    return sprite;
}

std::shared_ptr<Sprite> ResourceMgr::LoadSprite(const std::string& _spriteName) {
    auto texture = engine::Resources::LoadTexture(_spriteName);
    if (!texture) return engine::Log::Failure("_tx is null:" + _spriteName, nullptr);
    auto w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    return std::make_shared<Sprite>(Sprite{_spriteName, texture, {0.0f, 0.0f, w, h}, {0.5f, 0.5f}});
}

void ResourceMgr::Clear() { m_SpriteAtlas().clear(); }

}  // namespace content
