/*
 * Opens a zip archive held wholly in memory and unpacks single assets from it on request. Loading
 * from a file reads and checks the bytes, then joins the path for loading from memory, which
 * indexes the entries under several lower-case keys. The typed loaders all go through Read, which
 * finds the entry by key and unpacks it within limits. The archive handle reads from the bundle's
 * own byte buffer, so the buffer has to stay unchanged until the handle is discarded.
 */
#include "engine/bundle.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <filesystem>

#include "engine/audio.h"
#include "engine/content_limits.h"
#include "engine/log.h"
#include "engine/strings.h"
#include "engine/template.h"
#include "engine/texture.h"
#include "engine/world.h"

namespace engine {
namespace {

std::string WithoutExtension(const std::string& path) {
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    // A dot in a folder name or at the start of the file name is no extension: "a.b/c" and
    // "ui/.hidden" stay whole, while "menu.scene.json" loses only ".json". Without a slash, slash
    // + 1 wraps to 0, which covers ".hidden" too.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) return path;
    return path.substr(0, dot);
}

std::string FileName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct BundleFileCheck {
    AssetBundle::FileCheck check;
};

}  // namespace

void AssetBundle::SetFileCheck(FileCheck check) { World::Current().Owned<BundleFileCheck>().check = std::move(check); }

// The check answers with the reason for refusing, and an empty answer means the file passes.
// Without a world or a check that has been set, the file passes as well.
bool AssetBundle::FilePasses(const std::string& path, std::string_view bytes) {
    if (!World::Exists()) return true;
    const FileCheck& check = World::Current().Owned<BundleFileCheck>().check;
    if (!check) return true;
    std::string why = check(path, bytes);
    if (why.empty()) return true;
    return Log::Failure(why);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) return Log::Failure("bundle file " + path + " cannot be read", nullptr);
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > limits::kBundleFileBytes) {
        return Log::Failure("bundle file " + path + " is larger than the limit of " + std::to_string(limits::kBundleFileBytes) +
                   " bytes", nullptr);
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The file may have shrunk since its size was taken; only the bytes really read are kept.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // The check sees the same bytes that are opened next, so a change of the file on disk cannot
    // come between.
    if (!FilePasses(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) return nullptr;
    return LoadFromMemory(std::move(bytes), path);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<unsigned char> bytes, std::string name) {
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->name_ = std::move(name);
    bundle->bytes_ = std::move(bytes);
    if (bundle->bytes_.empty()) {
        return Log::Failure("bundle " + bundle->name_ + " is not a zip archive (no data)", nullptr);
    }
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the bundle's. It is not copied
    // either.
    zip_source_t* source = zip_source_buffer_create(bundle->bytes_.data(), bundle->bytes_.size(), 0, &error);
    if (source) {
        bundle->archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        // Only a successful open hands the source over to the archive; after a failure it must be
        // freed here.
        if (!bundle->archive_) zip_source_free(source);
    }
    if (!bundle->archive_) {
        // The message belongs to the error object, so it is used before zip_error_fini.
        Log::Error("bundle " + bundle->name_ + " is not a zip archive (" + zip_error_strerror(&error) + ")");
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);

    zip_int64_t count = zip_get_num_entries(bundle->archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entry = zip_get_name(bundle->archive_, static_cast<zip_uint64_t>(i), 0);
        // Names ending in '/' are folders and hold no asset.
        if (!entry || !*entry || entry[std::char_traits<char>::length(entry) - 1] == '/') continue;
        std::string path = entry;
        // The position in files_ and the index in the archive differ once an entry is skipped:
        // with the folder "ui/" at 0, "ui/Menu.json" has archive index 1 but position 0. The keys
        // lead to the position, and the entry found there holds the archive index.
        std::size_t at = bundle->files_.size();
        bundle->files_.push_back({path, static_cast<unsigned long long>(i)});
        std::string file = FileName(path);
        // "ui/Menu.json" can be asked for as "ui/menu.json", "ui/menu", "menu.json" or "menu", in
        // any letter case.
        for (const std::string& key : {path, WithoutExtension(path), file, WithoutExtension(file)})
            bundle->keys_.emplace(AsciiLower(key), at);  // the first entry keeps a shared key
    }
    return bundle;
}

AssetBundle::~AssetBundle() { Unload(); }

// The argument has no effect. The archive goes before the bytes it reads from, and clearing the
// handle lets the destructor call this again after an explicit Unload.
void AssetBundle::Unload(bool) {
    if (archive_) zip_discard(archive_);
    archive_ = nullptr;
    released_ = true;
    files_.clear();
    keys_.clear();
    bytes_.clear();
    bytes_.shrink_to_fit();
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const Entry& e : files_) names.push_back(WithoutExtension(FileName(e.path)));
    return names;
}

