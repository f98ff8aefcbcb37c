#include "content/local_asset_bundle.h"

#include <algorithm>

#include "content/named_instance.h"
#include "content/resource_names.h"
#include "engine/log.h"
#include "engine/service.h"
#include "engine/strings.h"
#include "engine/template.h"
#include "engine/web.h"
#include "engine/world.h"
#include "helpers/build_path.h"

namespace content {

std::map<std::string, BundlePtr>& LocalAssetBundle::m_AssetBundleList() {
    return engine::WorldValue<struct AssetBundleListKey, std::map<std::string, BundlePtr>>();
}

namespace {

using engine::WebRequest;
using engine::WebResult;

// The answer of a bundle request: the bundle, or empty with the error text.
struct Loaded {
    BundlePtr bundle;
    std::string error;
};

// A request can succeed and still carry no bundle. Both cases come back with an empty bundle and a
// text, so callers test only the bundle.
Loaded Answer(WebRequest& req) {
    if (req.result() != WebResult::Success) return {nullptr, req.error()};
    BundlePtr bundle = req.assetBundle();
    if (!bundle) return {nullptr, "not a resource bundle: " + req.url()};
    return {bundle, ""};
}

}  // namespace

// Folder and extension play no part in the result. It serves as the cache key, so bundles need
// different file names to have separate entries.
std::string ShortName(const std::string& bundleName) {
    std::string s = bundleName;
    if (auto dot = s.rfind('.'); dot != std::string::npos) s.erase(dot);
    if (auto slash = s.rfind('/'); slash != std::string::npos) s.erase(0, slash + 1);
    return s;
}

LocalAssetBundle* LocalAssetBundle::Instance() {
    return NamedInstance(engine::InstanceHandle<LocalAssetBundle>(), "AssetBundleMgr", "AssetBundleMgr 节点为空，新建一个名称为AssetBundleMgr的节点在根节点");
}

void LocalAssetBundle::Awake() { engine::InstanceHandle<LocalAssetBundle>() = this; }

void LocalAssetBundle::LoadLocalAssetBundle(const std::string& _name, BundleCallback finish, bool _catch) {
    std::string shortName = ShortName(_name);
    if (auto it = m_AssetBundleList().find(shortName); it != m_AssetBundleList().end()) {
        if (finish) finish(it->second, shortName);
        return;
    }
    m_assetPath = helpers::BuildPath::_Instance().WWWResourceFolder();
    StartCoroutine(DownloadAssetBundleManifest([this, _name, shortName, finish, _catch](ManifestPtr manifest) {
        if (!manifest) {
            engine::Log::Info("Manifest == null:" + _name);
            if (finish) finish(nullptr, shortName);
            return;
        }
        StartCoroutine(LoadDependenceAsset(
            _name, manifest, [this, finish, _catch](std::string name, ManifestPtr m, std::vector<BundlePtr> deps) {
                StartCoroutine(LoadAssetByName(std::move(name), std::move(m), std::move(deps), finish, _catch));
            }));
    }));
}

void LocalAssetBundle::LoadLocalAssetBundleList(std::vector<GameDefine::BaseRes> _gameResList,
                                                ListCallback finish) {
    // Each step reads this member again by index, so it has to stay unchanged until the end
    // signal.
    m_gameResList = std::move(_gameResList);
    LoadListRecursion(0, std::move(finish));
}

// With two entries finish gets index 0, then 1, then an empty bundle with index 2. An entry that
// failed to load arrives empty too, so the index marks the end, not the bundle. The result speaks
// for this call alone: starting at 0 with two entries gives false, even when both were cached and
// the whole list is already done.
bool LocalAssetBundle::LoadListRecursion(int _index, ListCallback finish) {
    if (_index < 0 || _index >= static_cast<int>(m_gameResList.size())) {
        if (finish) finish(nullptr, _index);
        return true;
    }
    LoadLocalAssetBundle(
        m_gameResList[_index].path,
        [this, _index, finish](BundlePtr bundle, std::string) {
            if (finish) finish(bundle, _index);
            // Runs inside the callback, so the next load is started before the current bundle is
            // released.
            LoadListRecursion(_index + 1, finish);
        },
        false);
    return false;
}

engine::Routine LocalAssetBundle::DownloadAssetBundleManifest(ManifestCallback finish) {
    if (m_AllManifest) {
        if (finish) finish(m_AllManifest);
        co_return;
    }
    auto req = WebRequest::GetAssetBundle(m_assetPath + helpers::BuildPath::_Instance().ManifestName());
    co_await req->Send();
    Loaded loaded = Answer(*req);
    if (loaded.bundle) {
        m_AllManifest = engine::AssetBundleManifest::FromBundle(*loaded.bundle);
        loaded.bundle->Unload(false);
    }
    if (finish) finish(m_AllManifest);
}

engine::Routine LocalAssetBundle::LoadDependenceAsset(std::string fileName, ManifestPtr manifest,
                                                      DependencyCallback loadAsset) {
    if (!manifest) co_await engine::Wait::NextFrame();
    std::vector<std::string> names = manifest ? manifest->GetAllDependencies(GetLower(fileName))
                                              : std::vector<std::string>{};
    engine::Log::Info("依赖资源的数目：" + std::to_string(names.size()));
    // All requested at once and awaited together: a long list costs a frame or two, not one
    // frame per name.
    std::vector<std::shared_ptr<WebRequest>> requests(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The manifest came from the server: a dependency is read only from inside the folder.
        if (std::string why = BundleNameRefusal(names[i]); !why.empty()) {
            engine::Log::Error("dependency refused, " + why + ": " + names[i]);
            continue;
        }
        requests[i] = WebRequest::GetAssetBundle(m_assetPath + names[i]);
        (void)requests[i]->Send();
    }
    co_await engine::Wait::Until([&requests] {
        return std::all_of(requests.begin(), requests.end(), [](auto& r) { return !r || r->isDone(); });
    });
    std::vector<BundlePtr> slots(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!requests[i]) continue;
        Loaded loaded = Answer(*requests[i]);
        if (loaded.bundle) slots[i] = loaded.bundle;
        else engine::Log::Error(loaded.error + ",err:" + requests[i]->url());
        requests[i].reset();
    }
    if (loadAsset) loadAsset(std::move(fileName), std::move(manifest), std::move(slots));
}

