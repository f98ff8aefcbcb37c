#include "content/hot_update_lists.h"

#include <filesystem>
#include <fstream>

#include "content/atomic_file.h"
#include "engine/log.h"
#include "helpers/build_path.h"
#include "helpers/safe_path.h"
#include "helpers/text_lines.h"

namespace fs = std::filesystem;

namespace content {

VersionIndex::VersionIndex(const std::vector<std::string>& lines) {
    lines_.reserve(lines.size());
    for (const std::string& line : lines) lines_.try_emplace(helpers::FirstField(line), line);
}

bool VersionIndex::MD5Matches(std::string_view name, std::string_view md5) const {
    auto it = lines_.find(name);
    if (it == lines_.end()) return false;
    auto second = helpers::SecondField(it->second);
    return second && *second == md5;
}

HotUpdateLists::HotUpdateLists() : newfilelist("new" + helpers::BuildPath::_Instance().ManifestName()) {}

bool HotUpdateLists::CheckItemInList(const std::string& _value, const std::vector<std::string>& _list) {
    for (const std::string& line : _list)
        if (helpers::FirstField(line) == _value) return true;
    return false;
}

bool HotUpdateLists::CheckItemMD5InList(const std::string& _value, const std::string& _md5,
                                        const std::vector<std::string>& _list) {
    for (const std::string& line : _list) {
        if (helpers::FirstField(line) != _value) continue;
        auto second = helpers::SecondField(line);
        return second && *second == _md5;
    }
    return false;
}

bool HotUpdateLists::CheckItemInList(const std::string& _value, const VersionIndex& _list) {
    return _list.Contains(_value);
}

bool HotUpdateLists::CheckItemMD5InList(const std::string& _value, const std::string& _md5,
                                        const VersionIndex& _list) {
    return _list.MD5Matches(_value, _md5);
}

std::string HotUpdateLists::ListPath(const std::string& name) const {
    return helpers::BuildPath::_Instance().ResourceFolder() + name;
}

std::string HotUpdateLists::VersionPath() const {
    return (versionFolder.empty() ? helpers::BuildPath::_Instance().ResourceFolder() : versionFolder) + versionFile;
}

// isNeedUpdate is raised only when the file is missing; an existing list leaves the flag as it
// was.
void HotUpdateLists::EnsureListFile(const std::string& name) {
    std::string path = ListPath(name);
    std::error_code ec;
    if (fs::exists(path, ec)) return;
    isNeedUpdate = true;
    engine::Log::Info("Create file:" + path);
    std::ofstream create(path, std::ios::binary);
    if (!create) engine::Log::Error("cannot write file " + path);
}

void HotUpdateLists::CreateUpdateResourceFileList(const std::string& bundleName) {
    // A list still open here exists, and so does its folder; one with lines waiting was made
    // by the first of them.
    if (listedUpdates_.empty() && !updateList_.IsOpenOn(ListPath(updateFilelist))) {
        std::error_code ec;
        std::string folder = GetDirectoryName(helpers::BuildPath::_Instance().ResourceFolder());
        if (!fs::exists(folder, ec)) fs::create_directories(folder, ec);
        EnsureListFile(updateFilelist);
    }
    engine::Log::Info("需要更新文件：" + bundleName);
    listedUpdates_ += helpers::Trim(bundleName);
    listedUpdates_ += '\n';
}

void HotUpdateLists::WriteUpdateList() {
    if (listedUpdates_.empty()) return;
    listedUpdates_.pop_back();  // Append ends the text with its own line feed
    updateList_.Append(ListPath(updateFilelist), listedUpdates_);
    listedUpdates_.clear();
}

void HotUpdateLists::UpdateDownloadFileList(const std::string& bundleName) {
    const std::string path = ListPath(downloadFilelist);
    if (!downloadList_.IsOpenOn(path)) EnsureListFile(downloadFilelist);
    downloadList_.Append(path, bundleName);
    if (m_DownLoadfiles.empty()) downloadedRead_ = false;  // read as missing: now it is there
}

bool HotUpdateLists::CheckIsDownload(const std::string& _name) {
    // Read once a pass: a check of a thousand bundles asks the disk once, also when there is
    // no list.
    if (m_DownLoadfiles.empty() && !downloadedRead_) {
        downloadedRead_ = true;
        auto text = helpers::ReadTextFile(ListPath(downloadFilelist));
        if (!text) return false;
        m_DownLoadfiles = helpers::SplitLines(helpers::StripLineFeeds(*text));
        downloaded_.clear();
        for (const std::string& entry : m_DownLoadfiles) {
            std::string trimmed = helpers::Trim(entry);
            downloaded_.insert(std::string(helpers::FirstField(trimmed)));
            downloaded_.insert(std::move(trimmed));
        }
    }
    return downloaded_.count(_name) != 0;
}

void HotUpdateLists::ClearDownLoadfiles() {
    m_DownLoadfiles.clear();
    downloadedRead_ = false;
    downloaded_.clear();
}

void HotUpdateLists::UpdateVersionFile(const std::string& _item) {
    engine::Log::Info("UpdateVersionFile:" + _item);
    std::string path = VersionPath();
    std::error_code ec;
    if (!versionLines_.IsOpenOn(path) && !fs::exists(path, ec)) return;
    engine::Log::Info("需要添加文件：" + _item);
    versionLines_.Append(path, _item);
    engine::Log::Info("sw:" + path);
    if (m_VersionData.empty()) {
        if (auto text = helpers::ReadTextFile(path))
            for (std::string& piece : helpers::SplitLines(helpers::StripLineFeeds(*text))) m_VersionData.push_back(std::move(piece));
    }
    // The first entry of each name, by name: a run of many bundles does not walk the list for
    // each. Rebuilt when the list was changed from outside.
    if (versionIndexed_ != m_VersionData.size() || m_VersionData.empty()) {
        versionIndex_.clear();
        for (std::size_t i = 0; i < m_VersionData.size(); ++i)
            versionIndex_.try_emplace(std::string(helpers::FirstField(m_VersionData[i])), i);
    }
    std::string name(helpers::FirstField(_item));
    if (auto it = versionIndex_.find(name); it != versionIndex_.end()) {
        m_VersionData[it->second] = _item;
    } else {
        versionIndex_.emplace(std::move(name), m_VersionData.size());
        m_VersionData.push_back(_item);
    }
    versionIndexed_ = m_VersionData.size();
}

void HotUpdateLists::SaveVersionFile() {
    std::string path = VersionPath();
    std::string text;
    // Each name once: the first line of a name is the one every lookup reads.
    std::unordered_set<std::string> written;
    for (const std::string& entry : m_VersionData) {
        std::string line = helpers::Trim(entry);
        if (written.insert(std::string(helpers::FirstField(line))).second) text += line + '\n';
    }
    // Replaced whole: a process killed meanwhile leaves the old version file or the new one.
    // A staged one is synced with the rest of the staging at the switch.
    std::string error;
    if (!ReplaceFileAtomically(path, text.data(), text.size(), error,
                               versionFolder.empty() ? Durability::Flushed : Durability::Renamed))
        engine::Log::Error("cannot write file " + path + ": " + error);
}

bool HotUpdateLists::SaveBytes(const std::string& fileFullName, const std::vector<unsigned char>& data) {
    // The old file is replaced by a rename, never left half written.
    std::string error;
    if (!SaveFileMakingFolders(fileFullName, data.data(), data.size(), error))
        return engine::Log::Failure("cannot write file " + fileFullName + ": " + error);
    return true;
}

std::string HotUpdateLists::GetDirectoryName(const std::string& fileFullName) { return helpers::DirectoryName(fileFullName); }

}  // namespace content
