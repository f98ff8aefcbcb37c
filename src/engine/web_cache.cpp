/*
 * Keeps downloaded asset bundles on disk, one file for each URL and version, so a repeated request
 * for the same pair is answered from a local path. LoadFromCacheOrDownload looks for the file
 * first; on a miss it requests the URL and leaves a completion callback that stores the body.
 * Lookup and store agree only through the name built by CachedFile, so both must keep using it.
 */
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/web.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// File names come from a digest of the URL, so no URL can name a path outside the cache.
std::string UrlKey(const std::string& url) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(url.data(), url.size(), digest, &size, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string key;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first, so the byte 0xA7 becomes "a7".
        key += hex[digest[i] >> 4];
        key += hex[digest[i] & 15];
    }
    return key;
}

// Version 3 gives the 64 hex digits of the URL's SHA-256, then "-3.ab".
fs::path CachedFile(const std::string& url, int version) {
    return fs::path(Caching::folder()) / (UrlKey(url) + "-" + std::to_string(version) + ".ab");
}

// Replaces every cached version of url; written aside and renamed, so a crash leaves either
// the old copy or the new one.
void Store(const std::string& url, int version, const std::string& bytes) {
    std::error_code ec;
    fs::path folder = Caching::folder();
    fs::create_directories(folder, ec);
    fs::path target = CachedFile(url, version);
    fs::path part = target;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing makes a failed write show up here, before any older version is removed.
        if (!out.flush()) {
            Log::Warning("bundle cache: " + part.string() + " cannot be written; " + url + " stays uncached");
            out.close();
            fs::remove(part, ec);
            return;
        }
    }
    std::string prefix = UrlKey(url) + "-";
    // The dash ends a digest of fixed length, so the prefix matches this URL alone. The .part file
    // matches too and must be kept as the source of the rename.
    for (auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().starts_with(prefix) && entry.path() != part) fs::remove(entry.path(), ec);
    fs::rename(part, target, ec);
    if (ec) Log::Warning("bundle cache: " + target.string() + " cannot be written (" + ec.message() + ")");
}

}  // namespace

bool Caching::ready() { return !Application::persistentDataPath().empty(); }

std::string Caching::folder() { return Application::persistentDataPath() + "/BundleCache"; }

bool Caching::IsVersionCached(const std::string& url, int version) {
    std::error_code ec;
    return fs::is_regular_file(CachedFile(url, version), ec);
}

bool Caching::ClearCache() {
    std::error_code ec;
    // A folder that does not exist is no error, so clearing an absent cache returns true.
    fs::remove_all(folder(), ec);
    return !ec;
}

std::unique_ptr<WWW> WWW::LoadFromCacheOrDownload(const std::string& url, int version) {
    if (Caching::IsVersionCached(url, version))
        return std::unique_ptr<WWW>(new WWW(url, WebRequest::GetAssetBundle(CachedFile(url, version).string())));
    auto request = WebRequest::GetAssetBundle(url);
    // Registered before the WWW constructor sends the request; url and version are copied because
    // the callback can outlive this call.
    request->OnComplete([url, version](WebRequest& done) {
        if (done.result() == WebResult::Success && done.assetBundle()) Store(url, version, done.text());
    });
    return std::unique_ptr<WWW>(new WWW(url, request));
}

}  // namespace engine
