#pragma once
// Pools of template objects configured by a JSON table: copies are made in advance under the
// scene object "NodePoolRoot", handed out by pool key and taken back.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/game_define_content.h"
#include "content/local_asset_bundle.h"
#include "engine/template.h"
#include "frame/singleton.h"

namespace content {

using TemplatePtr = std::shared_ptr<engine::Template>;
using LoadCallback = std::function<void(bool)>;

class NodePoolMgr : public frame::Singleton<NodePoolMgr> {
public:
    void Awake() override;

    void LoadAllLuaBundle(const LoadCallback& _finish);
    // The table from the bundle "json/gameresources.ab", else the built-in "JSON/GameResources".
    // For a table of n >= 1 records _finish(true) comes twice: after the last record and on the
    // list loader's end signal.
    void LoadAllByNetCongig(LoadCallback _finish);
    void LoadAllByCongig(const LoadCallback& _finish);
    engine::Routine LoadAssetByName(std::string fileName, LoadCallback finish);

    static bool AddPrefab(const std::string& prefabName, TemplatePtr prefab);
    static bool GetPrefab(const std::string& prefabName, TemplatePtr& prefab);
    static bool RemovePrefab(const std::string& prefabName);
    static void ClearPrefabList();
    static int PrefabCount();
    static bool PrefabContainsKey(const std::string& prefabName);

    engine::Transform* GetNodePoolRoot();
    void CreatePoolGameObject(const std::string& name, const TemplatePtr& _prefab, int num);
    engine::GameObject* GetGameObject(const std::string& name);
    bool RecoveryGameObject(const std::string& name, engine::GameObject* _gameobject);

    // The pool key of a copy's name: the text before its first "(" unless that is at the start.
    static std::string FormatName(const std::string& name);

    static std::map<std::string, TemplatePtr>& m_PrefabList();  // the running world's
    static std::map<std::string, std::vector<engine::Ref<engine::GameObject>>>& m_GameObjectList();  // the running world's
    std::vector<GameDefine::GameResItem> m_GameResList;

private:
    // Adds the record's template and its copies, or logs the missing path.
    void AddRecord(const GameDefine::GameResItem& item, const TemplatePtr& prefab, bool found);
    void OnNetRecord(const BundlePtr& bundle, int index, double started, const LoadCallback& finish);
    engine::Ref<engine::GameObject> m_NodePoolRoot;
};

}  // namespace content
