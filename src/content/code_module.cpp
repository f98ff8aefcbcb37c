/*
 * Loads a downloaded native module only after its bytes have matched the build's digest list.
 * LoadAssembly checks that the file exists, reads the list and hands both to OpenTrustedModule,
 * which hashes the file and loads it through one descriptor. The resulting CodeModule owns the
 * library handle, so addresses obtained from Symbol must not be used after the last shared_ptr to
 * it is gone.
 */
#include "content/code_module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "engine/log.h"
#include "engine/resources.h"
#include "helpers/digest.h"

namespace content {

CodeModule::~CodeModule() { dlclose(handle_); }

void* CodeModule::Symbol(const std::string& name) const { return dlsym(handle_, name.c_str()); }

std::vector<std::string> TrustedModuleDigests() {
    std::vector<std::string> digests;
    auto text = engine::Resources::LoadText("Security/ModuleDigests");
    if (!text) return digests;
    std::istringstream lines(*text);
    std::string digest;
    std::string rest;
    while (lines >> digest) {
        digests.push_back(digest);
        // Drops the rest of the line, the file name, so that the next >> reads a digest again.
        std::getline(lines, rest);
    }
    return digests;
}

namespace {

bool ReadAll(int fd, std::string& out) {
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) return false;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::shared_ptr<CodeModule> OpenTrustedModule(const std::string& path, const std::vector<std::string>& trusted) {
    // The digest and the load must see the same file: both go through one open descriptor.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes;
    if (fd < 0 || !ReadAll(fd, bytes)) {
        if (fd >= 0) ::close(fd);
        return engine::Log::Failure("code module cannot be read: " + path, nullptr);
    }
    std::string digest = helpers::HexDigest(helpers::DigestKind::SHA256, bytes.data(), bytes.size());
    bool known = false;
    // With an empty list nothing matches, so every module is refused.
    for (const std::string& t : trusted) known = known || helpers::SameHexDigest(t, digest);
    if (!known) {
        ::close(fd);
        return engine::Log::Failure("code module refused, its SHA-256 digest " + digest + " is not on the build's list: " + path, nullptr);
    }
    // Names the open descriptor, for example "/proc/self/fd/7", instead of the path. RTLD_NOW
    // makes an unresolved function fail here and not at its first call.
    void* handle = dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd);
    if (!handle) {
        const char* why = dlerror();
        return engine::Log::Failure("code module cannot be loaded: " + std::string(why ? why : path), nullptr);
    }
    // The constructor is private, which make_shared could not reach.
    return std::shared_ptr<CodeModule>(new CodeModule(path, handle));
}

std::shared_ptr<CodeModule> LoadAssembly(const std::string& dllPath) {
    std::error_code ec;
    if (!std::filesystem::exists(dllPath, ec)) {
        engine::Log::Info("Demo.dll文件不存在！无法加载程序集！");
        return nullptr;
    }
    return OpenTrustedModule(dllPath, TrustedModuleDigests());
}

}  // namespace content
