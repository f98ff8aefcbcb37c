#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/application.h"
#include "engine/bundle.h"
#include "engine/file_worker.h"
#include "engine/log.h"
#include "engine/web.h"
#include "engine/web_cache_load.h"
#include "engine/world.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 15];
    }
    return text;
}

std::string Sha256(const void* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr);
    return Hex(digest, length);
}

// File names come from a digest of the URL, so no URL can name a path outside the cache.
std::string UrlKey(const std::string& url) { return Sha256(url.data(), url.size()); }

// "<url key>-<version>-": the start of the cached file's name, whose digest follows.
std::string VersionPrefix(const std::string& url, int version) { return UrlKey(url) + "-" + std::to_string(version) + "-"; }

std::string BundleName(const std::string& url) {
    auto slash = url.find_last_of('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

bool IsCachedFile(const fs::path& file) { return file.extension() == ".ab"; }

// The cached file whose name starts with prefix, if there is one.
std::optional<fs::path> FindCached(const fs::path& folder, const std::string& prefix) {
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(folder, ec))
        if (IsCachedFile(entry.path()) && entry.path().filename().string().starts_with(prefix)) return entry.path();
    return std::nullopt;
}

// What the worker found or stored: a bundle, or why there is none.
struct Outcome {
    std::shared_ptr<AssetBundle> bundle;
    std::size_t bytes = 0;
    std::string warning;       // for the log, on the main thread
    bool unwritable = false;   // the cache could not take the answer
};

// Reads a cached (or just stored) file and checks it against the digest its name ends in. A
// file that fails the check is removed.
Outcome ReadChecked(const fs::path& file, const std::string& digest, const std::string& name) {
    Outcome out;
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    std::vector<unsigned char> bytes;
    if (!ec && size <= limits::kBundleFileBytes) {
        bytes.resize(size);
        std::ifstream in(file, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) ec = std::make_error_code(std::errc::io_error);
    }
    if (ec || size > limits::kBundleFileBytes || Sha256(bytes.data(), bytes.size()) != digest) {
        out.warning = "bundle cache: " + file.string() + " does not match its digest; it is removed";
        fs::remove(file, ec);
        return out;
    }
    out.bytes = bytes.size();
    out.bundle = AssetBundle::LoadFromMemory(std::move(bytes), name);  // an error line when it is not one
    if (!out.bundle) fs::remove(file, ec);
    return out;
}

// Removes the least recently used cached files until the rest fit in bound (keep stays).
void Evict(const fs::path& folder, std::size_t bound, const fs::path& keep) {
    struct Item {
        fs::file_time_type used;
        std::uintmax_t size;
        fs::path path;
    };
    std::vector<Item> items;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(folder, ec)) {
        if (!IsCachedFile(entry.path())) continue;
        std::error_code e;
        Item item{fs::last_write_time(entry.path(), e), fs::file_size(entry.path(), e), entry.path()};
        if (e) continue;
        total += item.size;
        if (entry.path() != keep) items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.used < b.used; });
    for (const Item& item : items) {
        if (total <= bound) break;
        if (fs::remove(item.path, ec)) total -= item.size;
    }
}

// The answer on its way to disk: written, hashed as it comes, then synced and renamed under
// its digest. Only the file worker touches it, but for `failed`, which the download reads.
class PartFile {
public:
    ~PartFile() {
        if (fd_ >= 0) {
            ::close(fd_);
            std::error_code ec;
            fs::remove(path_, ec);
        }
        EVP_MD_CTX_free(hash_);
    }

    void Open(const fs::path& folder, const std::string& prefix) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        static std::atomic<unsigned> serial{0};
        path_ = folder / (prefix + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".part");
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) return Fail(std::strerror(errno));
        hash_ = EVP_MD_CTX_new();
        if (!hash_ || EVP_DigestInit_ex(hash_, EVP_sha256(), nullptr) != 1) Fail("no SHA-256");
    }

    void Append(const std::string& chunk) {
        if (failed) return;
        for (std::size_t done = 0; done < chunk.size();) {
            ssize_t n = ::write(fd_, chunk.data() + done, chunk.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Fail(std::strerror(errno));
            done += static_cast<std::size_t>(n);
        }
        EVP_DigestUpdate(hash_, chunk.data(), chunk.size());
        size_ += chunk.size();
    }

    // Keeps the whole answer under its digest in place of the URL's other cached files, and
    // reads it back as a bundle. An answer larger than the whole cache is read and let go.
    Outcome Store(const fs::path& folder, const std::string& urlKey, const std::string& prefix, std::size_t bound,
                  const std::string& name) {
        if (!failed && ::fsync(fd_) != 0) Fail(std::strerror(errno));
        if (failed) {
            Outcome out;
            out.unwritable = true;
            out.warning = "bundle cache: " + path_.string() + " cannot be written (" + failure_ + ")";
            return out;
        }
        ::close(fd_);
        fd_ = -1;
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(hash_, digest, &length);
        std::string hex = Hex(digest, length);
        std::error_code ec;
        fs::path target = size_ <= bound ? folder / (prefix + hex + ".ab") : path_;
        for (auto& entry : fs::directory_iterator(folder, ec))
            if (IsCachedFile(entry.path()) && entry.path().filename().string().starts_with(urlKey + "-")) fs::remove(entry.path(), ec);
        if (target != path_) fs::rename(path_, target, ec);
        if (ec) {
            fs::remove(path_, ec);
            Outcome out;
            out.unwritable = true;
            out.warning = "bundle cache: " + target.string() + " cannot be written (" + ec.message() + ")";
            return out;
        }
        if (target != path_) Evict(folder, bound, target);
        Outcome out = ReadChecked(target, hex, name);
        if (target == path_) fs::remove(path_, ec);
        return out;
    }

    std::atomic<bool> failed{false};

private:
    void Fail(const std::string& why) {
        failure_ = why;
        failed = true;
    }

    fs::path path_;
    int fd_ = -1;
    EVP_MD_CTX* hash_ = nullptr;
    std::size_t size_ = 0;
    std::string failure_;
};

