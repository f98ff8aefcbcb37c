// libcurl, opened on the first web request (see engine/shared_library.h). Every libcurl
// function the project calls needs its line here; a missing one is a link error.
#define CURL_DISABLE_TYPECHECK  // the checking macros would rename the forwarders below
#include <curl/curl.h>

#include <cstdarg>
#include <type_traits>

#include "engine/shared_library.h"

namespace {

// Code, not state: the library is mapped once into the process, whatever world runs.
engine::SharedLibrary curl("libcurl.so.4");

// A variadic function's one argument, passed on with the type its key declares: options by the
// number range of their kind, information always as a pointer to the answer. One instance (and
// one resolved function) per signature.
template <class Result, class Handle, class Key>
Result ForwardVariadic(const char* name, Result failure, Handle handle, Key key, va_list args) {
    static const auto function = reinterpret_cast<Result (*)(Handle, Key, ...)>(curl.Symbol(name));
    if (!function) return failure;
    if constexpr (std::is_same_v<Key, CURLINFO>) return function(handle, key, va_arg(args, void*));
    if (key < CURLOPTTYPE_OBJECTPOINT) return function(handle, key, va_arg(args, long));
    if (key >= CURLOPTTYPE_OFF_T && key < CURLOPTTYPE_BLOB) return function(handle, key, va_arg(args, curl_off_t));
    return function(handle, key, va_arg(args, void*));  // objects, functions and blobs
}

}  // namespace

QUIZBOLT_FORWARD(curl, CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
QUIZBOLT_FORWARD(curl, CURL*, curl_easy_init, (void), (), nullptr)
QUIZBOLT_FORWARD(curl, void, curl_easy_cleanup, (CURL* handle), (handle), )
QUIZBOLT_FORWARD(curl, void, curl_easy_reset, (CURL* handle), (handle), )
QUIZBOLT_FORWARD(curl, CURLcode, curl_easy_pause, (CURL* handle, int mask), (handle, mask), CURLE_FAILED_INIT)
QUIZBOLT_FORWARD(curl, const char*, curl_easy_strerror, (CURLcode code), (code), "libcurl is not available")
QUIZBOLT_FORWARD(curl, CURLM*, curl_multi_init, (void), (), nullptr)
QUIZBOLT_FORWARD(curl, CURLMcode, curl_multi_cleanup, (CURLM* multi), (multi), CURLM_INTERNAL_ERROR)
QUIZBOLT_FORWARD(curl, CURLMcode, curl_multi_add_handle, (CURLM* multi, CURL* handle), (multi, handle), CURLM_INTERNAL_ERROR)
QUIZBOLT_FORWARD(curl, CURLMcode, curl_multi_remove_handle, (CURLM* multi, CURL* handle), (multi, handle), CURLM_INTERNAL_ERROR)
QUIZBOLT_FORWARD(curl, CURLMcode, curl_multi_perform, (CURLM* multi, int* running), (multi, running), CURLM_INTERNAL_ERROR)
QUIZBOLT_FORWARD(curl, CURLMcode, curl_multi_timeout, (CURLM* multi, long* milliseconds), (multi, milliseconds), CURLM_INTERNAL_ERROR)
QUIZBOLT_FORWARD(curl, CURLMcode, curl_multi_poll,
                 (CURLM* multi, struct curl_waitfd extra[], unsigned int count, int timeoutMs, int* ready),
                 (multi, extra, count, timeoutMs, ready), CURLM_INTERNAL_ERROR)
QUIZBOLT_FORWARD(curl, CURLMcode, curl_multi_wait,
                 (CURLM* multi, struct curl_waitfd extra[], unsigned int count, int timeoutMs, int* ready),
                 (multi, extra, count, timeoutMs, ready), CURLM_INTERNAL_ERROR)
QUIZBOLT_FORWARD(curl, CURLMcode, curl_multi_wakeup, (CURLM* multi), (multi), CURLM_INTERNAL_ERROR)
QUIZBOLT_FORWARD(curl, CURLMsg*, curl_multi_info_read, (CURLM* multi, int* left), (multi, left), nullptr)
QUIZBOLT_FORWARD(curl, const char*, curl_multi_strerror, (CURLMcode code), (code), "libcurl is not available")
QUIZBOLT_FORWARD(curl, curl_slist*, curl_slist_append, (curl_slist* list, const char* text), (list, text), nullptr)
QUIZBOLT_FORWARD(curl, void, curl_slist_free_all, (curl_slist* list), (list), )

extern "C" CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    va_list args;
    va_start(args, option);
    CURLcode result = ForwardVariadic("curl_easy_setopt", CURLE_FAILED_INIT, handle, option, args);
    va_end(args);
    return result;
}

extern "C" CURLMcode curl_multi_setopt(CURLM* multi, CURLMoption option, ...) {
    va_list args;
    va_start(args, option);
    CURLMcode result = ForwardVariadic("curl_multi_setopt", CURLM_INTERNAL_ERROR, multi, option, args);
    va_end(args);
    return result;
}

extern "C" CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    va_list args;
    va_start(args, info);
    CURLcode result = ForwardVariadic("curl_easy_getinfo", CURLE_FAILED_INIT, handle, info, args);
    va_end(args);
    return result;
}
