/*
 * Records the file operations made under a root folder and rebuilds what a disk could hold if
 * power failed after any of them. PowerCutFiles passes each operation to Posix() and, on success,
 * appends a Record with paths relative to the root. LeaveAfterCut starts a Replay from the
 * snapshot taken at construction, applies the first records and writes the surviving state to
 * another folder. RefusedCuts does so for every point and kind of cut and collects the complaints
 * of a check. mutex_ guards the records and the open handles.
 */
#include "support/power_cut.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace testing_support {

namespace {

// Empty parts are dropped: "a//b/" gives "a" and "b", and an empty path gives no parts, which Find
// resolves to the root.
std::vector<std::string> Split(const std::string& relative) {
    std::vector<std::string> parts;
    std::stringstream in(relative);
    for (std::string part; std::getline(in, part, '/');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// The files and folders of one replay, as inodes: what is written and what is on disk apart.
class Replay {
public:
    // Files use the data pair and folders the names pair. The plain member is the state that
    // running programs see, the durable one what the last sync fixed. Names map to node ids, so a
    // file's content is independent of what it is called.
    struct Node {
        bool folder = false;
        std::string data, durableData;
        std::map<std::string, int> names, durableNames;
    };

    // Node 0 is the root folder, where Find and Write begin.
    Replay() { nodes_.push_back(Node{true, {}, {}, {}, {}}); }

    // The node at relative, or -1.
    int Find(const std::string& relative) const {
        int at = 0;
        for (const std::string& part : Split(relative)) {
            auto it = nodes_[static_cast<std::size_t>(at)].names.find(part);
            if (it == nodes_[static_cast<std::size_t>(at)].names.end()) return -1;
            at = it->second;
        }
        return at;
    }
    // The folder node that holds relative's last name, and that name.
    std::pair<int, std::string> Parent(const std::string& relative) const {
        // "a/b/c" gives the node of "a/b" and the name "c". The root itself has no parent, hence
        // -1 for an empty path.
        std::vector<std::string> parts = Split(relative);
        if (parts.empty()) return {-1, ""};
        std::string name = parts.back();
        parts.pop_back();
        std::string folder;
        for (const std::string& part : parts) folder += part + "/";
        return {Find(folder), name};
    }
    // Adds a new empty node and enters it in its parent, returning -1 when the parent is unknown.
    // With durable set, the name also survives a cut; without it, the parent must be synced first.
    int Make(const std::string& relative, bool folder, bool durable) {
        auto [parent, name] = Parent(relative);
        if (parent < 0) return -1;
        nodes_.push_back(Node{folder, {}, {}, {}, {}});
        int id = static_cast<int>(nodes_.size() - 1);
        // N(parent) is looked up after the push_back, which may move the nodes and would leave an
        // earlier reference dangling.
        N(parent).names[name] = id;
        if (durable) N(parent).durableNames[name] = id;
        return id;
    }
    Node& N(int id) { return nodes_[static_cast<std::size_t>(id)]; }

    // Carries out one recorded operation on the nodes. Only the sync operations change durable
    // state, so whatever was not synced can still be lost in Write.
    void Apply(const PowerCutFiles::Record& r) {
        using Op = PowerCutFiles::Op;
        switch (r.op) {
        case Op::Open: {
            // Opening a missing file creates it under a name that is not yet durable. Truncation
            // clears data but leaves durableData, so the old content can come back after a cut.
            int id = Find(r.path);
            if (id < 0) id = Make(r.path, false, false);
            else if (r.truncate) N(id).data.clear();
            // Closing is not recorded, so the entry stays until a later Open gets the same handle
            // number and replaces it.
            handles_[r.handle] = id;
            break;
        }
        case Op::Write:
            if (auto it = handles_.find(r.handle); it != handles_.end()) N(it->second).data += r.bytes;
            break;
        case Op::SyncFile:
            if (auto it = handles_.find(r.handle); it != handles_.end()) Sync(it->second);
            break;
        case Op::SyncPath:
        case Op::SyncFolder:
            if (int id = Find(r.path); id >= 0) Sync(id);
            break;
        case Op::Rename: {
            auto [from, fromName] = Parent(r.path);
            auto [to, toName] = Parent(r.target);
            if (from < 0 || to < 0) break;
            auto it = N(from).names.find(fromName);
            if (it == N(from).names.end()) break;
            int id = it->second;
            // The old name is erased before the new one is set, so renaming a file to itself keeps
            // it. The node moves with its content, and durableNames stays as it was in both
            // folders: until they are synced, a cut can bring back the old name and the file that
            // was replaced.
            N(from).names.erase(it);
            N(to).names[toName] = id;
            break;
        }
        case Op::Link: {
            auto [to, toName] = Parent(r.target);
            // Both names lead to the same node, so later writes through either show under both.
            if (int id = Find(r.path); id >= 0 && to >= 0) N(to).names[toName] = id;
            break;
        }
        case Op::Remove: {
            auto [parent, name] = Parent(r.path);
            // Only the name goes. The node stays, since a durable name, another link or an open
            // handle may still lead to it.
            if (parent >= 0) N(parent).names.erase(name);
            break;
        }
        case Op::MakeFolder:
            if (Find(r.path) < 0) Make(r.path, true, false);
            break;
        }
    }

    // Names come from the current state for NamesBeforeData and from the durable state otherwise;
    // file content is current only for DataBeforeNames. A new file with "x" written and nothing
    // synced therefore appears empty under NamesBeforeData and is absent under the other two. If
    // "new" is written unsynced over a durable "old", DataBeforeNames leaves "new" and the others
    // "old".
    void Write(PowerCut cut, const fs::path& folder) {
        for (auto& [name, id] : cut == PowerCut::NamesBeforeData ? N(0).names : N(0).durableNames)
            WriteNode(cut, id, folder / name);
    }

private:
    // Syncing a folder fixes its list of names, not the content of the files in it. Syncing a file
    // fixes its content, not its name in the parent.
    void Sync(int id) {
        Node& n = N(id);
        if (n.folder) n.durableNames = n.names;
        else n.durableData = n.data;
    }
    void WriteNode(PowerCut cut, int id, const fs::path& at) {
        Node& n = N(id);
        if (!n.folder) {
            std::ofstream(at, std::ios::binary) << (cut == PowerCut::DataBeforeNames ? n.data : n.durableData);
            return;
        }
        fs::create_directories(at);
        for (auto& [name, child] : cut == PowerCut::NamesBeforeData ? n.names : n.durableNames)
            WriteNode(cut, child, at / name);
    }

    // Indexed by node id. Nodes are never removed, so ids held in names and handles_ stay valid.
    std::vector<Node> nodes_;
    std::map<int, int> handles_;
};

const char* OpName(PowerCutFiles::Op op) {
    using Op = PowerCutFiles::Op;
    switch (op) {
    case Op::Open: return "open";
    case Op::Write: return "write";
    case Op::SyncFile: return "sync file";
    case Op::SyncPath: return "sync path";
    case Op::SyncFolder: return "sync folder";
    case Op::Rename: return "rename";
    case Op::Link: return "link";
    case Op::Remove: return "remove";
    case Op::MakeFolder: return "make folder";
    }
    return "?";
}

}  // namespace

const char* PowerCutName(PowerCut cut) {
    switch (cut) {
    case PowerCut::DropUnsynced: return "unsynced writes dropped";
    case PowerCut::NamesBeforeData: return "names before data";
    case PowerCut::DataBeforeNames: return "data before names";
    }
    return "?";
}

// Maps paths relative to folder, with forward slashes, to whole contents. A missing folder gives
// an empty map, and an error while walking on ends the walk with what was read so far.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[it->path().lexically_relative(folder).generic_string()] = bytes.str();
    }
    return files;
}

