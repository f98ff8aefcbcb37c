/*
 * Brings the installed content up to the server's signed release, then passes control to the
 * finish callback. Pass runs PassSteps against a deadline. PassSteps verifies the release index
 * into release_, then either unpacks the whole package when no usable manifest is installed, or
 * compares version files and downloads what differs into a staging folder. release_ is the shared
 * gate: a refusal resets it, and later steps test it before they install. The update list on disk
 * carries the work from the check to the download, so the check must run first.
 */
#include "content/hot_update.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include "content/atomic_file.h"
#include "content/bundle_download.h"
#include "content/code_module.h"
#include "helpers/digest.h"
#include "content/local_files.h"
#include "content/manifest_check.h"
#include "content/manifest_info.h"
#include "content/release_store.h"
#include "content/release_trust.h"
#include "helpers/text_lines.h"
#include "content/unzip.h"
#include "engine/application.h"
#include "engine/content_limits.h"
#include "engine/file_fault.h"
#include "engine/file_worker.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/texts.h"
#include "engine/web.h"
#include "engine/world.h"
#include "helpers/build_path.h"
#include "helpers/text_lines.h"

using engine::Log;
using engine::Routine;
using engine::Texts;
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

// A fetch of url into text, at most limit bytes; error says why when it could not.
struct BoundedFetch {
    std::string text, error;
    std::shared_ptr<WebRequest> request;
    bool tooLarge = false;

    // The callback holds this, so the object must stay in place while the request runs;
    // FetchRelease keeps its fetches in shared_ptr.
    BoundedFetch(const std::string& url, std::size_t limit) : request(WebRequest::Get(url)) {
        request->StreamTo([this, limit](const char* data, std::size_t size) {
            // The limit counts the whole text, not one piece: with 1000 of 1024 bytes held, a
            // piece of 24 still fits and one of 25 is refused. Returning false turns the piece
            // down.
            if (text.size() + size > limit) return !(tooLarge = true);
            text.append(data, size);
            return true;
        });
        request->Send();
    }
    bool done() const { return request->isDone(); }
    // Once done.
    std::string Error(std::size_t limit) const {
        if (tooLarge) return request->url() + " is larger than " + std::to_string(limit) + " bytes";
        return Failed(*request) ? request->url() + ": " + request->error() : std::string();
    }
};

}  // namespace

// Division rounds down, so 1 of 3 gives 33 and 299 of 300 gives 99. An n of zero gives 0 instead
// of a division by zero.
long long WholePercent(long long k, long long n) { return n > 0 ? k * 100 / n : 0; }

std::string ByteSize(std::uint64_t bytes) {
    char text[32];
    if (bytes < 1024 * 1024) std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024.0);
    else std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

