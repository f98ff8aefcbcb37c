/*
 * Fills pools of template copies from a JSON table and hands the copies out again. Each table
 * record registers its template under its name in m_PrefabList, then has copies made, and
 * RecoveryGameObject parks these, inactive, in m_GameObjectList. GetGameObject takes a parked copy
 * first and makes a new one from the template when there is none. Both maps belong to the running
 * world, not to the manager object. The scene object made by Awake has to exist before a pool is
 * filled, because CreatePoolGameObject makes no copies without it.
 */
#include "content/node_pool_mgr.h"

#include <algorithm>

#include "content/base_node.h"
#include "content/json_tool.h"
#include "engine/content_limits.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/web.h"
#include "engine/world.h"
#include "helpers/build_path.h"

namespace content {

std::map<std::string, std::vector<engine::Ref<engine::GameObject>>>& NodePoolMgr::m_GameObjectList() {
    return engine::WorldValue<struct GameObjectListKey, std::map<std::string, std::vector<engine::Ref<engine::GameObject>>>>();
}

std::map<std::string, TemplatePtr>& NodePoolMgr::m_PrefabList() {
    return engine::WorldValue<struct PrefabListKey, std::map<std::string, TemplatePtr>>();
}

namespace {

using GameDefine::GameResItem;

constexpr const char* kRootName = "NodePoolRoot";

// "Prefabs/Effects/Spark.ab" -> "Spark".
std::string AssetNameOf(const std::string& path) {
    // Without a slash the whole text is the file name; without a dot rfind gives npos and substr
    // keeps everything.
    std::string file = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    return file.substr(0, file.rfind('.'));
}

// Keeps the folders, unlike AssetNameOf: "Prefabs/Effects/Spark.ab" -> "Prefabs/Effects/Spark".
std::string WithoutExtension(const std::string& path) {
    auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string Seconds(double s) { return std::to_string(s); }

}  // namespace

void NodePoolMgr::Awake() {
    // The pool root lives as long as the pools do, across scene loads.
    engine::GameObject* root = engine::GameObject::Find(kRootName);
    // A root that outlived an earlier scene is taken over, so the copies parked under it keep
    // their parent and no second root appears.
    if (!root) {
        root = engine::GameObject::Create(kRootName);
        engine::GameObject::DontDestroyOnLoad(root);
    }
    m_NodePoolRoot = root;
}

// Loads nothing and reports success before it returns.
void NodePoolMgr::LoadAllLuaBundle(const LoadCallback& _finish) {
    if (_finish) _finish(true);
}

// Two loads in a row: the table, then the bundles it lists. The callbacks hold this, so the
// manager must live until the last of them has run; started travels along so that the logged time
// covers both loads.
void NodePoolMgr::LoadAllByNetCongig(LoadCallback _finish) {
    double started = engine::Time::realtimeSinceStartup();
    LocalAssetBundle::Instance()->LoadLocalAssetBundle(
        "json/gameresources.ab",
        [this, started, _finish](BundlePtr bundle, std::string name) {
            std::optional<std::vector<GameResItem>> table;
            if (!IsEmpty(bundle)) {
                auto text = bundle->LoadText("gameresources");
                if (text) {
                    engine::Log::Info(name + "=====>" + *text);
                    table = JSONTool::ParseRecords<GameResItem>(*text, "json/gameresources.ab");
                }
                if (!table) engine::Log::Error("json/gameresources.ab holds no usable table \"gameresources\", using the built-in table");
            } else {
                engine::Log::Info("缓存池远程配置表加载失败，使用本地资源配置表");
            }
            // Reached alike when the bundle is missing, when it lacks the text and when the text
            // does not parse. Only a missing built-in text ends the load with false.
            if (!table) {
                auto text = engine::Resources::LoadText("JSON/GameResources");
                if (!text) {
                    engine::Log::Info("本地配置表加载失败！");
                    if (_finish) _finish(false);
                    return;
                }
                engine::Log::Info("JSON/GameResources=====>" + *text);
                table = JSONTool::ParseRecords<GameResItem>(*text, "JSON/GameResources");
            }
            // A built-in table that does not parse becomes an empty list, not a failure.
            m_GameResList = table.value_or(std::vector<GameResItem>{});
            // Only the BaseRes part of each record goes to the loader. The order is kept, so the
            // index it reports is also the record's place in m_GameResList.
            std::vector<GameDefine::BaseRes> records(m_GameResList.begin(), m_GameResList.end());
            LocalAssetBundle::Instance()->LoadLocalAssetBundleList(
                std::move(records), [this, started, _finish](BundlePtr b, int index) {
                    OnNetRecord(b, index, started, _finish);
                });
        },
        false);
}

// With three records, indexes 0 and 1 only add their record, 2 adds its own, logs the time and
// calls finish, and an index outside 0 to 2 logs a warning and calls finish too. For an empty
// table each index is outside.
void NodePoolMgr::OnNetRecord(const BundlePtr& bundle, int index, double started, const LoadCallback& finish) {
    int count = static_cast<int>(m_GameResList.size());
    if (index >= 0 && index < count) {
        const GameResItem item = m_GameResList[index];
        if (!IsEmpty(bundle)) {
            // A record whose bundle lacks the asset still counts as found.
            AddRecord(item, bundle->LoadTemplate(AssetNameOf(item.path)), true);
        } else {
            // A bundle that did not load is replaced by the built-in template of the same path;
            // only when that is missing as well does the record count as not found.
            TemplatePtr prefab = engine::Resources::LoadTemplate(WithoutExtension(item.path));
            AddRecord(item, prefab, prefab != nullptr);
        }
        if (index != count - 1) return;
        engine::Log::Info("-------------------------本次加载用时：" + Seconds(engine::Time::realtimeSinceStartup() - started));
    } else {
        engine::Log::Warning("LoadLocalAssetBundleList index is out of array:" + std::to_string(index) +
                             ":m_GameResList.Length=" + std::to_string(count));
    }
    if (finish) finish(true);
}

// found and prefab are separate because a record can be found with a null template: its name is
// then registered, but CreatePoolGameObject logs an error and makes no copies.
void NodePoolMgr::AddRecord(const GameResItem& item, const TemplatePtr& prefab, bool found) {
    if (!found) {
        engine::Log::Error("_item.path is null:" + item.path);
        return;
    }
    // A name that is already registered keeps its first template, while the copies made next come
    // from this record's.
    AddPrefab(item.name, prefab);
    CreatePoolGameObject(item.name, prefab, item.poolnum);
}

// Uses the built-in table only and finishes before it returns. finish gets true in every case, so
// it tells that the work is over, not that records were loaded.
void NodePoolMgr::LoadAllByCongig(const LoadCallback& _finish) {
    double started = engine::Time::realtimeSinceStartup();
    auto text = engine::Resources::LoadText("JSON/GameResources");
    if (!text) {
        engine::Log::Info("gameResjson is null");
        if (_finish) _finish(true);
        return;
    }
    m_GameResList = JSONTool::ParseRecords<GameResItem>(*text, "JSON/GameResources").value_or(std::vector<GameResItem>{});
    for (const GameResItem& item : m_GameResList) {
        engine::Log::Info("LoadAllByCongig ------------------------:" + item.name + ",path:" + item.path +
                          ",num:" + std::to_string(item.poolnum));
        TemplatePtr prefab = engine::Resources::LoadTemplate(item.path);
        AddRecord(item, prefab, prefab != nullptr);
    }
    engine::Log::Info("LoadAllByCongig------------------------本次加载用时：" +
                      Seconds(engine::Time::realtimeSinceStartup() - started));
    if (_finish) _finish(true);
}

// The parameters are taken by value because the routine goes on after its caller's arguments may
// be gone. finish learns only whether a bundle arrived; a successful request without one counts as
// failed.
engine::Routine NodePoolMgr::LoadAssetByName(std::string fileName, LoadCallback finish) {
    auto req = engine::WebRequest::GetAssetBundle(helpers::BuildPath::_Instance().WWWResourceFolder() + fileName);
    co_await req->Send();
    if (req->result() == engine::WebResult::Success && req->assetBundle()) {
        if (finish) finish(true);
    } else if (finish) {
        engine::Log::Info("------------------------lua load failed");
        finish(false);
    }
}

// Never replaces: a second template under the same name is dropped and the result is false.
bool NodePoolMgr::AddPrefab(const std::string& prefabName, TemplatePtr prefab) {
    return m_PrefabList().try_emplace(prefabName, std::move(prefab)).second;
}

// prefab is left as it was when the name is unknown. True can still come with a null template, see
// AddRecord.
bool NodePoolMgr::GetPrefab(const std::string& prefabName, TemplatePtr& prefab) {
    auto it = m_PrefabList().find(prefabName);
    if (it == m_PrefabList().end()) return false;
    prefab = it->second;
    return true;
}

// Parked copies are not touched: GetGameObject goes on handing them out and warns only when the
// pool has run dry.
bool NodePoolMgr::RemovePrefab(const std::string& prefabName) { return m_PrefabList().erase(prefabName) > 0; }
void NodePoolMgr::ClearPrefabList() { m_PrefabList().clear(); }
int NodePoolMgr::PrefabCount() { return static_cast<int>(m_PrefabList().size()); }
bool NodePoolMgr::PrefabContainsKey(const std::string& prefabName) { return m_PrefabList().count(prefabName) != 0; }

// Looks the root up again when the reference is empty, but creates none, so callers must expect
// null.
engine::Transform* NodePoolMgr::GetNodePoolRoot() {
    if (!m_NodePoolRoot) m_NodePoolRoot = engine::GameObject::Find(kRootName);
    return m_NodePoolRoot ? m_NodePoolRoot->transform() : nullptr;
}

void NodePoolMgr::CreatePoolGameObject(const std::string& name, const TemplatePtr& _prefab, int num) {
    if (name.empty() || !_prefab || num <= 0) {
        engine::Log::Error("name:" + name + ",num:" + std::to_string(num));
        return;
    }
    if (num > engine::limits::kPoolCopies) {
        engine::Log::Error("name:" + name + ",num:" + std::to_string(num) + " is above the limit of " +
                           std::to_string(engine::limits::kPoolCopies) + " copies; that many are made");
        num = engine::limits::kPoolCopies;
    }
    // Many records each within the bound could still fill the memory together.
    long& made = engine::WorldValue<struct CopiesMadeKey, long>();
    // The sum counts every copy made here in this world and is not lowered when copies are
    // destroyed. With 5 left, a record asking for 20 gets 5; with none left num becomes 0 and the
    // loop below does not run.
    if (made + num > engine::limits::kPoolCopiesTotal) {
        const long left = engine::limits::kPoolCopiesTotal - made;
        engine::Log::Error("name:" + name + ",num:" + std::to_string(num) + " is above the limit of " +
                           std::to_string(engine::limits::kPoolCopiesTotal) + " copies for all pools; " +
                           std::to_string(left) + " are made");
        num = static_cast<int>(left);
    }
    // Checked before made is raised, so a missing root uses up nothing of the total.
    m_NodePoolRoot = engine::GameObject::Find(kRootName);
    if (!m_NodePoolRoot) return;
    made += num;
    for (int i = 0; i < num; ++i) {
        engine::GameObject* copy = engine::GameObject::Instantiate(*_prefab, m_NodePoolRoot->transform());
        RecoveryGameObject(name, copy);
    }
}

// "Spark(Clone)" gives "Spark", so a copy finds its way back to the pool of its template. "(x)"
// stays whole, as cutting it would leave an empty key.
std::string NodePoolMgr::FormatName(const std::string& name) {
    auto paren = name.find('(');
    return paren == std::string::npos || paren == 0 ? name : name.substr(0, paren);
}

bool NodePoolMgr::RecoveryGameObject(const std::string& name, engine::GameObject* _gameobject) {
    if (!_gameobject) return false;
    auto& idle = m_GameObjectList()[FormatName(name)];
    // A copy returned twice must not be listed twice, or two callers would later be given the same
    // object.
    if (std::find(idle.begin(), idle.end(), _gameobject) != idle.end()) {
        _gameobject->SetActive(false);
        return true;
    }
    idle.emplace_back(_gameobject);
    _gameobject->SetActive(false);
    // Without a root the copy stays where it is.
    if (engine::Transform* root = GetNodePoolRoot()) _gameobject->transform()->SetParent(root);
    BaseNode* node = _gameobject->GetComponent<BaseNode>();
    if (!node) node = _gameobject->AddComponent<BaseNode>();
    node->SetIsUse(false);
    return true;
}

// The name is used as it stands, not passed through FormatName, so callers give the pool key. A
// copy from the pool is still a child of the root; a new one is made without a parent.
engine::GameObject* NodePoolMgr::GetGameObject(const std::string& name) {
    auto it = m_GameObjectList().find(name);
    if (it != m_GameObjectList().end()) {
        auto& idle = it->second;
        // Copies destroyed while idle (with a scene) are dropped on the way.
        while (!idle.empty() && !idle.back()) idle.pop_back();
        if (!idle.empty()) {
            engine::GameObject* copy = idle.back().get();
            // The copy returned last is handed out first, and from here on the pool no longer
            // knows it until RecoveryGameObject takes it back.
            idle.pop_back();
            if (auto* node = copy->GetComponent<BaseNode>()) node->SetIsUse(true);
            copy->SetActive(true);
            return copy;
        }
    }
    auto prefab = m_PrefabList().find(name);
    if (prefab == m_PrefabList().end() || !prefab->second) {
        engine::Log::Warning("预制:" + name + "未加入配置");
        return nullptr;
    }
    // Copies made on demand do not count towards the limits of CreatePoolGameObject. One whose
    // template has no BaseNode gets it on its first return.
    engine::GameObject* copy = engine::GameObject::Instantiate(*prefab->second);
    if (auto* node = copy->GetComponent<BaseNode>()) node->SetIsUse(true);
    return copy;
}

}  // namespace content
