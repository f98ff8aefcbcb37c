/*
 * Builds a ZIP archive in memory with libzip and, on request, writes it to a file. Closing the
 * archive puts its bytes into a buffer source, which MakeZip then reads back; WriteZip takes an
 * empty result as failure.
 */
#include "support/zip_writer.h"

#include <zip.h>

#include <fstream>

namespace testing_support {

std::vector<unsigned char> MakeZip(const ZipEntries& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // The archive owns the source only after a successful open.
        if (buffer) zip_source_free(buffer);
        return {};
    }
    // Closing gives up the archive's reference; this extra one is released at the end.
    zip_source_keep(buffer);  // read back after the archive is closed
    for (auto& [name, content] : entries) {
        if (name.ends_with("/")) {
            zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The bytes aren't copied and are read when the archive closes, so entries must live until
        // then.
        zip_source_t* data = zip_source_buffer(archive, content.data(), content.size(), 0);
        // A repeated name replaces the earlier entry. The archive takes over data only on success.
        if (data && zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0)
            zip_source_free(data);
    }
    std::vector<unsigned char> bytes;
    if (zip_close(archive) != 0) {
        // A failed close leaves the archive open, so it is discarded.
        zip_discard(archive);
    } else if (zip_source_open(buffer) == 0) {
        unsigned char chunk[8192];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

bool WriteZip(const std::filesystem::path& file, const ZipEntries& entries) {
    auto bytes = MakeZip(entries);
    if (bytes.empty()) return false;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing first lets a late write error show in the result.
    return static_cast<bool>(out.flush());
}

}  // namespace testing_support