void HotUpdate::ReadFields(const engine::Fields& fields) {
    frame::View::ReadFields(fields);
    fields.GetRef("ShowMessage", ShowMessage);
    fields.GetRef("m_updateprogress", m_updateprogress);
    fields.GetRef("m_root", m_root);
    fields.Get("m_downloadTransfers", m_downloadTransfers);
    fields.Get("m_passSeconds", m_passSeconds);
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
    const long long percent = WholePercent(k, n);
    // The label is set only when the whole percent changes: with 1000 lines, the counts 10 to 19
    // all give 1 and set it once. BeginCheck puts -1 here, so even 0 percent is shown.
    if (percent == shownCheckPercent_) return;
    shownCheckPercent_ = percent;
    ShowStatus(Texts::Format("update.checking_percent", {std::to_string(percent)}));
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

// Runs the steps as a routine of their own, so that this one can wait for whichever comes first,
// their end or the deadline. Both outcomes share one ending: the view is closed, the download
// record is dropped and m_finish goes to CoveryFileList.
Routine HotUpdate::Pass() {
    auto done = std::make_shared<bool>(false);
    // self and the flag are parameters, not captures: parameters are copied into the coroutine's
    // frame, while captures would die with this temporary lambda.
    engine::RoutineHandle steps = StartCoroutine([](HotUpdate* self, std::shared_ptr<bool> over) -> Routine {
        co_await self->PassSteps();
        *over = true;
    }(this, done));
    // However many bundles there are and however slowly the server answers, the boot goes on.
    // On the wall clock: headless frames may run ahead of it or behind.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(m_passSeconds);
    co_await Wait::Until([&] { return *done || std::chrono::steady_clock::now() >= deadline; });
    if (!*done) {
        StopCoroutine(steps);
        // Downloads are routines of their own, each stopped through its own handle. They hold
        // pointers to saved flags that belong to the stopped run, so they must not go on after it.
        for (const engine::RoutineHandle& download : downloads_) StopCoroutine(download);
        Log::Error("the update did not end within " + std::to_string(static_cast<int>(m_passSeconds)) +
                   " s and was stopped: the game runs on what it has");
    }
    downloads_.clear();
    EndUpdateView();
    co_await CoveryFileList(m_finish);
}

// Without a release neither branch runs. CheckVersionFile may itself refuse the release; the old
// list is then deleted and no new one written, so UpdateResource finds nothing to do and just
// waits a frame.
Routine HotUpdate::PassSteps() {
    co_await FetchRelease();
    if (release_ && IsNeedExportAssetBundle()) {
        versionFetch_.reset();  // this path compares no version files
        co_await DownloadAllReources(nullptr);
    } else if (release_) {
        co_await CheckVersionFile(nullptr);
        co_await UpdateResource(nullptr);
    }
    versionFetch_.reset();
}

void HotUpdate::RefuseRelease(const std::string& why) {
    Log::Error("release refused, " + why + ": nothing of it is installed; the game runs on what it has");
    // Clearing release_ is what makes the refusal hold: later steps test it, not a result code.
    release_.reset();
}

// Leaves release_ set only when both files arrived, the signature was verified, the platform is
// this one and the number is not lower than the installed one. On the other ways out it is empty.
Routine HotUpdate::FetchRelease() {
    release_.reset();
    const InstalledRelease& installed = Installed();
    // With no trusted installed index the number is -1, so a release numbered 0 or more passes the
    // check below. With 7 installed, 7 and 8 pass and 6 is refused; 7 again lets missing bundles
    // of the same release be fetched.
    const long long installedNumber = installed.trusted ? installed.index.release : -1;
    const std::string installedBytes = installed.bytes;
    // The index and its signature side by side: one round trip, not two.
    constexpr std::size_t kSignatureBytes = 1024;
    auto indexFetch =
        std::make_shared<BoundedFetch>(Paths().FileNetFolder() + kReleaseIndexName, engine::limits::kReleaseIndexBytes);
    auto signatureFetch = std::make_shared<BoundedFetch>(Paths().FileNetFolder() + kReleaseSignatureName, kSignatureBytes);
    // With a manifest installed the pass compares version files, so the server's goes out too.
    versionFetch_.reset();
    // Sent early and picked up later through TakeVersionFetch. If the manifest turns out to be
    // damaged, PassSteps drops this request and takes the package instead.
    if (FileExists(Paths().ResourceFolder() + Paths().ManifestName())) versionFetch_ = TakeVersionFetch();
    engine::Wait both = Wait::Until([indexFetch, signatureFetch] { return indexFetch->done() && signatureFetch->done(); });
    co_await both;
    std::string error = indexFetch->Error(engine::limits::kReleaseIndexBytes);
    if (error.empty()) error = signatureFetch->Error(kSignatureBytes);
    std::string text = std::move(indexFetch->text), signature = std::move(signatureFetch->text);
    if (!error.empty()) {
        Log::Error("the release index cannot be fetched (" + error + "): the game runs on what it has");
        co_return;
    }
    ReleaseIndex index;
    const std::string key = TrustedReleaseKey(error);
    // An error with the key ends the test before VerifyRelease is called. The index's platform and
    // number are read only after verification has succeeded.
    if (!error.empty() || !VerifyRelease(text, signature, key, index, error)) co_return RefuseRelease(error);
    if (index.platform != Paths().ManifestName()) co_return RefuseRelease("it is for the platform " + index.platform);
    if (index.release < installedNumber)
        co_return RefuseRelease("its number " + std::to_string(index.release) + " is lower than the installed " +
                                std::to_string(installedNumber));
    Log::Info("release " + std::to_string(index.release) + ": " + std::to_string(index.files.size()) + " files, " +
              std::to_string(index.TotalBytes()) + " bytes");
    release_ = std::move(index);
    // The exact bytes are kept, not a rewritten index, because the signature is checked against
    // these bytes and both are written to disk later.
    releaseBytes_ = std::move(text);
    releaseSignature_ = std::move(signature);
    // Compared after the move, so it reads releaseBytes_ and not text. A different index calls for
    // an update run even if no bundle is stale; CheckVersionFile sees to that.
    releaseOwed_ = releaseBytes_ != installedBytes;
}

// Hands out a copy, so the entry stays valid when release_ is reset. Empty means either no release
// or a name its index does not list; DownloadResource tests release_ first to tell them apart.
std::optional<ReleaseFile> HotUpdate::ReleaseEntry(const std::string& name) const {
    const ReleaseFile* file = release_ ? release_->Find(name) : nullptr;
    return file ? std::optional<ReleaseFile>(*file) : std::nullopt;
}

std::shared_ptr<WebRequest> HotUpdate::TakeVersionFetch() {
    // The move leaves versionFetch_ null, so the early request is handed out once and a later call
    // sends a new one.
    std::shared_ptr<WebRequest> request = std::move(versionFetch_);
    if (!request) {
        request = WebRequest::Get(Paths().FileNetFolder() + versionFile);
        request->Send();
    }
    return request;
}

bool HotUpdate::VersionFileIsTheRelease(const std::string& text) {
    auto listed = ReleaseEntry(versionFile);
    // The size is compared first, which spares the digest for a file of another length. An
    // unlisted version file is a mismatch too, and a mismatch refuses the whole release, since the
    // bundles to fetch are read from this file.
    if (listed && listed->size == text.size() &&
        helpers::HexDigest(helpers::DigestKind::SHA256, text.data(), text.size()) == listed->sha256)
        return true;
    RefuseRelease("its version file is not the one its index lists");
    return false;
}

// Current means that the trusted installed index and the new one carry equal entries for the name,
// and that the file on disk has the listed size. The file is measured here, not hashed.
bool HotUpdate::InstalledIsCurrent(const std::string& name) const {
    const InstalledRelease& installed = Installed();
    const ReleaseFile* had = installed.trusted ? installed.index.Find(name) : nullptr;
    auto wanted = ReleaseEntry(name);
    if (!had || !wanted || !(*had == *wanted)) return false;
    std::error_code ec;
    return std::filesystem::file_size(Paths().ResourceFolder() + name, ec) == wanted->size && !ec;
}

bool HotUpdate::WriteReleaseIndexFiles(const std::string& folder, const std::string& bytes,
                                       const std::string& signature, std::string& error, Durability durability) {
    // The signature first: an index without its signature is not trusted, never the reverse.
    return ReplaceFileAtomically(folder + kReleaseSignatureName, signature.data(), signature.size(), error,
                                 durability) &&
           ReplaceFileAtomically(folder + kReleaseIndexName, bytes.data(), bytes.size(), error, durability);
}

bool HotUpdate::WriteReleaseIndex(const std::string& folder) {
    std::string error;
    if (WriteReleaseIndexFiles(folder, releaseBytes_, releaseSignature_, error)) return true;
    return Log::Failure("cannot write the release index: " + error);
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
    ShowStatus(Texts::Get("update.checking"));
    shownCheckPercent_ = -1;
    skippedAsDownloaded_.clear();
    // A list still on disk means an earlier run did not reach the end of DownloadUpdateList, which
    // deletes it. This must be noted before the delete in the next line, or CheckVersionFile could
    // not tell that an update is owed.
    manifestOwed_ = FileExists(Paths().ResourceFolder() + updateFilelist);
    DeleteFile(Paths().ResourceFolder() + updateFilelist);
}

// entry is what goes on the list: a whole version line, or just the name when CheckResources
// calls. A bundle recorded as downloaded is kept aside, and DownloadUpdateList adds it again so
// that the staged release is whole.
void HotUpdate::ListUnlessDownloaded(const std::string& name, const std::string& entry) {
    if (CheckIsDownload(name)) {
        Log::Info("----------------------------------------------------------------------已经下载：" + name);
        skippedAsDownloaded_.push_back(helpers::Trim(entry));
    } else {
        CreateUpdateResourceFileList(entry);
    }
}

// The tests run in order: a digest must be present, the name must pass the rules, and the release
// index, when there is one, must list it. The first reason found is the one logged.
bool HotUpdate::Refused(const std::string& line, const BundleNameRules& names) {
    auto md5 = helpers::SecondField(line);
    const std::string name = helpers::Trim(helpers::FirstField(line));
    std::string why = !md5 || helpers::Trim(*md5).empty() ? "it carries no digest" : names.Refusal(name);
    if (why.empty() && release_ && !release_->Find(name)) why = "the release index does not list it";
    if (why.empty()) return false;
    Log::Error("version-file line refused, " + why + ": " + line);
    return true;
}

Routine HotUpdate::EndCheck() {
    ShowStatus(Texts::Get("update.checked"));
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
    // For example, a new index whose bundles are all current gives releaseOwed_ true. If the check
    // left no list, an empty one is written; UpdateResource finds it, and a run of 0 entries
    // fetches the manifest and switches.
    if (release_ && (manifestOwed_ || releaseOwed_) && !FileExists(list)) {
        Log::Info("the server's release is not the installed one; the update run installs it");
        if (std::string error; !ReplaceFileAtomically(list, "", 0, error)) Log::Error(error);
    }
    Then(UpdateData);
}

Routine HotUpdate::ListEveryRemoteBundle() {
    Log::Info("读取资源列表失败，localFilePath 不存在！");
    std::shared_ptr<WebRequest> remote = TakeVersionFetch();
    co_await remote->Send();  // already sent: waits for its answer
    Log::Info("获取最新的Manifest 完成");
    if (Failed(*remote)) {
        Log::Info("获取最新的Manifest失败！或者没有文件需要更新");
        co_return;
    }
    // The lines are used only after the text has proved to be the version file that the release
    // index lists.
    if (!VersionFileIsTheRelease(remote->text())) co_return;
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
    WriteUpdateList();
    co_await Wait::Seconds(0.5);
}

// A line needs fetching when its name is not in the local file, when its digest differs there, or
// when both agree but the installed copy is not the release's. The first two cases may be set
// aside as already downloaded; the third goes straight on the list.
Routine HotUpdate::CompareVersionFiles() {
    auto local = WebRequest::Get(Paths().WWWResourceFolder() + versionFile);
    co_await local->Send();
    if (Failed(*local)) {
        // Like the remote failures: the pass goes on without an update.
        Log::Info("获取本地 versionfile 失败！");
        co_return;
    }
    const std::string remoteUrl = Paths().FileNetFolder() + versionFile;
    std::shared_ptr<WebRequest> remote = TakeVersionFetch();
    co_await remote->Send();  // already sent: waits for its answer
    Log::Info("获取最新的Manifest " + remoteUrl);
    if (Failed(*remote)) {
        Log::Info("获取最新的Manifest失败！");
        co_return;
    }
    if (!VersionFileIsTheRelease(remote->text())) co_return;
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
        // Very short lines, such as blank ones, are passed over in silence, where Refused would
        // log an error.
        if (line.size() < 3 || Refused(line, names)) continue;
        const std::string name(helpers::FirstField(line));
        const std::string md5(helpers::SecondField(line).value_or(""));
        bool listed = CheckItemInList(name, localIndex);
        if (listed) Log::Info("CheckItemInList true:" + line);
        if (!(listed && CheckItemMD5InList(name, md5, localIndex))) {
            Log::Info((listed ? "CheckItemMD5InList false:" : "CheckItemInList false:") + line);
            if (CheckIsDownload(name)) {
                Log::Info("CheckIsDownload true:" + line);
                skippedAsDownloaded_.push_back(helpers::Trim(line));
                continue;
            }
            CreateUpdateResourceFileList(line);
        } else if (release_ && !InstalledIsCurrent(name)) {
            // Listed as current, but the installed copy is not the release's (missing, damaged
            // and removed at open, or installed before releases were signed).
            Log::Info("the installed copy is not the release's: " + line);
            CreateUpdateResourceFileList(line);
        }
        ShowCheckPercent(++k, total);
    }
    WriteUpdateList();
    co_await EndCheck();
}