// Leftovers of downloads a process did not finish, removed once per world before its first look.
struct CacheTidied {
    bool done = false;
};

void Finish(WWW::CacheLoad& load, Outcome outcome, std::string error = "") {
    if (!outcome.warning.empty()) Log::Warning(outcome.warning);
    load.bundle = std::move(outcome.bundle);
    load.bytes = outcome.bytes;
    load.error = std::move(error);
    load.request.reset();
    load.done = true;
}

// The cache cannot take the answer: it is downloaded again, into memory only.
void DownloadUncached(const std::shared_ptr<WWW::CacheLoad>& load, const std::string& url) {
    Log::Warning("bundle cache: " + url + " is loaded without the cache");
    auto request = WebRequest::GetAssetBundle(url);
    std::weak_ptr<WWW::CacheLoad> weak = load;
    request->OnComplete([weak](WebRequest& done) {
        auto load = weak.lock();
        if (!load || load->disposed) return;
        Outcome out;
        out.bundle = done.result() == WebResult::Success ? done.assetBundle() : nullptr;
        out.bytes = done.downloadedBytes();
        Finish(*load, std::move(out), done.result() == WebResult::Success ? "" : done.error());
    });
    load->request = request;
    request->Send();
}

void Download(const std::shared_ptr<WWW::CacheLoad>& load, const std::string& url, int version) {
    FileWorker& worker = World::Current().Owned<FileWorker>();
    auto part = std::make_shared<PartFile>();
    fs::path folder = Caching::folder();
    std::string prefix = VersionPrefix(url, version);
    worker.Post([part, folder, prefix] {
        part->Open(folder, prefix);
        return FileWorker::Completion();
    });
    auto request = WebRequest::Get(url);
    request->StreamTo([part](const char* data, std::size_t size) {
        if (part->failed) return true;  // the answer is fetched again without the cache
        World::Current().Owned<FileWorker>().Post([part, chunk = std::string(data, size)] {
            part->Append(chunk);
            return FileWorker::Completion();
        });
        return true;
    });
    std::weak_ptr<WWW::CacheLoad> weak = load;
    request->OnComplete([weak, part, folder, prefix, url](WebRequest& done) {
        auto load = weak.lock();
        if (!load || load->disposed) return;  // the part file goes with the last job holding it
        if (done.result() != WebResult::Success) return Finish(*load, {}, done.error());
        std::size_t bound = WebRequest::settings().bundleCacheBytes;
        World::Current().Owned<FileWorker>().Post([weak, part, folder, prefix, url, bound]() -> FileWorker::Completion {
            auto out = std::make_shared<Outcome>(part->Store(folder, UrlKey(url), prefix, bound, BundleName(url)));
            return [weak, out, url] {
                auto load = weak.lock();
                if (!load || load->disposed) return;
                if (!out->unwritable) return Finish(*load, std::move(*out));
                Log::Warning(out->warning);
                DownloadUncached(load, url);
            };
        });
    });
    load->request = request;
    request->Send();
}

}  // namespace

bool Caching::ready() { return !Application::persistentDataPath().empty(); }

std::string Caching::folder() { return Application::persistentDataPath() + "/BundleCache"; }

bool Caching::IsVersionCached(const std::string& url, int version) {
    return FindCached(folder(), VersionPrefix(url, version)).has_value();
}

bool Caching::ClearCache() {
    std::error_code ec;
    // A folder that does not exist is no error, so clearing an absent cache returns true.
    fs::remove_all(folder(), ec);
    return !ec;
}

std::unique_ptr<WWW> WWW::LoadFromCacheOrDownload(const std::string& url, int version) {
    auto load = std::make_shared<CacheLoad>();
    std::unique_ptr<WWW> www(new WWW(url, load));
    World& world = World::Current();
    FileWorker& worker = world.Owned<FileWorker>();
    fs::path folder = Caching::folder();
    if (!world.Owned<CacheTidied>().done) {
        world.Owned<CacheTidied>().done = true;
        worker.Post([folder] {
            std::error_code ec;
            for (auto& entry : fs::directory_iterator(folder, ec))
                if (entry.path().extension() == ".part") fs::remove(entry.path(), ec);
            return FileWorker::Completion();
        });
    }
    std::string prefix = VersionPrefix(url, version);
    std::weak_ptr<CacheLoad> weak = load;
    worker.Post([weak, folder, prefix, url, version]() -> FileWorker::Completion {
        auto found = std::make_shared<Outcome>();
        if (std::optional<fs::path> file = FindCached(folder, prefix)) {
            std::string digest = file->stem().string().substr(prefix.size());
            *found = ReadChecked(*file, digest, BundleName(url));
            std::error_code ec;
            if (found->bundle) fs::last_write_time(*file, fs::file_time_type::clock::now(), ec);  // used now
        }
        return [weak, found, url, version] {
            auto load = weak.lock();
            if (!load || load->disposed) return;
            if (found->bundle) return Finish(*load, std::move(*found));
            if (!found->warning.empty()) Log::Warning(found->warning);
            Download(load, url, version);
        };
    });
    return www;
}

}  // namespace engine
