#pragma once
// A shared library opened on its first use. Linking a library loads it, and everything it
// depends on, at every start; the large media and network libraries are opened this way so a
// run that never draws text, decodes an image, plays sound or goes online never pays for them.
#include <mutex>
#include <string>

namespace engine {

class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname) : soname_(soname) {}
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of a function, opening the library first; null (and one error line) when the
    // library or the function is missing.
    void* Symbol(const char* name);
    // Whether the library has been opened (without opening it).
    bool loaded() const;

private:
    const char* soname_;
    mutable std::mutex mutex_;
    void* handle_ = nullptr;  // never closed: statics may call into it while the process ends
    bool failed_ = false;
};

}  // namespace engine

// Defines the C function NAME of a library's header as a forwarder to LIBRARY's own, resolved on
// the first call; FAILURE is what it returns when the library cannot be opened.
#define QUIZBOLT_FORWARD(LIBRARY, RETURNS, NAME, PARAMETERS, ARGUMENTS, FAILURE) \
    QUIZBOLT_FORWARD_WITH(extern "C", LIBRARY, RETURNS, NAME, PARAMETERS, ARGUMENTS, FAILURE)
// The same, kept out of the executable's exported names, for a library whose header declares no
// visibility of its own: an executable that also links the library (a test, a tool) would
// otherwise export the forwarder, and the library's calls to its own functions would run through
// it.
#define QUIZBOLT_FORWARD_HIDDEN(LIBRARY, RETURNS, NAME, PARAMETERS, ARGUMENTS, FAILURE)                            \
    QUIZBOLT_FORWARD_WITH(extern "C" __attribute__((visibility("hidden"))), LIBRARY, RETURNS, NAME, PARAMETERS, \
                          ARGUMENTS, FAILURE)
#define QUIZBOLT_FORWARD_WITH(LINKAGE, LIBRARY, RETURNS, NAME, PARAMETERS, ARGUMENTS, FAILURE) \
    LINKAGE RETURNS NAME PARAMETERS {                                                          \
        using Function = RETURNS(*) PARAMETERS;                                                \
        static const Function function = reinterpret_cast<Function>(LIBRARY.Symbol(#NAME));  \
        if (!function) return FAILURE;                                                         \
        return function ARGUMENTS;                                                             \
    }
