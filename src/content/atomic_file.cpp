/*
 * Writes new contents to a temporary file and renames it over the target, with free functions that
 * wrap the whole sequence. A writer goes through Open or Resume, any number of Writes, then Commit
 * or Keep. An open file_ means uncommitted work: Discard, which the destructor and Fail both use,
 * removes the temporary file only in that state.
 */
#include "content/atomic_file.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/durable_file.h"
#include "engine/file_fault.h"
#include "helpers/safe_path.h"

namespace content {

bool MakeFolders(const std::string& folder, std::string* error) {
    std::vector<std::filesystem::path> missing;
    std::error_code ec;
    // Climbs until it meets a folder that exists. The empty path ends a relative name, and a root
    // is its own parent, so without that test the loop would not end.
    for (std::filesystem::path f = folder; !f.empty() && !std::filesystem::exists(f, ec) && f != f.parent_path();
         f = f.parent_path())
        missing.push_back(f);
    // Outermost first, since a folder needs its parent: for a/b/c with only a present, missing
    // holds c then b, and b is made before c.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (int code = engine::DurableFiles::Current().MakeFolder(it->string())) {
            if (error) *error = "cannot make " + it->string() + ": " + std::strerror(code);
            return false;
        }
    }
    return true;
}

std::string AtomicFileWriter::TemporaryNameFor(const std::string& target) { return target + ".part"; }

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Fail(const std::string& what, int code) {
    error_ = what + " " + temp_ + ": " + std::strerror(code);
    fault_ = engine::FileFault(code);
    Discard();
    return false;
}

void AtomicFileWriter::Discard() {
    // After Keep or a finished Commit the file is closed, so this leaves it alone.
    if (!file_.IsOpen()) return;
    file_.Close();
    engine::DurableFiles::Current().Remove(temp_);
}

bool AtomicFileWriter::Open(const std::string& target, const std::string& temp) {
    // Has to come before temp_ changes, because it removes the earlier file by that name.
    Discard();
    target_ = target;
    temp_ = temp.empty() ? TemporaryNameFor(target) : temp;
    error_.clear();
    if (int code = file_.Open(temp_)) return Fail("cannot create", code);
    return true;
}

bool AtomicFileWriter::Resume(const std::string& target, const std::string& temp) {
    Discard();
    target_ = target;
    temp_ = temp;
    error_.clear();
    if (int code = file_.Open(temp_, engine::DurableFiles::Mode::Append)) return Fail("cannot open", code);
    return true;
}

bool AtomicFileWriter::Restart() {
    file_.Close();
    if (int code = file_.Open(temp_)) return Fail("cannot create", code);
    return true;
}

void AtomicFileWriter::Keep() { file_.Close(); }

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (!file_.IsOpen()) return false;
    // A failed write discards the file, so later calls to Write or Commit return false at their
    // open check.
    if (int code = file_.Write(data, size)) return Fail("cannot write", code);
    return true;
}

bool AtomicFileWriter::Commit(Durability durability) {
    if (!file_.IsOpen()) return false;
    engine::DurableFiles& files = engine::DurableFiles::Current();
    if (durability == Durability::Flushed) {
        // The flush must precede the rename, or a power cut could leave the target's name on
        // incomplete bytes.
        if (int code = file_.Sync()) return Fail("cannot flush", code);
    } else {
        file_.StartWriteback();
    }
    if (int code = file_.Close()) {
        // Discard ignores a closed file, so the temporary file is removed by hand here and after a
        // failed rename.
        files.Remove(temp_);
        error_ = "cannot close " + temp_ + ": " + std::strerror(code);
        return false;
    }
    if (int code = files.Rename(temp_, target_)) {
        error_ = "cannot rename " + temp_ + " to " + target_ + ": " + std::strerror(code);
        files.Remove(temp_);
        return false;
    }
    if (durability == Durability::Flushed) {
        // Makes the rename itself durable. The target already holds the new bytes by now, even
        // when this fails.
        if (int code = files.SyncFolder(engine::ParentFolder(target_))) {
            error_ = "cannot flush the folder of " + target_ + ": " + std::strerror(code);
            return false;
        }
    }
    return true;
}

bool ReplaceFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error,
                           Durability durability) {
    AtomicFileWriter writer;
    // The first failing step stops the rest, and its message is copied out before the writer is
    // destroyed.
    bool ok = writer.Open(path) && writer.Write(data, size) && writer.Commit(durability);
    if (!ok) error = writer.error();
    return ok;
}

bool SaveFileMakingFolders(const std::string& path, const void* data, std::size_t size, std::string& error) {
    std::string folder = helpers::DirectoryName(path);
    std::error_code ec;
    // A bare file name has no folder to make; ec then stays clear and the write goes ahead.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder + ": " + ec.message();
        return false;
    }
    return ReplaceFileAtomically(path, data, size, error);
}

}  // namespace content