PowerCutFiles::PowerCutFiles(fs::path root) : root_(fs::absolute(root).lexically_normal()) {
    // A trailing slash would count as an extra empty element in lexically_relative and spoil the
    // relative paths.
    std::string text = root_.generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    root_ = text;
    initialFiles_ = FilesUnder(root_);
    for (auto& entry : fs::recursive_directory_iterator(root_))
        if (entry.is_directory()) initialFolders_.push_back(entry.path().lexically_relative(root_).generic_string());
    // Sorting puts "a" before "a/b", so LeaveAfterCut makes a parent before its children, as Make
    // requires.
    std::sort(initialFolders_.begin(), initialFolders_.end());
    // Installed last, once the snapshot of the starting state is complete.
    installed_ = std::make_unique<engine::ScopedDurableFiles>(*this);
}

PowerCutFiles::~PowerCutFiles() { Stop(); }

void PowerCutFiles::Stop() { installed_.reset(); }

// Compares paths by text without resolving links. With root /t/d, "/t/d/x/../y" gives "y", the
// root itself gives an empty string, and "/t/e" becomes "../e" and is refused. The result is
// written only when true is returned.
bool PowerCutFiles::Inside(const std::string& path, std::string* relative) const {
    fs::path rel = fs::absolute(path).lexically_normal().lexically_relative(root_);
    std::string text = rel.generic_string();
    if (text.empty() || text.rfind("..", 0) == 0) return false;
    if (text == ".") text.clear();
    while (!text.empty() && text.back() == '/') text.pop_back();
    *relative = text;
    return true;
}

// Takes mutex_ itself, and the mutex is not recursive, so callers must have released it first.
void PowerCutFiles::Add(Op op, std::string path, std::string target, std::string bytes, bool truncate, int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back(Record{op, std::move(path), std::move(target), std::move(bytes), truncate, handle});
}

std::size_t PowerCutFiles::points() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.size();
}

// A point is the number of operations done: point 1 describes records_[0]. A point beyond the last
// record makes at() throw.
std::string PowerCutFiles::Describe(std::size_t point) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (point == 0) return "0: before any operation";
    const Record& r = records_.at(point - 1);
    std::string text = std::to_string(point) + ": after " + OpName(r.op) + " " + r.path;
    if (r.op == Op::Rename || r.op == Op::Link) text += " -> " + r.target;
    if (r.op == Op::Write) text += " (" + std::to_string(r.bytes.size()) + " bytes)";
    return text;
}

