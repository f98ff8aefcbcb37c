#include "content/hot_update.h"

#include <algorithm>

#include "content/atomic_file.h"
#include "content/bundle_download.h"
#include "content/code_module.h"
#include "content/local_files.h"
#include "content/manifest_check.h"
#include "content/manifest_info.h"
#include "content/unzip.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/web.h"
#include "helpers/build_path.h"
#include "helpers/text_lines.h"

using engine::Log;
using engine::Routine;
using engine::Wait;
using engine::WebRequest;
using engine::WebResult;

namespace content {

namespace {

helpers::BuildPath& Paths() { return helpers::BuildPath::_Instance(); }

bool Failed(const WebRequest& request) { return request.result() != WebResult::Success; }

void Then(const std::function<void()>& continuation) {
    if (continuation) continuation();
}

}  // namespace

long long WholePercent(long long k, long long n) { return n > 0 ? k * 100 / n : 0; }

void HotUpdate::ReadFields(const engine::Fields& fields) {
    frame::View::ReadFields(fields);
    fields.GetRef("ShowMessage", ShowMessage);
    fields.GetRef("m_updateprogress", m_updateprogress);
    fields.GetRef("m_root", m_root);
    fields.Get("m_downloadTransfers", m_downloadTransfers);
}

void HotUpdate::Awake() {
    m_VersionData.clear();
    newfilelist = "new" + Paths().ManifestName();
    if (!m_root)
        if (engine::Transform* root = transform()->Find("Root")) m_root = engine::Ref<engine::GameObject>(root->gameObject());
    ShowUpdateView(false);
}

void HotUpdate::ShowStatus(const std::string& text) {
    if (ShowMessage) ShowMessage->text = text;
}

void HotUpdate::ShowProgress(float fraction) {
    if (m_updateprogress) m_updateprogress->SetSize(fraction);
}

void HotUpdate::ShowCheckPercent(long long k, long long n) {
    ShowStatus("正在检查资源......" + std::to_string(WholePercent(k, n)) + "%");
}

void HotUpdate::ShowUpdateView(bool _show) {
    if (m_root) m_root->SetActive(_show);
}

void HotUpdate::CheckUpdateClick(std::function<void()> _call) {
    m_finish = std::move(_call);
    CheckBundleList();
}

void HotUpdate::SetFinishCallback(std::function<void()> _callback) { m_finish = std::move(_callback); }

void HotUpdate::CheckBundleList() { StartCoroutine(Pass()); }

Routine HotUpdate::Pass() {
    if (IsNeedExportAssetBundle()) {
        co_await DownloadAllReources(nullptr);
    } else {
        co_await CheckVersionFile(nullptr);
        co_await UpdateResource(nullptr);
    }
    EndUpdateView();
    co_await CoveryFileList(m_finish);
}

bool HotUpdate::IsNeedExportAssetBundle() {
    std::string path = Paths().ResourceFolder() + Paths().ManifestName();
    if (!FileExists(path)) return true;
    // A damaged manifest counts as missing, so this pass fetches a sound one.
    if (std::string why = ManifestFileRefusal(path); !why.empty()) {
        Log::Error("the installed manifest is unusable and is fetched again: " + why);
        return true;
    }
    Log::Info("文件存在 不需要删除:" + path);
    return false;
}

void HotUpdate::BeginCheck() {
    Log::Info("正在检查资源......");
    ShowStatus("正在检查资源......");
    manifestOwed_ = FileExists(Paths().ResourceFolder() + updateFilelist);
    DeleteFile(Paths().ResourceFolder() + updateFilelist);
}

void HotUpdate::ListUnlessDownloaded(const std::string& name, const std::string& entry) {
    if (CheckIsDownload(name))
        Log::Info("----------------------------------------------------------------------已经下载：" + name);
    else
        CreateUpdateResourceFileList(entry);
}

bool HotUpdate::Refused(const std::string& line, const BundleNameRules& names) {
    auto md5 = helpers::SecondField(line);
    std::string why = !md5 || helpers::Trim(*md5).empty() ? "it carries no digest" : names.Refusal(helpers::Trim(helpers::FirstField(line)));
    if (why.empty()) return false;
    Log::Error("version-file line refused, " + why + ": " + line);
    return true;
}

Routine HotUpdate::EndCheck() {
    ShowStatus("资源检查完毕");
    co_await Wait::Seconds(0.5);
}

Routine HotUpdate::CheckVersionFile(std::function<void()> UpdateData) {
    BeginCheck();
    if (FileExists(Paths().ResourceFolder() + versionFile))
        co_await CompareVersionFiles();
    else
        co_await ListEveryRemoteBundle();
    // An empty update list still runs the update, which ends with the manifest.
    const std::string list = Paths().ResourceFolder() + updateFilelist;
    if (manifestOwed_ && !FileExists(list)) {
        Log::Info("the last update did not install the manifest; it is fetched again");
        ReplaceFileAtomically(list, "", 0, nullptr);
    }
    Then(UpdateData);
}

Routine HotUpdate::ListEveryRemoteBundle() {
    Log::Info("读取资源列表失败，localFilePath 不存在！");
    auto remote = WebRequest::Get(Paths().FileNetFolder() + versionFile);
    co_await remote->Send();
    Log::Info("获取最新的Manifest 完成");
    if (Failed(*remote)) {
        Log::Info("获取最新的Manifest失败！或者没有文件需要更新");
        co_return;
    }
    std::vector<std::string> pieces = helpers::SplitLines(remote->text());
    remote.reset();
    Log::Info("全部都需要更新 newFilePath:" + std::to_string(pieces.size()));
    const BundleNameRules names;
    for (const std::string& piece : pieces) {
        const std::string first(helpers::FirstField(piece));
        Log::Info("name:" + first);
        if (auto second = helpers::SecondField(piece)) Log::Info("name:" + std::string(*second));
        if (helpers::Trim(piece).empty() || Refused(piece, names)) continue;
        ListUnlessDownloaded(first, piece);
    }
    co_await Wait::Seconds(0.5);
}

Routine HotUpdate::CompareVersionFiles() {
    auto local = WebRequest::Get(Paths().WWWResourceFolder() + versionFile);
    co_await local->Send();
    if (Failed(*local)) {
        // Like the remote failures: the pass goes on without an update.
        Log::Info("获取本地 versionfile 失败！");
        co_return;
    }
    const std::string remoteUrl = Paths().FileNetFolder() + versionFile;
    auto remote = WebRequest::Get(remoteUrl);
    co_await remote->Send();
    Log::Info("获取最新的Manifest " + remoteUrl);
    if (Failed(*remote)) {
        Log::Info("获取最新的Manifest失败！");
        co_return;
    }
    std::vector<std::string> localLines = helpers::SplitLines(local->text());
    std::vector<std::string> netLines = helpers::SplitLines(remote->text());
    local.reset();
    remote.reset();
    Log::Info("开始比较本地和最新的Manifest是否一致 newFilePath:" + std::to_string(netLines.size()));
    for (const std::string& line : localLines) Log::Info("localitems===>" + line);
    for (const std::string& line : netLines) Log::Info("netitems===>" + line);
    const VersionIndex localIndex(localLines);
    const BundleNameRules names;
    const long long total = static_cast<long long>(netLines.size());
    long long k = 0;
    for (const std::string& line : netLines) {
        if (line.size() < 3 || Refused(line, names)) continue;
        const std::string name(helpers::FirstField(line));
        const std::string md5(helpers::SecondField(line).value_or(""));
        bool listed = CheckItemInList(name, localIndex);
        if (listed) Log::Info("CheckItemInList true:" + line);
        if (!(listed && CheckItemMD5InList(name, md5, localIndex))) {
            Log::Info((listed ? "CheckItemMD5InList false:" : "CheckItemInList false:") + line);
            if (CheckIsDownload(name)) {
                Log::Info("CheckIsDownload true:" + line);
                continue;
            }
            CreateUpdateResourceFileList(line);
        }
        ShowCheckPercent(++k, total);
    }
    co_await EndCheck();
}

Routine HotUpdate::CheckResources(std::function<void()> UpdateData) {
    const std::string rf = Paths().ResourceFolder();
    BeginCheck();
    const std::string localUrl = Paths().WWWResourceFolder() + Paths().ManifestName();
    const std::string remoteUrl = Paths().FileNetFolder() + Paths().ManifestName();
    ManifestInfo remote;
    if (!FileExists(rf + Paths().ManifestName())) {
        Log::Info("读取资源列表失败，localFilePath 不存在！");
        co_await remote.GetManifest(remoteUrl);
        Log::Info("获取最新的Manifest 完成");
        if (!remote.manifest) {
            Log::Info("获取最新的Manifest失败！或者没有文件需要更新");
        } else {
            Log::Info("全部都需要更新 newFilePath:" + std::to_string(remote.DictBundleNamesHashID.size()));
            for (const auto& [name, hash] : remote.DictBundleNamesHashID) ListUnlessDownloaded(name, name);
            co_await Wait::Seconds(0.5);
        }
        Then(UpdateData);
        co_return;
    }
    ManifestInfo local;
    co_await local.GetManifest(localUrl);
    if (local.manifest) {
        co_await remote.GetManifest(remoteUrl);
        Log::Info("获取最新的Manifest " + remoteUrl);
    } else {
        Log::Info("获取本地Manifest失败！");
    }
    if (local.manifest && !remote.manifest) Log::Info("获取最新的Manifest失败！");
    if (local.manifest && remote.manifest) {
        const long long total = static_cast<long long>(remote.DictBundleNamesHashID.size());
        Log::Info("开始比较本地和最新的Manifest是否一致 newFilePath:" + std::to_string(total));
        long long k = 0;
        for (const auto& [name, hash] : remote.DictBundleNamesHashID) {
            if (local.IsStale(name, hash)) {
                if (CheckIsDownload(name)) continue;
                CreateUpdateResourceFileList(name);
            }
            ShowCheckPercent(++k, total);
        }
        co_await EndCheck();
    }
    Then(UpdateData);
}

Routine HotUpdate::UpdateResource(std::function<void()> beginRun) {
    Log::Info("----------------------------UpdateResource------------1------------------------");
    isNeedUpdate = FileExists(Paths().ResourceFolder() + updateFilelist);
    if (isNeedUpdate)
        co_await DownloadUpdateList();
    else
        co_await Wait::EndOfFrame();
    Then(beginRun);
}

Routine HotUpdate::DownloadUpdateList() {
    const std::string rf = Paths().ResourceFolder();
    Log::Info("----------------------------UpdateResource------------2------------------------");
    ShowUpdateView(true);
    ShowStatus("正在更新资源......");
    m_VersionData.clear();
    // Downloads are recorded only into an existing version file: without one, this run's
    // would be lost and the next start would fetch them all again.
    if (!FileExists(rf + versionFile)) ReplaceFileAtomically(rf + versionFile, "", 0, nullptr);
    std::vector<std::string> entries = helpers::SplitLines(helpers::StripLineFeeds(helpers::ReadTextFile(rf + updateFilelist).value_or("")));
    Log::Info("下载文件个数：" + std::to_string(entries.size()));

    // Transfers run side by side; each is recorded as it completes, several in one frame when
    // they do, so lines and progress come in completion order.
    struct Download {
        std::string entry;
        bool done = false;
        bool saved = false;
    };
    const long long total = static_cast<long long>(entries.size());
    const long transfers = m_downloadTransfers > 0 ? m_downloadTransfers : 2 * engine::WebRequest::settings().connectionsPerHost;
    const std::size_t width = static_cast<std::size_t>(std::max(1L, transfers));
    std::vector<std::shared_ptr<Download>> running;
    std::size_t next = 0;
    long long finished = 0;
    bool recorded = false;
    auto start = [&](const std::string& entry) {
        auto download = std::make_shared<Download>();
        download->entry = entry;
        Log::Info("Download file:" + entry);
        const std::string trimmed = helpers::Trim(entry);
        StartCoroutine([](HotUpdate* self, std::shared_ptr<Download> d, std::string name, std::string md5) -> Routine {
            co_await self->DownloadResource(std::move(name), std::move(md5), &d->saved);
            d->done = true;
        }(this, download, helpers::Trim(helpers::FirstField(trimmed)), helpers::Trim(helpers::SecondField(trimmed).value_or(""))));
        running.push_back(std::move(download));
    };
    while (finished < total) {
        while (running.size() < width && next < entries.size()) start(entries[next++]);
        co_await Wait::Until([&] { return std::any_of(running.begin(), running.end(), [](auto& d) { return d->done; }); });
        for (auto& d : running) {
            if (!d->done) continue;
            ShowStatus("更新中..." + std::to_string(WholePercent(finished, total)) + "%");
            ShowProgress(static_cast<float>(finished) / static_cast<float>(total));
            ++finished;
            // A bundle that did not arrive intact stays unrecorded, so the next check lists it again.
            if (!d->saved) continue;
            UpdateVersionFile(d->entry);
            UpdateDownloadFileList(helpers::Trim(d->entry));
            recorded = true;
        }
        std::erase_if(running, [](auto& d) { return d->done; });
    }
    bool manifestSaved = false;
    co_await DownloadResource(Paths().ManifestName(), {}, &manifestSaved);
    ShowStatus("资源更新完成！");
    co_await Wait::Seconds(1.0);
    // Every bundle renamed into place reaches the disk before the version file names it.
    SyncResourceFolder();
    // With nothing recorded the lines in memory are not the file's; it is kept as it is.
    if (recorded) SaveVersionFile();
    // Kept otherwise: the next pass then owes the manifest (see manifestOwed_).
    if (manifestSaved) DeleteFile(rf + updateFilelist);
    co_await Wait::EndOfFrame();
}

Routine HotUpdate::DownloadResource(std::string bundleName, std::string expectedMd5, bool* saved) {
    DownloadRules rules;
    rules.expectedMd5 = std::move(expectedMd5);
    rules.manifest = bundleName == Paths().ManifestName();
    co_await DownloadBundle(std::move(bundleName), std::move(rules), saved);
}

void HotUpdate::EndUpdateView() {
    ShowUpdateView(false);
    Log::Info("更新完成，开始游戏 StartLoadData");
    ShowStatus("更新完成，开始游戏 StartLoadData");
    DeleteFile(Paths().ResourceFolder() + downloadFilelist);
    ClearDownLoadfiles();
}

void HotUpdate::StartLoadData() {
    EndUpdateView();
    StartCoroutine(CoveryFileList(m_finish));
}

std::shared_ptr<CodeModule> HotUpdate::LoadAssembly(const std::string& dllPath) {
    return content::LoadAssembly(dllPath);
}

Routine HotUpdate::DownloadAllReources(std::function<void()> UpdateReoures) {
    ShowUpdateView(true);
    const std::string url = Paths().FileNetFolder() + "Res.zip";
    Log::Info("DownloadAllReources filePath:" + url);
    const std::string local = Paths().ResourceFolder() + "/Res.zip";
    DownloadResult result;
    DownloadRules rules;  // a named argument: GCC 12 destroys a braced temporary given to a coroutine twice
    co_await DownloadToFile(url, local, "Res.zip", rules, &result);
    if (!result.requestError.empty()) {
        Log::Info("获取zip出错！或者不需要更新");
        Then(UpdateReoures);
        co_return;
    }
    // An older package left in place must not be unpacked when this one could not be saved.
    if (!result.saved) DeleteFile(local);
    co_await UnZipAllFiles(local, Paths().ResourceFolder());
    ShowStatus("解压完成，等待初始化...");
    co_await Wait::Seconds(0.1);
    Then(UpdateReoures);
}

Routine HotUpdate::UnZipAllFiles(std::string _path, std::string _outpath) {
    Log::Info("解压：" + _path);
    if (!FileExists(_path)) {
        Log::Info("文件不存在：" + _path);
    } else {
        PackageRules rules;
        rules.manifestEntry = Paths().ManifestName();
        rules.versionEntry = versionFile;
        UnzipArchive(
            _path, _outpath,
            [this](std::size_t done, std::size_t total) {
                ShowStatus("更新中..." + std::to_string(WholePercent(done, total)) + "%");
                ShowProgress(static_cast<float>(done) / static_cast<float>(total));
            },
            rules);
    }
    co_await Wait::EndOfFrame();
    Log::Info("unzip Success");
}

Routine HotUpdate::CoveryFileList(std::function<void()> _finish) {
    const std::string rf = Paths().ResourceFolder();
    if (!FileExists(rf + newfilelist)) {
        Log::Info("配置文件不存在,不需要覆盖删除");
        Then(_finish);
        co_return;
    }
    auto request = WebRequest::Get(Paths().WWWResourceFolder() + newfilelist);
    co_await request->Send();
    if (Failed(*request) || !ManifestRefusal(request->bytes(), newfilelist).empty()) {
        Log::Info("获取AssetBundleManifest出错！或者不需要更新");
        Then(_finish);
        co_return;
    }
    if (SaveBytes(rf + Paths().ManifestName(), request->bytes())) DeleteFile(rf + newfilelist);
    co_await Wait::Seconds(1.5);
    request.reset();
    Then(_finish);
}

Routine HotUpdate::CopyStreamingAssetVideoAndLoad(std::function<void()> _callback) {
    const std::string target = Paths().ResourceFolder() + Paths().ManifestName();
    if (FileExists(target)) {
        Log::Info("CopyStreamingAssetVideoAndLoad File.Exists(write_path) == true : " + target);
        Then(_callback);
        co_return;
    }
    Log::Info("CopyStreamingAssetVideoAndLoad File.Exists(write_path) == false : " + target);
    auto request = WebRequest::Get(engine::Application::streamingAssetsPath() + "/" + Paths().ManifestName());
    co_await request->Send();
    if (!Failed(*request)) {
        Log::Info("CopyStreamingAssetVideoAndLoad load sucess " + target);
        SaveBytes(target, request->bytes());
    } else {
        Log::Info("CopyStreamingAssetVideoAndLoad load failed " + request->error());
    }
    Then(_callback);
}

void HotUpdate::MoveStreamingAssetsToPersistentDataPath(const std::string&) {}

}  // namespace content
