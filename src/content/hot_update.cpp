#include "content/hot_update.h"

#include "content/atomic_file.h"
#include "content/build_path.h"
#include "content/bundle_download.h"
#include "content/code_module.h"
#include "content/local_files.h"
#include "content/manifest_info.h"
#include "content/text_lines.h"
#include "content/unzip.h"
#include "engine/application.h"
#include "engine/bundle.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/web.h"

using engine::Log;
using engine::Routine;
using engine::Wait;
using engine::WebRequest;
using engine::WebResult;

namespace content {

namespace {

BuildPath& Paths() { return BuildPath::_Instance(); }

bool Failed(const WebRequest& request) { return request.result() != WebResult::Success; }

// A replacement manifest is installed only when it really is one.
bool IsManifestBundle(std::vector<unsigned char> bytes, const std::string& name) {
    auto bundle = engine::AssetBundle::LoadFromMemory(std::move(bytes), name);
    return bundle && engine::AssetBundleManifest::FromBundle(*bundle) != nullptr;
}

}  // namespace

long long WholePercent(long long k, long long n) { return n > 0 ? k * 100 / n : 0; }

void HotUpdate::ReadFields(const engine::Fields& fields) {
    frame::View::ReadFields(fields);
    fields.GetRef("ShowMessage", ShowMessage);
    fields.GetRef("m_updateprogress", m_updateprogress);
    fields.GetRef("m_root", m_root);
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

void HotUpdate::CheckBundleList() {
    if (IsNeedExportAssetBundle()) {
        StartCoroutine(DownloadAllReources([this] { StartLoadData(); }));
        return;
    }
    StartCoroutine(CheckVersionFile([this] { StartCoroutine(UpdateResource([this] { StartLoadData(); })); }));
}

bool HotUpdate::IsNeedExportAssetBundle() {
    std::string path = Paths().ResourceFolder() + Paths().ManifestName();
    if (!FileExists(path)) return true;
    Log::Info("文件存在 不需要删除:" + path);
    return false;
}

void HotUpdate::BeginCheck() {
    Log::Info("正在检查资源......");
    ShowStatus("正在检查资源......");
    DeleteFile(Paths().ResourceFolder() + updateFilelist);
}

void HotUpdate::ListUnlessDownloaded(const std::string& name, const std::string& entry) {
    if (CheckIsDownload(name))
        Log::Info("----------------------------------------------------------------------已经下载：" + name);
    else
        CreateUpdateResourceFileList(entry);
}

Routine HotUpdate::EndCheck(std::function<void()> UpdateData) {
    ShowStatus("资源检查完毕");
    co_await Wait::Seconds(0.5);
    UpdateData();
}

Routine HotUpdate::CheckVersionFile(std::function<void()> UpdateData) {
    const std::string rf = Paths().ResourceFolder();
    BeginCheck();
    const std::string localUrl = Paths().WWWResourceFolder() + versionFile;
    const std::string remoteUrl = Paths().FileNetFolder() + versionFile;

    if (!FileExists(rf + versionFile)) {
        Log::Info("读取资源列表失败，localFilePath 不存在！");
        auto remote = WebRequest::Get(remoteUrl);
        co_await remote->Send();
        Log::Info("获取最新的Manifest 完成");
        if (Failed(*remote)) {
            Log::Info("获取最新的Manifest失败！或者没有文件需要更新");
            UpdateData();
            co_return;
        }
        std::vector<std::string> pieces = SplitLines(remote->text());
        Log::Info("全部都需要更新 newFilePath:" + std::to_string(pieces.size()));
        for (const std::string& piece : pieces) {
            std::string first;
            std::size_t start = 0;
            for (;;) {
                std::size_t bar = piece.find('|', start);
                std::string field = piece.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
                if (start == 0) first = field;
                Log::Info("name:" + field);
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
            ListUnlessDownloaded(first, piece);
        }
        co_await Wait::Seconds(0.5);
        UpdateData();
        co_return;
    }

    auto local = WebRequest::Get(localUrl);
    co_await local->Send();
    if (Failed(*local)) {
        // Like the remote failures: the pass goes on without an update.
        Log::Info("获取本地 versionfile 失败！");
        UpdateData();
        co_return;
    }
    auto remote = WebRequest::Get(remoteUrl);
    co_await remote->Send();
    Log::Info("获取最新的Manifest " + remoteUrl);
    if (Failed(*remote)) {
        Log::Info("获取最新的Manifest失败！");
        UpdateData();
        co_return;
    }
    std::vector<std::string> localLines = SplitLines(local->text());
    std::vector<std::string> netLines = SplitLines(remote->text());
    Log::Info("开始比较本地和最新的Manifest是否一致 newFilePath:" + std::to_string(netLines.size()));
    for (const std::string& line : localLines) Log::Info("localitems===>" + line);
    for (const std::string& line : netLines) Log::Info("netitems===>" + line);
    const VersionIndex localIndex(localLines);
    const long long total = static_cast<long long>(netLines.size());
    long long k = 0;
    for (const std::string& line : netLines) {
        if (line.size() < 3) continue;
        const std::string name(FirstField(line));
        const std::string md5(SecondField(line).value_or(""));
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
    co_await EndCheck(std::move(UpdateData));
}

Routine HotUpdate::CheckResources(std::function<void()> UpdateData) {
    const std::string rf = Paths().ResourceFolder();
    BeginCheck();
    const std::string localUrl = Paths().WWWResourceFolder() + Paths().ManifestName();
    const std::string remoteUrl = Paths().FileNetFolder() + Paths().ManifestName();

    if (!FileExists(rf + Paths().ManifestName())) {
        Log::Info("读取资源列表失败，localFilePath 不存在！");
        ManifestInfo remote;
        co_await remote.GetManifest(remoteUrl);
        Log::Info("获取最新的Manifest 完成");
        if (!remote.manifest) {
            Log::Info("获取最新的Manifest失败！或者没有文件需要更新");
            UpdateData();
            co_return;
        }
        Log::Info("全部都需要更新 newFilePath:" + std::to_string(remote.DictBundleNamesHashID.size()));
        for (const auto& [name, hash] : remote.DictBundleNamesHashID) ListUnlessDownloaded(name, name);
        co_await Wait::Seconds(0.5);
        UpdateData();
        co_return;
    }

    ManifestInfo local;
    co_await local.GetManifest(localUrl);
    if (!local.manifest) {
        Log::Info("获取本地Manifest失败！");
        UpdateData();
        co_return;
    }
    ManifestInfo remote;
    co_await remote.GetManifest(remoteUrl);
    Log::Info("获取最新的Manifest " + remoteUrl);
    if (!remote.manifest) {
        Log::Info("获取最新的Manifest失败！");
        UpdateData();
        co_return;
    }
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
    co_await EndCheck(std::move(UpdateData));
}

Routine HotUpdate::UpdateResource(std::function<void()> beginRun) {
    const std::string rf = Paths().ResourceFolder();
    Log::Info("----------------------------UpdateResource------------1------------------------");
    isNeedUpdate = FileExists(rf + updateFilelist);
    if (!isNeedUpdate) {
        co_await Wait::EndOfFrame();
        beginRun();
        co_return;
    }
    Log::Info("----------------------------UpdateResource------------2------------------------");
    ShowUpdateView(true);
    ShowStatus("正在更新资源......");
    m_VersionData.clear();
    // Downloads are recorded only into an existing version file: without one, this run's
    // would be lost and the next start would fetch them all again.
    if (!FileExists(rf + versionFile)) ReplaceFileAtomically(rf + versionFile, "", 0, nullptr);
    std::vector<std::string> entries = SplitLines(StripLineFeeds(ReadTextFile(rf + updateFilelist).value_or("")));
    Log::Info("下载文件个数：" + std::to_string(entries.size()));
    const long long total = static_cast<long long>(entries.size());
    bool recorded = false;
    for (long long i = 0; i < total; ++i) {
        const std::string& entry = entries[static_cast<std::size_t>(i)];
        Log::Info("Download file:" + entry);
        const std::string trimmed = Trim(entry);
        bool saved = false;
        co_await DownloadResource(Trim(FirstField(trimmed)), Trim(SecondField(trimmed).value_or("")), &saved);
        ShowStatus("更新中..." + std::to_string(WholePercent(i, total)) + "%");
        ShowProgress(static_cast<float>(i) / static_cast<float>(total));
        // A bundle that did not arrive intact stays unrecorded, so the next check lists it again.
        if (!saved) continue;
        UpdateVersionFile(entry);
        UpdateDownloadFileList(trimmed);
        recorded = true;
    }
    co_await DownloadResource(Paths().ManifestName());
    ShowStatus("资源更新完成！");
    co_await Wait::Seconds(1.0);
    // With nothing recorded the lines in memory are not the file's; it is kept as it is.
    if (recorded) SaveVersionFile();
    DeleteFile(rf + updateFilelist);
    co_await Wait::EndOfFrame();
    beginRun();
}

Routine HotUpdate::DownloadResource(std::string bundleName, std::string expectedMd5, bool* saved) {
    co_await DownloadBundle(std::move(bundleName), std::move(expectedMd5), saved);
}

void HotUpdate::StartLoadData() {
    ShowUpdateView(false);
    Log::Info("更新完成，开始游戏 StartLoadData");
    ShowStatus("更新完成，开始游戏 StartLoadData");
    DeleteFile(Paths().ResourceFolder() + downloadFilelist);
    ClearDownLoadfiles();
    StartCoroutine(CoveryFileList(m_finish));
}

std::shared_ptr<CodeModule> HotUpdate::LoadAssembly(const std::string& dllPath) {
    return content::LoadAssembly(dllPath);
}

Routine HotUpdate::DownloadAllReources(std::function<void()> UpdateReoures) {
    ShowUpdateView(true);
    const std::string url = Paths().FileNetFolder() + "Res.zip";
    Log::Info("DownloadAllReources filePath:" + url);
    auto request = WebRequest::Get(url);
    co_await request->Send();
    if (Failed(*request)) {
        Log::Info("获取zip出错！或者不需要更新");
        UpdateReoures();
        co_return;
    }
    const std::string local = Paths().ResourceFolder() + "/Res.zip";
    // An older package left in place must not be unpacked when this one cannot be written.
    DeleteFile(local);
    SaveBytes(local, request->bytes());
    request.reset();
    co_await UnZipAllFiles(local, Paths().ResourceFolder());
    ShowStatus("解压完成，等待初始化...");
    co_await Wait::Seconds(0.1);
    UpdateReoures();
}

Routine HotUpdate::UnZipAllFiles(std::string _path, std::string _outpath) {
    Log::Info("解压：" + _path);
    if (!FileExists(_path)) {
        Log::Info("文件不存在：" + _path);
    } else {
        UnzipArchive(
            _path, _outpath,
            [this](std::size_t done, std::size_t total) {
                ShowStatus("更新中..." + std::to_string(WholePercent(done, total)) + "%");
                ShowProgress(static_cast<float>(done) / static_cast<float>(total));
            },
            Paths().ManifestName());
    }
    co_await Wait::EndOfFrame();
    Log::Info("unzip Success");
}

Routine HotUpdate::CoveryFileList(std::function<void()> _finish) {
    const std::string rf = Paths().ResourceFolder();
    if (!FileExists(rf + newfilelist)) {
        Log::Info("配置文件不存在,不需要覆盖删除");
        if (_finish) _finish();
        co_return;
    }
    auto request = WebRequest::Get(Paths().WWWResourceFolder() + newfilelist);
    co_await request->Send();
    if (Failed(*request) || !IsManifestBundle(request->bytes(), newfilelist)) {
        Log::Info("获取AssetBundleManifest出错！或者不需要更新");
        if (_finish) _finish();
        co_return;
    }
    if (SaveBytes(rf + Paths().ManifestName(), request->bytes())) DeleteFile(rf + newfilelist);
    co_await Wait::Seconds(1.5);
    request.reset();
    if (_finish) _finish();
}

Routine HotUpdate::CopyStreamingAssetVideoAndLoad(std::function<void()> _callback) {
    const std::string target = Paths().ResourceFolder() + Paths().ManifestName();
    if (FileExists(target)) {
        Log::Info("CopyStreamingAssetVideoAndLoad File.Exists(write_path) == true : " + target);
        if (_callback) _callback();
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
    if (_callback) _callback();
}

void HotUpdate::MoveStreamingAssetsToPersistentDataPath(const std::string&) {}

}  // namespace content
