#pragma once
// The list files of the hot update (version file, update list, download list) and the
// operations that read and write them. The hot-update component builds on this.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "helpers/text_lines.h"

namespace content {

// Version-file lines by bundle name, keeping only the first line of each name, so that a long
// version file compares in one pass. It refers to the lines, which must outlive it.
class VersionIndex {
public:
    explicit VersionIndex(const std::vector<std::string>& lines);
    bool Contains(std::string_view name) const { return lines_.count(name) != 0; }
    // Whether the first line of that name carries md5 as its second field.
    bool MD5Matches(std::string_view name, std::string_view md5) const;

private:
    std::unordered_map<std::string_view, std::string_view> lines_;  // name -> its line
};

class HotUpdateLists {
public:
    HotUpdateLists();

    std::string versionFile = "versionfile";
    std::string updateFilelist = "updateFilelist.txt";
    std::string downloadFilelist = "downloadFilelist.txt";
    std::string newfilelist;  // "new" + the platform's manifest name
    std::string filelist = "AssetsResources";
    bool isNeedUpdate = false;
    // The folder UpdateVersionFile and SaveVersionFile work in: the resource folder when empty
    // (an update run points it at the staged release).
    std::string versionFolder;
    std::vector<std::string> m_DownLoadfiles;
    std::vector<std::string> m_VersionData;

    static bool CheckItemInList(const std::string& _value, const std::vector<std::string>& _list);
    static bool CheckItemMD5InList(const std::string& _value, const std::string& _md5,
                                   const std::vector<std::string>& _list);
    static bool CheckItemInList(const std::string& _value, const VersionIndex& _list);
    static bool CheckItemMD5InList(const std::string& _value, const std::string& _md5, const VersionIndex& _list);

    // Lists the bundle for the update; the lines reach the file at WriteUpdateList, all at
    // once (a listing writes hundreds; a pass cut short lists again from the start).
    void CreateUpdateResourceFileList(const std::string& bundleName);
    void WriteUpdateList();
    void UpdateDownloadFileList(const std::string& bundleName);
    bool CheckIsDownload(const std::string& _name);
    void ClearDownLoadfiles();
    void UpdateVersionFile(const std::string& _item);
    void SaveVersionFile();

    // Replaces the file; false and an error line when it cannot be written.
    static bool SaveBytes(const std::string& fileFullName, const std::vector<unsigned char>& data);
    static std::string GetDirectoryName(const std::string& fileFullName);

private:
    std::string ListPath(const std::string& name) const;
    std::string VersionPath() const;
    // Creates an empty list file when missing, noting that an update is needed.
    void EnsureListFile(const std::string& name);
    bool downloadedRead_ = false;                 // the list was read this pass
    std::unordered_set<std::string> downloaded_;  // m_DownLoadfiles' trimmed entries and names
    helpers::LineAppender updateList_, downloadList_, versionLines_;
    std::string listedUpdates_;  // lines of the update list not written yet
    std::unordered_map<std::string, std::size_t> versionIndex_;  // m_VersionData's first entry per name
    std::size_t versionIndexed_ = 0;                             // m_VersionData's size when indexed
};

}  // namespace content