// Either sign is enough: "Scenes/Intro.json" counts by its folder, "ui/Menu.scene.json" by its
// ending.
bool AssetBundle::IsScenePath(const std::string& entry) {
    std::string lower = AsciiLower(entry);
    return lower.starts_with("scenes/") || lower.ends_with(".scene.json");
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> paths;
    for (const Entry& e : files_)
        if (IsScenePath(e.path)) paths.push_back(e.path);
    return paths;
}

std::string AssetBundle::mainAsset() const {
    return files_.empty() ? std::string() : WithoutExtension(FileName(files_.front().path));
}

// The pointer leads into files_ and is valid until Unload.
const AssetBundle::Entry* AssetBundle::Find(const std::string& asset) const {
    auto it = keys_.find(AsciiLower(asset));
    return it == keys_.end() ? nullptr : &files_[it->second];
}

bool AssetBundle::Contains(const std::string& asset) const { return Find(asset) != nullptr; }

std::optional<std::string> AssetBundle::Read(const std::string& asset) const {
    // After Unload a read fails without a log line, unlike a request for an unknown asset.
    if (released_) return std::nullopt;
    const Entry* entry = Find(asset);
    if (!entry) {
        Log::Warning("bundle " + name_ + " has no asset \"" + asset + "\"");
        return std::nullopt;
    }
    zip_stat_t st;
    zip_file_t* file = nullptr;
    // Opened only when the stat succeeded, since st is used below to set the limit.
    if (zip_stat_index(archive_, entry->index, 0, &st) == 0) file = zip_fopen_index(archive_, entry->index, 0);
    if (!file) {
        return Log::Failure("bundle " + name_ + ": asset \"" + asset + "\" cannot be read (" + zip_strerror(archive_) + ")", std::nullopt);
    }
    // The sizes in the archive are claims: memory grows only with bytes really unpacked, and
    // stops at the limits whatever the archive declares.
    std::size_t limit = limits::kAssetBytes;
    // The limit shrinks to the compressed size times the allowed ratio, but not below the floor,
    // so small assets that compress very well still load. The compressed size is capped before the
    // multiplication to keep a huge claim from inflating the product.
    if (st.valid & ZIP_STAT_COMP_SIZE)
        limit = std::min(limit, std::max(limits::kAssetRatioFloor,
                                         static_cast<std::size_t>(std::min<zip_uint64_t>(st.comp_size, limit)) *
                                             limits::kAssetRatio));
    std::string data, why;
    char buffer[16384];
    zip_int64_t n = 0;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
        // Tested before appending, so data never grows past the limit; reaching it exactly is
        // allowed.
        if (data.size() + static_cast<std::size_t>(n) > limit) {
            why = "it unpacks to more than " + std::to_string(limit) + " bytes";
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    // Zero is the normal end, a negative count a read error. The text is copied before the file it
    // belongs to is closed.
    if (n < 0) why = zip_file_strerror(file);
    zip_fclose(file);
    // What was unpacked before a failure is dropped: callers get the whole asset or nothing.
    if (!why.empty()) {
        return Log::Failure("bundle " + name_ + ": asset \"" + asset + "\" cannot be read (" + why + ")", std::nullopt);
    }
    return data;
}

std::optional<std::string> AssetBundle::LoadText(const std::string& asset) const { return Read(asset); }

// An asset of zero bytes gives an empty vector; only a failed read gives nullopt.
std::optional<std::vector<unsigned char>> AssetBundle::LoadBytes(const std::string& asset) const {
    auto data = Read(asset);
    if (!data) return std::nullopt;
    return std::vector<unsigned char>(data->begin(), data->end());
}

std::shared_ptr<Template> AssetBundle::LoadTemplate(const std::string& asset) const {
    auto text = Read(asset);
    return text ? Template::Parse(*text, name_ + ":" + asset) : nullptr;
}

std::shared_ptr<AudioClip> AssetBundle::LoadAudioClip(const std::string& asset) const {
    auto bytes = LoadBytes(asset);
    // Find cannot return null here, as the read has just found the same key. The name comes from
    // the entry, not the request: asking for "CLICK" and finding "sfx/Click.wav" names the clip
    // "Click".
    return bytes ? AudioClip::FromBytes(std::move(*bytes), WithoutExtension(FileName(Find(asset)->path))) : nullptr;
}

std::shared_ptr<Texture> AssetBundle::LoadTexture(const std::string& asset) const {
    auto bytes = LoadBytes(asset);
    // Unlike a clip, a texture is given the file name with its extension.
    return bytes ? Texture::FromBytes(std::move(*bytes), FileName(Find(asset)->path)) : nullptr;
}

}  // namespace engine