// Works with standard streams and filesystem calls, not through this layer, so the rebuilt files
// add no records. A point past the end applies every record.
void PowerCutFiles::LeaveAfterCut(std::size_t point, PowerCut cut, const fs::path& folder) const {
    Replay replay;
    for (const std::string& f : initialFolders_) replay.Make(f, true, true);
    for (const auto& [name, bytes] : initialFiles_) {
        int id = replay.Make(name, false, true);
        // What existed at the start counts as already on disk, so both copies get the bytes.
        replay.N(id).data = replay.N(id).durableData = bytes;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t i = 0; i < point && i < records_.size(); ++i) replay.Apply(records_[i]);
    }
    fs::create_directories(folder);
    // Emptied first, so that files from an earlier cut in the same folder are not taken for
    // survivors.
    for (auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    replay.Write(cut, folder);
}

// Two records give points 0, 1 and 2, each tried with every kind of cut. The check returns an
// empty string to accept a state, and its second argument is true at the last point, when all
// operations had finished.
std::vector<std::string> RefusedCuts(const PowerCutFiles& layer, const fs::path& scratch,
                                     const PowerCutCheck& check) {
    std::vector<std::string> refused;
    for (std::size_t point = 0; point <= layer.points(); ++point) {
        for (PowerCut cut : kAllPowerCuts) {
            layer.LeaveAfterCut(point, cut, scratch);
            if (std::string why = check(scratch, point == layer.points()); !why.empty())
                refused.push_back(layer.Describe(point) + ", " + PowerCutName(cut) + ": " + why);
        }
    }
    return refused;
}

// The real open comes first, and its code is returned unchanged. A handle enters openPaths_ only
// for a file inside the root, which is how Write and SyncFile know what to record.
int PowerCutFiles::Open(const std::string& path, Mode mode, int* handle) {
    int code = Posix().Open(path, mode, handle);
    std::string rel;
    if (code == 0 && Inside(path, &rel)) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            openPaths_[*handle] = rel;
        }
        Add(Op::Open, rel, {}, {}, mode == Mode::Truncate, *handle);
    }
    return code;
}

int PowerCutFiles::Write(int handle, const void* data, std::size_t size) {
    int code = Posix().Write(handle, data, size);
    std::string rel;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = openPaths_.find(handle);
        // A failed write or a handle from outside the root leaves no record.
        if (code != 0 || it == openPaths_.end()) return code;
        rel = it->second;
    }
    // The bytes are copied, because the caller may reuse its buffer before the replay.
    Add(Op::Write, rel, {}, std::string(static_cast<const char*>(data), size), false, handle);
    return code;
}

int PowerCutFiles::SyncFile(int handle) {
    int code = Posix().SyncFile(handle);
    std::string rel;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = openPaths_.find(handle);
        if (code != 0 || it == openPaths_.end()) return code;
        rel = it->second;
    }
    Add(Op::SyncFile, rel, {}, {}, false, handle);
    return code;
}

int PowerCutFiles::Close(int handle) {
    {
        // Forgotten before the real close: afterwards the system may give the same number to
        // another thread's Open, whose new entry would then be erased.
        std::lock_guard<std::mutex> lock(mutex_);
        openPaths_.erase(handle);
    }
    return Posix().Close(handle);
}

// Takes the result of an operation that has already run, as callers make the Posix() call in the
// argument list, and records it if it succeeded inside the root.
int PowerCutFiles::Recorded(Op op, const std::string& path, int code) {
    if (std::string rel; code == 0 && Inside(path, &rel)) Add(op, rel);
    return code;
}

int PowerCutFiles::SyncPath(const std::string& path) {
    return Recorded(Op::SyncPath, path, Posix().SyncPath(path));
}

int PowerCutFiles::SyncFolder(const std::string& folder) {
    return Recorded(Op::SyncFolder, folder, Posix().SyncFolder(folder));
}

int PowerCutFiles::Rename(const std::string& from, const std::string& to) {
    int code = Posix().Rename(from, to);
    std::string a, b;
    // Recorded only when both ends lie inside the root, since the replay knows no other paths.
    if (code == 0 && Inside(from, &a) && Inside(to, &b)) Add(Op::Rename, a, b);
    return code;
}

int PowerCutFiles::Link(const std::string& from, const std::string& to) {
    int code = Posix().Link(from, to);
    std::string a, b;
    if (code == 0 && Inside(from, &a) && Inside(to, &b)) Add(Op::Link, a, b);
    return code;
}

int PowerCutFiles::Remove(const std::string& path) {
    return Recorded(Op::Remove, path, Posix().Remove(path));
}

int PowerCutFiles::MakeFolder(const std::string& path) {
    return Recorded(Op::MakeFolder, path, Posix().MakeFolder(path));
}

}  // namespace testing_support
