#include "engine/shared_library.h"

#include <dlfcn.h>

#include "engine/log.h"

namespace engine {

bool SharedLibrary::loaded() const {
    std::lock_guard lock(mutex_);
    return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name) {
    std::lock_guard lock(mutex_);
    if (!handle_ && !failed_) {
        // Bound lazily, as a linked library is: SDL's dozens of dependencies would otherwise
        // resolve every function they import before the first window opens.
        handle_ = dlopen(soname_, RTLD_LAZY | RTLD_LOCAL);
        if (!handle_) {
            failed_ = true;
            const char* why = dlerror();
            Log::Error(std::string("cannot load ") + soname_ + ": " + (why ? why : "unknown error") +
                       " (scripts/deps installs it)");
        }
    }
    if (!handle_) return nullptr;
    void* symbol = dlsym(handle_, name);
    if (!symbol) Log::Error(std::string(soname_) + " has no " + name);
    return symbol;
}

}  // namespace engine