// Compares platform manifests instead of version files: IsStale judges each remote name and hash
// against the local manifest. The entries are bare names, so DownloadResource later gets an empty
// expectedMd5 and relies on the release entry. UpdateData is called on each way out.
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
            WriteUpdateList();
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
        WriteUpdateList();
        co_await EndCheck();
    }
    Then(UpdateData);
}

Routine HotUpdate::UpdateResource(std::function<void()> beginRun) {
    Log::Info("----------------------------UpdateResource------------1------------------------");
    // The file's presence is the signal, not its content: an empty list still starts the run.
    isNeedUpdate = FileExists(Paths().ResourceFolder() + updateFilelist);
    if (isNeedUpdate)
        co_await DownloadUpdateList();
    else
        co_await Wait::EndOfFrame();
    Then(beginRun);
}

// Prepares the staging folder on the file worker, downloads into it with a bounded number of
// transfers, records each bundle that was saved, and switches to the staged release once nothing
// is missing. Until the switch, downloads do not touch the installed bundles, so a run cut off
// before it leaves the old release in place.
Routine HotUpdate::DownloadUpdateList() {
    const std::string rf = Paths().ResourceFolder();
    Log::Info("----------------------------UpdateResource------------2------------------------");
    ShowUpdateView(true);
    ShowStatus(Texts::Get("update.updating"));
    m_VersionData.clear();
    writeFault_.clear();
    std::vector<std::string> entries = helpers::SplitLines(helpers::StripLineFeeds(helpers::ReadTextFile(rf + updateFilelist).value_or("")));
    Log::Info("下载文件个数：" + std::to_string(entries.size()));
    if (!release_) co_return;
    std::erase_if(entries, [](const std::string& entry) { return helpers::Trim(entry).empty(); });

    // The release is staged whole beside the installed one. A staging folder of another
    // release is dropped; one of this release keeps what an earlier start verified. The version
    // lines are merged into a copy of the installed version file, which the switch puts in place.
    // What the staging and part folders hold is listed once, so that only the downloads with
    // an earlier start's files ask the disk before they begin.
    const std::string staging = StagingFolder();
    struct Staging {
        std::string error, versionError;
        std::shared_ptr<std::unordered_set<std::string>> existing = std::make_shared<std::unordered_set<std::string>>();
    };
    // Shared with the worker's task, which gets its paths and bytes by value: Pass may stop this
    // routine at the deadline while the task is still running.
    auto setup = std::make_shared<Staging>();
    engine::Wait staged = engine::World::Current().Owned<engine::FileWorker>().Run(
        [setup, staging, rf, parts = DownloadPartFolder(), bytes = releaseBytes_, signature = releaseSignature_,
         versions = versionFile] {
            // The staged index is compared byte for byte with the new one. A missing or different
            // one clears the folder; an equal one keeps the files already there.
            if (helpers::ReadTextFile(staging + kReleaseIndexName).value_or("") != bytes) {
                std::error_code ec;
                std::filesystem::remove_all(staging, ec);
            }
            std::string error;
            if (!MakeFolders(staging, &error)) {
                setup->error = "cannot stage the release: " + error;
                return;
            }
            // Not synced here: the switch syncs every staged file before it moves any.
            if (!WriteReleaseIndexFiles(staging, bytes, signature, error, Durability::Renamed)) {
                setup->error = "cannot write the release index: " + error;
                return;
            }
            // With no version file installed the copy starts out empty. A failure to write it is
            // logged but does not end the run, unlike the two errors above.
            const std::string installed = helpers::ReadTextFile(rf + versions).value_or("");
            if (!ReplaceFileAtomically(staging + versions, installed.data(), installed.size(), error,
                                       Durability::Renamed))
                setup->versionError = error;
            for (const std::string& folder : {staging, parts}) {
                std::error_code ec;
                for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
                     !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                    setup->existing->insert(it->path().string());
            }
        });
    co_await staged;
    if (!setup->error.empty()) co_return Log::Error(setup->error);
    if (!setup->versionError.empty()) Log::Error(setup->versionError);
    stagedFiles_ = setup->existing;
    stagedSyncs_ = std::make_shared<StagedSyncs>(engine::World::Current().Owned<engine::FileWorker>());
    // From here until the clear after SaveVersionFile, version lines go to the staged copy, not to
    // the installed file.
    versionFolder = staging;
    // Stale bundles an interrupted run recorded as downloaded belong to the staged release;
    // fetched unless an earlier start staged them whole.
    for (const std::string& entry : skippedAsDownloaded_)
        if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);

    // Transfers run side by side; each is recorded as it completes, several in one frame when
    // they do, so lines and progress come in completion order.
    struct Download {
        std::string entry;
        std::uint64_t bytes = 0;
        engine::RoutineHandle routine;  // the download's own: done when it no longer runs
        // The download writes here through a pointer. Each Download is held by shared_ptr, so its
        // address stays the same while the vector grows and finished ones are erased.
        bool saved = false;
        bool done() const { return !routine.IsRunning(); }
    };
    std::uint64_t totalBytes = 0, doneBytes = 0;
    for (const std::string& entry : entries)
        if (auto listed = ReleaseEntry(helpers::Trim(helpers::FirstField(helpers::Trim(entry))))) totalBytes += listed->size;
    const std::string size = " / " + ByteSize(totalBytes);
    const long long total = static_cast<long long>(entries.size());
    // A setting of zero or less means eight transfers for each connection to the host: with 6
    // connections that is 48. The width is kept at 1 or more, as a width of 0 would start nothing
    // and the loop below would wait for ever.
    const long transfers = m_downloadTransfers > 0 ? m_downloadTransfers : 8 * engine::WebRequest::settings().connectionsPerHost;
    const std::size_t width = static_cast<std::size_t>(std::max(1L, transfers));
    std::vector<std::shared_ptr<Download>> running;
    std::size_t next = 0;
    long long finished = 0, failed = 0;
    bool recorded = false;
    auto start = [&](const std::string& entry) {
        auto download = std::make_shared<Download>();
        download->entry = entry;
        Log::Info("Download file:" + entry);
        const std::string trimmed = helpers::Trim(entry);
        const std::string name = helpers::Trim(helpers::FirstField(trimmed));
        if (auto listed = ReleaseEntry(name)) download->bytes = listed->size;
        download->routine =
            StartCoroutine(DownloadResource(name, helpers::Trim(helpers::SecondField(trimmed).value_or("")), &download->saved));
        downloads_.push_back(download->routine);
        running.push_back(std::move(download));
    };
    // The manifest is staged like the bundles and goes in place with them at the switch, so it
    // travels beside them instead of one round trip after the last.
    bool manifestSaved = false;
    // Not counted in finished and total; manifestSaved alone tells how it ended. It is given no
    // digest, so its bytes are held to the release entry.
    engine::RoutineHandle manifest = StartCoroutine(DownloadResource(Paths().ManifestName(), {}, &manifestSaved));
    downloads_.push_back(manifest);
    // A request for each connection goes out with this frame; the backlog behind them is made
    // in the next one, while they travel.
    const std::size_t opening = std::min(width, static_cast<std::size_t>(engine::WebRequest::settings().connections()));
    while (next < opening && next < entries.size()) start(entries[next++]);
    co_await Wait::NextFrame();
    // Each round fills the free places, waits until at least one transfer is done and settles
    // those that are. Entries leave running only after they were counted, so while finished is
    // below total there is something to wait for. With no entries the loop is skipped.
    while (finished < total) {
        while (running.size() < width && next < entries.size()) start(entries[next++]);
        co_await Wait::Until([&] { return std::any_of(running.begin(), running.end(), [](auto& d) { return d->done(); }); });
        for (auto& d : running) {
            if (!d->done()) continue;
            // By bytes of the release: one large bundle among small ones moves the bar as much
            // as it weighs.
            const long long percent = totalBytes > 0 ? static_cast<long long>(doneBytes * 100 / totalBytes)
                                                     : WholePercent(finished, total);
            ShowStatus(Texts::Format("update.updating_percent", {std::to_string(percent)}) + "\n" + ByteSize(doneBytes) + size);
            ShowProgress(static_cast<float>(percent) / 100.0f);
            // Counted for failures too; otherwise the loop would never reach total.
            ++finished;
            doneBytes += d->bytes;
            // A bundle that did not arrive intact stays unrecorded, and the release is not switched to.
            if (!d->saved) {
                ++failed;
                continue;
            }
            UpdateVersionFile(d->entry);
            UpdateDownloadFileList(helpers::Trim(d->entry));
            recorded = true;
        }
        // No wait may be put between the loop above and this line: a download that ended in
        // between would be erased without having been counted.
        std::erase_if(running, [](auto& d) { return d->done(); });
        std::erase_if(downloads_, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
    }
    engine::Wait manifestFetched = Wait::Until([manifest] { return !manifest.IsRunning(); });
    co_await manifestFetched;
    ShowStatus(Texts::Get("update.updated"));
    co_await Wait::Seconds(1.0);
    // With nothing recorded the lines in memory are not the file's; the copy is kept as it is.
    if (recorded) SaveVersionFile();
    versionFolder.clear();
    // One missing bundle or a missing manifest holds the whole release back, since its index would
    // otherwise name files that are not there. For the log, a reason noted while writing is
    // preferred; without one the folder itself is asked.
    if (failed > 0 || !manifestSaved) {
        const std::string fault = writeFault_.empty() ? engine::FolderFault(rf) : writeFault_;
        Log::Error("the update is incomplete (" + std::to_string(failed) + " of " + std::to_string(total) +
                   " bundles" + (manifestSaved ? "" : " and the manifest") + " not fetched" +
                   (fault.empty() ? "" : ": " + fault) +
                   "): the installed release stays, and what was verified is kept for the next start");
    } else {
        std::string error;
        co_await SwitchToStaged(&error, stagedSyncs_);
        if (!error.empty()) Log::Error("cannot switch to the new release: " + error);
    }
    // Reached after a switch and after an incomplete run alike. If the process ends before this
    // line, the list stays and the next BeginCheck takes it as an update still owed.
    DeleteFile(rf + updateFilelist);
    co_await Wait::EndOfFrame();
}

