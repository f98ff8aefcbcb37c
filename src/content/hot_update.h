#pragma once
// The hot update: brings the device's resource bundles up to date with the resource server
// at boot, shows its progress in its own update view, and reports the end of the pass.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "content/atomic_file.h"
#include "content/hot_update_lists.h"
#include "content/release_index.h"
#include "content/resource_names.h"
#include "engine/engine_ui.h"
#include "engine/object.h"
#include "frame/view.h"

namespace engine {
class WebRequest;
}

namespace content {

class CodeModule;
class StagedSyncs;

class HotUpdate : public frame::View, public HotUpdateLists {
public:
    std::function<void()> m_finish;
    engine::Ref<engine::Text> ShowMessage;
    engine::Ref<engine::ScrollBar> m_updateprogress;
    engine::Ref<engine::GameObject> m_root;
    // Bundles downloaded at once by an update run; 0: twice the web settings' connections, so
    // each connection has its next request waiting when an answer ends.
    int m_downloadTransfers = 0;
    // The whole pass, in real seconds: past it the pass stops and the game runs on what it has.
    double m_passSeconds = 60;

    void ReadFields(const engine::Fields& fields) override;
    // Its own creation and start steps: the view is not adapted to the screen.
    void Awake() override;
    void Start() override {}
    void ShowView() override {}
    void ResetView() override {}

    void CheckUpdateClick(std::function<void()> _call);
    void SetFinishCallback(std::function<void()> _callback);
    void CheckBundleList();
    bool IsNeedExportAssetBundle();
    // The continuations (UpdateData, beginRun, UpdateReoures, _finish) are called once when the
    // step ends; a pass awaits its steps in sequence and gives none.
    engine::Routine CheckVersionFile(std::function<void()> UpdateData);
    engine::Routine CheckResources(std::function<void()> UpdateData);
    engine::Routine UpdateResource(std::function<void()> beginRun);
    // Saves the bundle only when it arrived whole and, when expectedMd5 is given, carries that
    // digest (the platform manifest only when it is a usable one); *saved (when given) tells
    // whether it was saved.
    engine::Routine DownloadResource(std::string bundleName, std::string expectedMd5 = {}, bool* saved = nullptr);
    void StartLoadData();
    void ShowUpdateView(bool _show);
    std::shared_ptr<CodeModule> LoadAssembly(const std::string& dllPath);

    // First run and the end of every pass.
    engine::Routine DownloadAllReources(std::function<void()> UpdateReoures);
    engine::Routine UnZipAllFiles(std::string _path, std::string _outpath);
    engine::Routine CoveryFileList(std::function<void()> _finish);
    engine::Routine CopyStreamingAssetVideoAndLoad(std::function<void()> _callback);
    void MoveStreamingAssetsToPersistentDataPath(const std::string& fileFullName);

private:
    // One pass, its steps in sequence under the pass deadline, ending with the manifest
    // replacement that calls m_finish.
    engine::Routine Pass();
    engine::Routine PassSteps();
    // Fetches and verifies the server's release index; release_ stays empty when it is refused.
    engine::Routine FetchRelease();
    void RefuseRelease(const std::string& why);
    // The release's entry for a file it publishes.
    std::optional<ReleaseFile> ReleaseEntry(const std::string& name) const;
    // Whether the server's version file is the release's; refuses the release otherwise.
    bool VersionFileIsTheRelease(const std::string& text);
    // Whether the installed copy of a bundle is already this release's (by the installed index
    // and the file's size; its bytes are checked when it is opened).
    bool InstalledIsCurrent(const std::string& name) const;
    // Puts the release index beside the staged files, or, on the first run, into place.
    bool WriteReleaseIndex(const std::string& folder);
    static bool WriteReleaseIndexFiles(const std::string& folder, const std::string& bytes,
                                       const std::string& signature, std::string& error,
                                       Durability durability = Durability::Flushed);
    // StartLoadData's steps before the manifest replacement.
    void EndUpdateView();
    // The version-file check without a local version file: every remote bundle is listed.
    engine::Routine ListEveryRemoteBundle();
    engine::Routine CompareVersionFiles();
    // Downloads the update list, a few bundles at once, and records each as it completes.
    engine::Routine DownloadUpdateList();
    // True, with an error line, when a remote version-file line cannot be listed: it carries no
    // digest to check the download against, or names a file the resource folder may not take.
    bool Refused(const std::string& line, const BundleNameRules& names);
    void ShowStatus(const std::string& text);
    void ShowProgress(float fraction);
    // The steps every check starts and ends with.
    void BeginCheck();
    engine::Routine EndCheck();
    // Puts the entry on the update list unless an interrupted run already fetched the bundle.
    void ListUnlessDownloaded(const std::string& name, const std::string& entry);
    // The checking status with the whole percentage of k in n (a thousand bundles are a
    // thousand calls but a hundred texts).
    void ShowCheckPercent(long long k, long long n);
    long long shownCheckPercent_ = -1;

    // An update list left by an earlier run means that run never installed the server's
    // manifest (killed, or the manifest was refused): this pass fetches it even when every
    // bundle is current.
    bool manifestOwed_ = false;
    // The release this pass installs, once its index is verified, and the index's bytes.
    std::optional<ReleaseIndex> release_;
    // The files the staging and part folders held when this pass's downloads began.
    std::shared_ptr<const std::unordered_set<std::string>> stagedFiles_;
    // The background syncs of what this pass staged.
    std::shared_ptr<StagedSyncs> stagedSyncs_;
    std::string releaseBytes_, releaseSignature_;
    // The server's version file, asked for beside the index and read only once the index that
    // lists it is verified.
    std::shared_ptr<engine::WebRequest> versionFetch_;
    std::shared_ptr<engine::WebRequest> TakeVersionFetch();
    // The server's release is not the installed one: the run switches to it even when no
    // bundle is stale.
    bool releaseOwed_ = false;
    // Stale bundles the check skipped because the download list names them: they must be in
    // the staged release, and are fetched when they are not.
    std::vector<std::string> skippedAsDownloaded_;
    // The downloads running, stopped with the pass at its deadline.
    std::vector<engine::RoutineHandle> downloads_;
    bool unpacked_ = false;
    // Why a staged file could not be written in this run ("the disk is full").
    std::string writeFault_;
};

// The fraction k/n as a whole percentage, truncated toward zero (0 when n is 0).
long long WholePercent(long long k, long long n);
// A size as the status line shows it ("12.5 KB", "3.1 MB").
std::string ByteSize(std::uint64_t bytes);

}  // namespace content