engine::Routine LocalAssetBundle::LoadAssetByName(std::string fileName, ManifestPtr manifest,
                                                  std::vector<BundlePtr> dpsBundles, BundleCallback finish,
                                                  bool _catch) {
    m_assetPath = helpers::BuildPath::_Instance().WWWResourceFolder();
    if (!manifest) co_await engine::Wait::NextFrame();
    std::string lower = GetLower(fileName);
    auto req = WebRequest::GetAssetBundle(m_assetPath + lower);
    co_await req->Send();
    Loaded loaded = Answer(*req);
    if (loaded.bundle) {
        std::string shortName = ShortName(fileName);
        if (finish) {
            AddAssetBundle(shortName, loaded.bundle);
            finish(loaded.bundle, shortName);
        }
        if (!_catch) loaded.bundle->Unload(false);
    } else if (finish) {
        finish(nullptr, lower);
    }
    if (!_catch)
        for (auto& dep : dpsBundles)
            if (dep) dep->Unload(false);
}

// The bundle is used without a null test, so callers pass one that loaded. It is released whether
// or not the template was found.
void LocalAssetBundle::InstantiateAsset(const BundlePtr& bundle, const std::string& assetName,
                                        const std::string& url) {
    std::string asset = assetName.empty() ? bundle->mainAsset() : assetName;
    if (auto t = bundle->LoadTemplate(asset)) engine::GameObject::Instantiate(*t);
    else engine::Log::Error("no scene-object template \"" + asset + "\" in " + url);
    bundle->Unload(false);
}

engine::Routine LocalAssetBundle::NoCacheingDownloadAsset(std::string url, std::string assetName) {
    auto req = WebRequest::GetAssetBundle(url);
    co_await req->Send();
    Loaded loaded = Answer(*req);
    if (!loaded.bundle) {
        engine::Log::Error("WWW download had an error:" + loaded.error);
        co_return;
    }
    InstantiateAsset(loaded.bundle, assetName, url);
}

engine::Routine LocalAssetBundle::CacheingDownloadAsset(std::string url, std::string assetName, int version) {
    // The cached download starts only once the cache reports ready.
    co_await engine::Wait::Until([] { return engine::Caching::ready(); });
    auto www = engine::WWW::LoadFromCacheOrDownload(url, version);
    co_await *www;
    BundlePtr bundle = www->error().empty() ? www->assetBundle() : nullptr;
    if (!bundle) {
        engine::Log::Error("WWW download had an error:" + (www->error().empty() ? "not a resource bundle" : www->error()));
        co_return;
    }
    InstantiateAsset(bundle, assetName, url);
    www->Dispose();
}

engine::Routine LocalAssetBundle::LoadAssetAsync(std::string url, int version) {
    // The asset name is fixed: a bundle without a template of that name ends in the error line of
    // InstantiateAsset.
    co_await CacheingDownloadAsset(std::move(url), "myObject", version);
}

bool LocalAssetBundle::AddAssetBundle(const std::string& _name, BundlePtr _ab) {
    return m_AssetBundleList().try_emplace(_name, std::move(_ab)).second;
}

bool LocalAssetBundle::RemoveAssetBundle(const std::string& _name) { return m_AssetBundleList().erase(_name) > 0; }

void LocalAssetBundle::ClearAssetBundleList() { m_AssetBundleList().clear(); }

int LocalAssetBundle::AssetBundleCount() { return static_cast<int>(m_AssetBundleList().size()); }

bool LocalAssetBundle::AssetBundleContainsKey(const std::string& _name) {
    return m_AssetBundleList().count(_name) != 0;
}

bool LocalAssetBundle::GetAssetBundle(const std::string& _name, BundlePtr& _ab) {
    auto it = m_AssetBundleList().find(_name);
    if (it == m_AssetBundleList().end()) return false;
    _ab = it->second;
    return true;
}

std::string LocalAssetBundle::GetLower(const std::string& s) { return engine::AsciiLower(s); }

}  // namespace content