// Not a coroutine itself: it sets up the rules and returns DownloadBundle's routine, so the
// caller's handle is the download's own. A name missing from the index gives an empty routine and
// *saved false, which DownloadUpdateList counts as failed.
Routine HotUpdate::DownloadResource(std::string bundleName, std::string expectedMd5, bool* saved) {
    DownloadRules rules;
    rules.expectedMd5 = std::move(expectedMd5);
    rules.manifest = bundleName == Paths().ManifestName();
    if (release_) {
        rules.release = ReleaseEntry(bundleName);
        if (!rules.release) {
            Log::Error("bundle " + bundleName + " is not in the release index; not fetched");
            if (saved) *saved = false;
            return {};
        }
        rules.targetFolder = StagingFolder();
        // The download keeps a pointer to this member, so the view must outlive it.
        rules.writeFault = &writeFault_;
        rules.existing = stagedFiles_;
        rules.syncs = stagedSyncs_;
    }
    return DownloadBundle(std::move(bundleName), std::move(rules), saved);
}

// Closes the update whether it succeeded, failed or was stopped. The record of downloaded bundles
// is dropped here, so one found at a later start comes from a run that did not get this far.
void HotUpdate::EndUpdateView() {
    ShowUpdateView(false);
    Log::Info("更新完成，开始游戏 StartLoadData");
    ShowStatus(Texts::Get("update.starting"));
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

// Installs everything from one package. A release must list Res.zip, whose size and digest the
// download is then held to; a failed request ends here with nothing unpacked. The new index is
// written only after a whole unpack, because an index in place vouches for its bundles.
Routine HotUpdate::DownloadAllReources(std::function<void()> UpdateReoures) {
    ShowUpdateView(true);
    const std::string url = Paths().FileNetFolder() + "Res.zip";
    Log::Info("DownloadAllReources filePath:" + url);
    const std::string local = Paths().ResourceFolder() + "/Res.zip";
    DownloadResult result;
    DownloadRules rules;  // a named argument: GCC 12 destroys a braced temporary given to a coroutine twice
    rules.release = ReleaseEntry("Res.zip");
    if (release_ && !rules.release) {
        RefuseRelease("its index does not list Res.zip");
        Then(UpdateReoures);
        co_return;
    }
    co_await DownloadToFile(url, local, "Res.zip", rules, &result);
    if (!result.requestError.empty()) {
        Log::Info("获取zip出错！或者不需要更新");
        Then(UpdateReoures);
        co_return;
    }
    // An older package left in place must not be unpacked when this one could not be saved.
    if (!result.saved) DeleteFile(local);
    // Called even when nothing was saved: with the archive deleted, UnZipAllFiles finds no file
    // and leaves unpacked_ false, so the index is not written.
    co_await UnZipAllFiles(local, Paths().ResourceFolder());
    // The package's bundles are the release's only once its index is in place.
    if (unpacked_ && release_ && WriteReleaseIndex(Paths().ResourceFolder())) ForgetInstalled();
    ShowStatus(Texts::Get("update.unpacked"));
    co_await Wait::Seconds(0.1);
    Then(UpdateReoures);
}

Routine HotUpdate::UnZipAllFiles(std::string _path, std::string _outpath) {
    Log::Info("解压：" + _path);
    // Cleared first, so that a true left by an earlier package cannot stand for this one when the
    // archive is missing.
    unpacked_ = false;
    if (!FileExists(_path)) {
        Log::Info("文件不存在：" + _path);
    } else {
        PackageRules rules;
        rules.manifestEntry = Paths().ManifestName();
        rules.versionEntry = versionFile;
        // On the file worker; the frame loop shows how far it has come.
        struct Unpack {
            std::atomic<std::size_t> done{0}, total{0};
            bool whole = false;
            bool finished = false;  // main thread only
        };
        // Shared by the task, its completion and the wait below, so that it lives on if this
        // routine is stopped while the worker still unpacks.
        auto unpack = std::make_shared<Unpack>();
        engine::FileWorker& worker = engine::World::Current().Owned<engine::FileWorker>();
        worker.Post(worker.NewLane(), [unpack, _path, _outpath, rules]() -> engine::FileWorker::Completion {
            const bool whole = UnzipArchive(_path, _outpath, [&unpack](std::size_t done, std::size_t total) {
                unpack->total = total;
                unpack->done = done;
            }, rules);
            return [unpack, whole] {
                unpack->whole = whole;
                unpack->finished = true;
            };
        });
        std::size_t shown = 0;
        engine::Wait unpacked = Wait::Until([this, unpack, shown]() mutable {
            // The worker stores total before done, and done is read first here, so a count seen
            // here comes with its total. Text and bar are set only when the count has moved: 50 of
            // 200 shows 25 percent and a bar of 0.25.
            const std::size_t done = unpack->done, total = unpack->total;
            if (total > 0 && done != shown) {
                shown = done;
                ShowStatus(Texts::Format("update.updating_percent", {std::to_string(WholePercent(done, total))}));
                ShowProgress(static_cast<float>(done) / static_cast<float>(total));
            }
            return unpack->finished;
        });
        co_await unpacked;
        unpacked_ = unpack->whole;
    }
    co_await Wait::EndOfFrame();
    Log::Info("unzip Success");
}

// Puts a manifest waiting as newfilelist in place of the platform manifest. It must pass
// ManifestRefusal first, and the waiting file is deleted only once the save worked, so a failed
// save can be tried again. _finish is handed to Then on each way out, because the boot goes on
// from there.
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

// Copies the manifest from the streaming assets when the resource folder has none. One already
// there is not overwritten, and _callback is called whether the copy was made, failed or was not
// needed.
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
