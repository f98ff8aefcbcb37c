/*
 * Wires a developer panel's buttons to coroutines that fetch, compare and refresh bundles in the
 * resource folder. The steps share two files there: the saved manifest, whose presence is taken to
 * mean the first export has been done, and the update list, which the check fills with stale names
 * and the update reads and deletes. Each step takes a callback that it runs on reaching its end,
 * so a button can run one step alone while CheckBundleList chains them. A step that stops early
 * for want of a manifest does not run its callback, which ends the chain there.
 */
#include "content/ab_debug.h"

#include "content/bundle_download.h"
#include "content/code_module.h"
#include "content/hot_update.h"
#include "content/hot_update_lists.h"
#include "content/local_files.h"
#include "content/manifest_info.h"
#include "content/node_pool_mgr.h"
#include "engine/bundle.h"
#include "engine/log.h"
#include "engine/web.h"
#include "helpers/build_path.h"
#include "helpers/text_lines.h"

using engine::Log;
using engine::Routine;
using engine::Wait;

namespace content {

namespace {

helpers::BuildPath& Paths() { return helpers::BuildPath::_Instance(); }

}  // namespace

// Built once, on the first call. Start looks up each name among the panel's children, so a name
// here has to match the child object's name exactly.
const std::vector<std::pair<std::string, void (ABDebug::*)()>>& ABDebug::Buttons() {
    static const std::vector<std::pair<std::string, void (ABDebug::*)()>> buttons = {
        {"LoadManifest", &ABDebug::LoadManifestClick}, {"CheckResources", &ABDebug::CheckResourcesClick},
        {"UpdateResource", &ABDebug::UpdateResourceClick}, {"RunGame", &ABDebug::RunGame},
        {"LuaTest", &ABDebug::LuaTest}, {"PrefabTest", &ABDebug::PrefabTest},
        {"TestJson", &ABDebug::TestJson},
    };
    return buttons;
}

void ABDebug::Start() {
    // The panel's own steps write bundles outside any signed release; in its run they open
    // unchecked, and it says so.
    engine::AssetBundle::SetFileCheck(nullptr);
    Log::Warning("the bundle debug panel works outside the signed release: bundles are not checked in this run");
    if (engine::Transform* info = transform()->Find("Info"))
        ShowMessage = engine::Ref<engine::Text>(info->gameObject()->GetComponent<engine::Text>());
    ShowStatus("正在初始化......");
    for (const auto& [name, operation] : Buttons()) {
        engine::Transform* found = transform()->Find(name);
        engine::Button* button = found ? found->gameObject()->GetComponent<engine::Button>() : nullptr;
        // A name with no child, or a child without a Button, is passed over, so the scene may
        // carry just some of the buttons.
        if (!button) continue;
        engine::Ref<ABDebug> self(this);
        // The Ref is tested at each click, so the operation runs only while it still refers to a
        // panel.
        button->onClick.AddListener([self, operation = operation] {
            if (self) (self.get()->*operation)();
        });
    }
}

void ABDebug::ShowStatus(const std::string& text) {
    // ShowMessage stays unset when there is no "Info" text; the steps then run without showing
    // their progress.
    if (ShowMessage) ShowMessage->text = text;
}

void ABDebug::LoadManifestClick() {
    if (!IsNeedExportAssetBundle()) {
        ShowStatus("不需要解压");
        return;
    }
    StartCoroutine(ExportFileReources([this] { ShowStatus("解压完成"); }));
}

void ABDebug::CheckResourcesClick() {
    StartCoroutine(CheckResources([this] { ShowStatus("资源检测完成"); }));
}

void ABDebug::UpdateResourceClick() {
    StartCoroutine(UpdateResource([this] { ShowStatus("资源更新完成"); }));
}

void ABDebug::RunGame() { StartLoadData(); }

void ABDebug::TestJson() { NodePoolMgr::Instance()->LoadAllByCongig(nullptr); }

void ABDebug::StartLoadData() { Log::Info("StartLoadData"); }

// The chain is export if needed, then check, then update, then StartLoadData, built from its last
// step backwards. The check lambda copies update because both locals are gone by the time a
// coroutine reaches its callback.
void ABDebug::CheckBundleList() {
    auto update = [this] { StartCoroutine(UpdateResource([this] { StartLoadData(); })); };
    auto check = [this, update] { StartCoroutine(CheckResources(update)); };
    if (IsNeedExportAssetBundle()) StartCoroutine(ExportFileReources(check));
    else check();
}

bool ABDebug::IsNeedExportAssetBundle() {
    // Only the presence of the saved manifest is looked at, not its contents or the bundles it
    // lists.
    std::string path = Paths().ResourceFolder() + filelist;
    if (!FileExists(path)) return true;
    Log::Info("文件存在 不需要删除:" + path);
    return false;
}

bool ABDebug::IsNeedExportDll() { return !FileExists(Paths().ResourceFolder() + "Demo.dll"); }

// The callback is taken by value so that the coroutine keeps its own copy across the waits; a
// reference could outlive the caller's object.
Routine ABDebug::ExportFileReources(std::function<void()> UpdateReoures) {
    const std::string url = Paths().FileNetFolder() + Paths().ManifestName();
    Log::Info("filePath:" + url);
    Log::Info("ExportFileReources filelist:" + filelist);
    auto request = engine::WebRequest::GetAssetBundle(url);
    co_await request->Send();
    std::shared_ptr<engine::AssetBundle> bundle =
        request->result() == engine::WebResult::Success ? request->assetBundle() : nullptr;
    std::shared_ptr<engine::AssetBundleManifest> manifest =
        bundle ? engine::AssetBundleManifest::FromBundle(*bundle) : nullptr;
    if (!manifest) {
        Log::Info("获取AssetBundleManifest出错！");
        co_return;
    }
    // The manifest is fetched under ManifestName() but kept under filelist, the name that
    // IsNeedExportAssetBundle and CheckResources look for.
    SaveBytes(Paths().ResourceFolder() + filelist, request->bytes());
    std::vector<std::string> names = manifest->GetAllAssetBundles();
    Log::Info("bundleList Length:" + std::to_string(names.size()));
    for (const std::string& name : names) Log::Info("bundleList[i]:" + name);
    // The names are already copied into a vector of strings, so the loop below doesn't need the
    // bundle any more.
    bundle->Unload(false);
    const long long total = static_cast<long long>(names.size());
    for (long long i = 0; i < total; ++i) {
        co_await DownloadResource(names[static_cast<std::size_t>(i)]);
        ShowStatus("第一次运行，解压资源..." + std::to_string(WholePercent(i, total)) + "%\n解压不耗费流量");
    }
    ShowStatus("解压完成，等待初始化...");
    co_await Wait::Seconds(1.0);
    UpdateReoures();
}

// Compares the saved manifest with the server's and lists what differs; nothing is downloaded into
// the resource folder here except by the later UpdateResource. UpdateData runs only when both
// manifests could be read.
Routine ABDebug::CheckResources(std::function<void()> UpdateData) {
    ShowStatus("正在检查资源......");
    const std::string localPath = Paths().ResourceFolder() + filelist;
    const std::string remoteUrl = Paths().FileNetFolder() + filelist;
    Log::Info("localFilePath:" + localPath);
    Log::Info("newFilePath:" + remoteUrl);
    if (!FileExists(localPath)) {
        Log::Info("读取资源列表失败，不存在！");
        co_await Wait::NextFrame();
        co_return;
    }
    ManifestInfo local;
    co_await local.GetManifest(localPath);
    Log::Info("localManifestInfo Count:" + std::to_string(local.DictBundleNamesHashID.size()));
    if (!local.manifest) {
        Log::Info("获取本地Manifest失败！");
        co_return;
    }
    ManifestInfo remote;
    co_await remote.GetManifest(remoteUrl);
    if (!remote.manifest) {
        Log::Info("获取最新的Manifest失败！");
        co_return;
    }
    const long long total = static_cast<long long>(remote.DictBundleNamesHashID.size());
    Log::Info("开始比较本地和最新的Manifest是否一致 newFilePath:" + std::to_string(total));
    long long k = 0;
    // The remote names drive the comparison, so a bundle named only by the local manifest is
    // neither compared nor listed. The counter goes up before use: with 4 bundles the first pass
    // reports 1 of 4 and the last 4 of 4.
    for (const auto& [name, hash] : remote.DictBundleNamesHashID) {
        if (local.IsStale(name, hash)) CreateUpdateResourceFileList(name);
        ShowStatus("正在检查资源......" + std::to_string(WholePercent(++k, total)) + "%");
    }
    ShowStatus("资源检查完毕");
    co_await Wait::Seconds(0.5);
    UpdateData();
}

// The list file left by CheckResources is the whole input: if it exists there is work to do.
// Without it the step still calls beginRun, after the end of the frame, so a chain goes on when
// nothing was stale.
Routine ABDebug::UpdateResource(std::function<void()> beginRun) {
    const std::string listPath = Paths().ResourceFolder() + updateFilelist;
    isNeedUpdate = FileExists(listPath);
    if (!isNeedUpdate) {
        Log::Info("不需要更新");
        co_await Wait::EndOfFrame();
        beginRun();
        co_return;
    }
    ShowStatus("正在更新资源......");
    std::vector<std::string> entries = helpers::SplitLines(helpers::StripLineFeeds(helpers::ReadTextFile(listPath).value_or("")));
    Log::Info("下载文件个数：" + std::to_string(entries.size()));
    const long long total = static_cast<long long>(entries.size());
    for (long long i = 0; i < total; ++i) {
        const std::string& entry = entries[static_cast<std::size_t>(i)];
        Log::Info("Download file:" + entry);
        co_await DownloadResource(helpers::Trim(entry));
        ShowStatus("正在更新资源......" + std::to_string(WholePercent(i, total)) + "%\n本次更新不耗费流量");
    }
    // The manifest comes after the bundles. Were it replaced first, a run stopped midway would
    // leave a manifest that already matches the server's, and the next check would find nothing
    // stale.
    co_await DownloadResource(filelist);
    ShowStatus("资源更新完成！");
    co_await Wait::Seconds(0.5);
    // Removed only once the loop and the manifest download have ended, so a run stopped before
    // this finds the list again.
    DeleteFile(listPath);
    Log::Info("不需要更新");
    co_await Wait::EndOfFrame();
    beginRun();
}

Routine ABDebug::ExportDll() {
    auto request = engine::WebRequest::Get(Paths().FileNetFolder() + "Demo.dll");
    co_await request->Send();
    // A failed request returns before the save, which leaves an earlier Demo.dll as it was.
    if (request->result() != engine::WebResult::Success) {
        Log::Info("工程内部不存在dll文件！");
        co_return;
    }
    SaveBytes(Paths().ResourceFolder() + "Demo.dll", request->bytes());
}

Routine ABDebug::DownloadResource(std::string bundleName) {
    DownloadRules rules;  // a named argument: GCC 12 destroys a braced temporary given to a coroutine twice
    // The null argument means no outcome is handed back, so a caller's loop moves on to the next
    // name either way.
    co_await DownloadBundle(std::move(bundleName), rules, nullptr, "下载文件成功：");
}

// Adds one name per call to the list UpdateResource reads. Names from an earlier check stay in it
// until an update deletes the file.
void ABDebug::CreateUpdateResourceFileList(const std::string& bundleName) {
    const std::string path = Paths().ResourceFolder() + updateFilelist;
    if (!FileExists(path)) {
        isNeedUpdate = true;
        Log::Info("Create file:" + path);
    }
    helpers::AppendLine(path, bundleName);
}

bool ABDebug::SaveBytes(const std::string& fileFullName, const std::vector<unsigned char>& data) {
    return HotUpdateLists::SaveBytes(fileFullName, data);
}

std::string ABDebug::GetDirectoryName(const std::string& fileFullName) {
    return HotUpdateLists::GetDirectoryName(fileFullName);
}

std::shared_ptr<CodeModule> ABDebug::LoadAssembly(const std::string& dllPath) { return content::LoadAssembly(dllPath); }

}  // namespace content
