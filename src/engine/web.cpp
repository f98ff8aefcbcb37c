/*
 * Fetches http, https and local file URLs for the current world, with one curl multi handle per
 * world and no thread of its own. Send either fails at once, queues a file path or puts a handle
 * on curl. The waiting functions move bytes into Receive, but an ended transfer is only picked up
 * by PollAll, which also reads the queued files. Every outcome goes through Complete, which takes
 * the request off curl first, then sets the result, then runs the callback. Requests must be held
 * by shared_ptr, since completion holds a reference to them while callbacks run.
 */
#include "engine/web.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/bundle.h"
#include "engine/file_fault.h"
#include "engine/file_worker.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/strings.h"
#include "engine/world.h"

namespace fs = std::filesystem;

namespace engine {

// Curl's side of one network request. It lives on the heap because curl keeps pointers to it and
// to errorText, so it must stay in place until Detach has freed the easy handle.
struct WebRequest::Transfer {
    WebRequest* owner = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    std::string reason;  // of the last status line
    // These flags record why one of our callbacks stopped the transfer. Curl itself reports only a
    // write error or an aborted callback, so Finish needs them to name the cause.
    bool tooLarge = false;
    bool refused = false;  // by the body sink
    bool tooSlow = false;
    // The rate window: opened by the first byte of the answer, checked and reopened each time
    // it has lasted its length.
    std::size_t minBytesPerSecond = 0;
    // Copied from the settings at the start, so a later change does not affect a running transfer.
    // Zero here or in the minimum turns the check off.
    long windowSeconds = 0;
    bool begun = false;
    std::chrono::steady_clock::time_point windowStart;
    curl_off_t windowBytes = 0;

    // Takes the total received so far and returns true to end the transfer. With a minimum of 1000
    // bytes per second and a 10 s window opened at 5000 bytes, the first call after 10 s needs a
    // total of 15000; 14999 is too slow.
    bool TooSlow(curl_off_t bytes) {
        if (owner->paused_) {  // held back by us: the window opens again when the bytes flow
            begun = false;
            return false;
        }
        if (bytes <= 0 || windowSeconds <= 0 || minBytesPerSecond == 0) return false;  // silence is the stall time-out's
        auto now = std::chrono::steady_clock::now();
        if (!begun || now - windowStart < std::chrono::seconds(windowSeconds)) {
            if (!begun) windowStart = now, windowBytes = bytes, begun = true;
            return false;
        }
        if (static_cast<std::size_t>(bytes - windowBytes) < minBytesPerSecond * static_cast<std::size_t>(windowSeconds))
            return tooSlow = true;
        // Each window is judged alone, so a fast start cannot make up for a slow stretch later.
        windowStart = now;
        windowBytes = bytes;
        return false;
    }
};

// The started requests of one world that are not done yet, and its web settings; main thread
// only. It goes with the world, taking unfinished transfers off the network: their owners,
// gone or going too, never see them complete.
struct WebPoller {
    // Null until the first network request. Code that uses it directly first checks that network
    // is not empty, which implies it was made.
    CURLM* multi = nullptr;
    std::vector<WebRequest*> network;  // on curl; a request takes itself out when it completes or dies
    // Weak, so dropping the last reference to a request cancels its queued read.
    std::vector<std::pair<std::weak_ptr<WebRequest>, std::string>> files;  // read by the next poll
    std::vector<std::weak_ptr<WebRequest>> heldFiles;  // file reads held back by Pause
    WebSettings settings;

    static WebPoller& Get() { return World::Current().Owned<WebPoller>(); }
    CURLM* Multi() {
        if (!multi) {
            static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);  // once per process
            (void)initialised;
            // If this fails, multi stays null, curl refuses the request in Start, and the next
            // request tries again.
            multi = curl_multi_init();
            if (multi) {
                curl_multi_setopt(multi, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
                // As many requests on one HTTP/2 connection as the server allows: past curl's own
                // cap of 100 it opened another connection, whose handshakes cost more round trips
                // than waiting.
                curl_multi_setopt(multi, CURLMOPT_MAX_CONCURRENT_STREAMS, 1000L);
            }
        }
        return multi;
    }
    ~WebPoller() {
        // Works on a copy because Detach erases from network. It comes before the cleanup because
        // easy handles have to leave the multi handle first, and it clears each poller_, so a
        // request that outlives the world does not reach back here.
        for (WebRequest* request : std::vector<WebRequest*>(network)) request->Detach();
        if (multi) curl_multi_cleanup(multi);
    }
};

namespace {

// Without a free file handle no socket or file can be opened, which libcurl reports as a failed
// connection, lookup or start: the server is not at fault then, and the text says so.
std::string WithoutHandles(std::string detail) {
    return OutOfFileHandles() ? FileFault(EMFILE) + " (" + detail + ")" : detail;
}

std::string LowerPrefix(const std::string& s, std::size_t n) { return AsciiLower(std::string_view(s).substr(0, n)); }

// The file a URL names, or nothing when it is not a file URL or bare path. Sets error when it
// is a file URL that cannot name a local file.
std::optional<std::string> LocalPath(const std::string& url, std::string& error) {
    std::string rest;
    if (url.starts_with("/")) rest = url;
    else if (LowerPrefix(url, 7) == "file://") rest = url.substr(7);
    else return std::nullopt;
    if (LowerPrefix(rest, 10) == "localhost/") rest = rest.substr(9);
    if (!rest.starts_with("/")) {
        error = "file URL with a host cannot be read: " + url;
        // An empty path rather than nothing, so that Start reports this error and not an
        // unsupported URL.
        return std::string();
    }
    // Folds leading slashes into one: in "///data/a" the first other character is at 3, and the
    // text from 2 on is "/data/a". The check above guarantees at least one slash, so first - 1
    // cannot wrap.
    auto first = rest.find_first_not_of('/');
    return first == std::string::npos ? std::string("/") : rest.substr(first - 1);
}

bool IsNetworkUrl(const std::string& url) {
    return LowerPrefix(url, 7) == "http://" || LowerPrefix(url, 8) == "https://";
}

// Works byte by byte, so a UTF-8 character becomes several escapes, and a space becomes %20 rather
// than a plus: "a b&" gives "a%20b%26". The unsigned char keeps isalnum and the hex index in range
// for bytes above 127.
std::string FormEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string TooLarge() {
    return "response larger than " + std::to_string(WebRequest::settings().maxResponseBytes) + " bytes";
}

std::string TooSlowText() {
    const WebSettings& s = WebRequest::settings();
    return "transfer slower than " + std::to_string(s.minBytesPerSecond) + " bytes per second over " +
           std::to_string(s.rateWindowSeconds) + " s";
}

constexpr const char* kNotStored = "the answer could not be stored";

std::string BundleName(const std::string& url) {
    auto slash = url.find_last_of('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

}  // namespace

// Belongs to the current world, so changes end with it. Most values are read when a request
// starts; the size limit is read again for each piece received.
WebSettings& WebRequest::settings() { return WebPoller::Get().settings; }

std::size_t WebRequest::activeCount() {
    auto& p = WebPoller::Get();
    // Entries of dropped requests stay in the list until the next poll, so they are left out here.
    std::size_t files = static_cast<std::size_t>(
        std::count_if(p.files.begin(), p.files.end(), [](auto& f) { return !f.first.expired(); }));
    return p.network.size() + files;
}

// Lets curl move what is ready. A transfer that ends hands its connection to a queued one,
// which curl starts on its next call (a timer of zero), so it is called again while that holds.
static void MoveReady(WebPoller& p, FileWorker* worker) {
    // Bounded, so that a run of zero timers cannot hold up the frame; what is left goes on at the
    // next call.
    for (int round = 0; round < 4; ++round) {
        int running = 0;
        curl_multi_perform(p.multi, &running);
        long next = -1;
        if (curl_multi_timeout(p.multi, &next) != CURLM_OK || next != 0) break;
    }
    if (worker) worker->WakeForPosted();  // for what the sinks handed over
}

// Sleeps until a transfer or the file worker has something to do, or the time is up. It completes
// no request: that is left to PollAll.
void WebRequest::WaitForActivity(int milliseconds) {
    auto& p = WebPoller::Get();
    FileWorker* worker = World::Current().Existing<FileWorker>();
    if (worker) worker->WakeForPosted();
    const bool filesBusy = worker && worker->busy() > 0;
    // Queued file reads need the next poll and nothing else, so waiting would only delay them.
    if ((p.network.empty() && !filesBusy) || !p.files.empty() || milliseconds <= 0) return;
    curl_waitfd ready{};
    ready.fd = filesBusy ? worker->readyFd() : -1;
    ready.events = CURL_WAIT_POLLIN;
    // With nothing on curl the multi handle may not exist yet, so the worker's descriptor is
    // polled directly. The check above ensures that the worker is busy here, so the descriptor is
    // set.
    if (p.network.empty()) {
        pollfd one{ready.fd, POLLIN, 0};
        ::poll(&one, 1, milliseconds);
        return;
    }
    int events = 0;
    curl_multi_poll(p.multi, filesBusy ? &ready : nullptr, filesBusy ? 1 : 0, milliseconds, &events);
    // What woke the wait moves now: a connection whose answer just ended takes its next
    // request before the frame runs, not after it.
    MoveReady(p, worker);
}

// Keeps transfers moving for the whole time given. Body sinks may run from here, but completion
// callbacks do not: ended transfers wait inside curl for PollAll.
void WebRequest::MoveTransfers(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                               std::chrono::duration<double>(seconds));
    auto& p = WebPoller::Get();
    FileWorker* worker = World::Current().Existing<FileWorker>();
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        // Rounded up, because a remaining 0.4 ms cut to 0 would make the loop spin without
        // sleeping.
        const int left = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
        if (p.network.empty()) {
            std::this_thread::sleep_until(until);
            return;
        }
        int events = 0;
        curl_multi_poll(p.multi, nullptr, 0, left, &events);
        MoveReady(p, worker);
    }
}

std::shared_ptr<WebRequest> WebRequest::Make(const std::string& url, std::string method) {
    std::shared_ptr<WebRequest> r(new WebRequest());
    r->url_ = url;
    r->method_ = std::move(method);
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) { return Make(url, "GET"); }

std::shared_ptr<WebRequest> WebRequest::GetAssetBundle(const std::string& url) {
    auto r = Make(url, "GET");
    r->wantsBundle_ = true;
    return r;
}

std::shared_ptr<WebRequest> WebRequest::PostForm(const std::string& url, const WebForm& form) {
    auto r = Make(url, "POST");
    for (auto& [key, value] : form) {
        // Every pair adds at least its "=", so the body is empty only before the first pair, even
        // when a key and its value are empty.
        if (!r->requestBody_.empty()) r->requestBody_ += '&';
        r->requestBody_ += FormEncode(key) + "=" + FormEncode(value);
    }
    r->headers_["Content-Type"] = "application/x-www-form-urlencoded";
    return r;
}

std::shared_ptr<WebRequest> WebRequest::PostRaw(const std::string& url, std::string body,
                                                const std::string& contentType) {
    auto r = Make(url, "POST");
    r->requestBody_ = std::move(body);
    // Without a content type of its own, curl sends a POST as application/x-www-form-urlencoded.
    if (!contentType.empty()) r->headers_["Content-Type"] = contentType;
    return r;
}

// Dropping the last reference cancels the request without running its callback.
WebRequest::~WebRequest() { Detach(); }

void WebRequest::StreamTo(BodySink sink) {
    if (started_) {
        Log::Warning("body sink set after the request to " + url_ + " was sent; ignored");
        return;
    }
    sink_ = std::move(sink);
}

// Takes body bytes from curl and from streamed files; false ends the transfer or read. The limit
// is checked before the sink sees anything: with a limit of 1000 and 900 received, a piece of 100
// passes and one of 101 is refused whole. Curl has already unpacked compressed answers, so this
// limits the unpacked size.
bool WebRequest::Receive(const char* data, std::size_t size) {
    if (received_ + size > settings().maxResponseBytes) {
        if (transfer_) transfer_->tooLarge = true;
        return false;
    }
    if (sink_) {
        if (!sink_(data, size)) {
            if (transfer_) transfer_->refused = true;
            return false;
        }
    } else {
        body_.append(data, size);
    }
    received_ += size;
    return true;
}

void WebRequest::SetHeader(const std::string& name, const std::string& value) {
    if (started_) {
        Log::Warning("header " + name + " set after the request to " + url_ + " was sent; ignored");
        return;
    }
    headers_[name] = value;
}

Wait WebRequest::Send() {
    auto self = shared_from_this();  // a completion callback run from here may drop the last outside reference
    // A second call sends nothing again; it just returns another wait for the same request.
    if (!started_) {
        started_ = true;
        Start();
    }
    // The wait holds no reference, so it does not keep the request alive; it ends when the request
    // is dropped as well as when it is done.
    std::weak_ptr<WebRequest> weak = self;
    return Wait::Until([weak] {
        auto r = weak.lock();
        return !r || r->isDone();
    });
}

// May complete the request before returning, for example on a bad URL, so the callback can run
// inside Send.
void WebRequest::Start() {
    auto& p = WebPoller::Get();
    std::string error;
    if (auto path = LocalPath(url_, error)) {
        if (!error.empty()) Complete(WebResult::ConnectionError, 0, error);
        else if (method_ != "GET") Complete(WebResult::ConnectionError, 0, "only GET can read a file: " + url_);
        else p.files.emplace_back(weak_from_this(), *path);
        return;
    }
    if (!IsNetworkUrl(url_)) {
        Complete(WebResult::ConnectionError, 0, "unsupported URL: " + url_);
        return;
    }
    const WebSettings& s = p.settings;
    CURLM* multi = p.Multi();  // initialises curl before the first handle
    const long connections = s.connections();
    // Set again for every request, so that changed settings take effect; they apply to the whole
    // multi handle, not just to this request.
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, connections);
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, std::max(connections, 16L));
    transfer_ = std::make_unique<Transfer>();
    transfer_->owner = this;
    CURL* easy = transfer_->easy = curl_easy_init();
    if (!easy) {
        Complete(WebResult::ConnectionError, 0, WithoutHandles("no memory for a web request"));
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    // How PollAll finds the request that belongs to a finished handle.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    // Keeps curl from using signals for its time-outs, which do not mix with threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer_->errorText);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have their own list; both are limited so that an answer cannot lead to another
    // scheme.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, s.connectTimeoutSeconds);
    // Less than 1 byte per second for stallSeconds counts as a stall. A transfer that trickles on
    // is left to the rate window.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, s.stallSeconds);
    // Stops an answer whose announced length is too large; Receive covers those that announce
    // none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    // Over TLS the first answer tells whether the server multiplexes; until then the others
    // wait for it rather than open connections of their own.
    if (LowerPrefix(url_, 8) == "https://") curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quizbolt/" QUIZBOLT_VERSION);
    if (!s.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, s.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // The plus turns the lambda into a plain function pointer, which a variadic call like
    // curl_easy_setopt needs.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        size_t n = size * count;
        return static_cast<WebRequest*>(user)->Receive(data, n) ? n : 0;  // 0 ends the transfer
    });
    transfer_->minBytesPerSecond = s.minBytesPerSecond;
    transfer_->windowSeconds = s.rateWindowSeconds;
    // Curl leaves the progress callback uncalled by default, and the rate check depends on it.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer_.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION,
                     +[](void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) -> int {
                         return static_cast<Transfer*>(user)->TooSlow(received) ? 1 : 0;
                     });
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer_.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        std::string line(data, size * count);
        auto* t = static_cast<Transfer*>(user);
        if (line.starts_with("HTTP/")) {
            // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, giving status 404 and reason
            // "Not Found". HTTP/2 sends no reason, which leaves it empty.
            auto code = line.find(' ');
            auto reason = code == std::string::npos ? code : line.find(' ', code + 1);
            t->reason = reason == std::string::npos ? "" : line.substr(reason + 1);
            while (!t->reason.empty() && std::isspace(static_cast<unsigned char>(t->reason.back())))
                t->reason.pop_back();
            // Each answer of a redirect chain starts its own headers.
            t->owner->status_ = code == std::string::npos ? 0 : std::atol(line.c_str() + code + 1);
            t->owner->responseHeaders_.clear();
        } else if (auto colon = line.find(':'); colon != std::string::npos && t->owner->responseHeaders_.size() < 64) {
            std::string value = line.substr(colon + 1);
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
            std::size_t first = value.find_first_not_of(" \t");
            // Stored in lower case, as responseHeader looks names up. A repeated header keeps its
            // last value.
            t->owner->responseHeaders_[AsciiLower(std::string_view(line).substr(0, colon))] =
                first == std::string::npos ? std::string() : value.substr(first);
        }
        return size * count;
    });
    if (method_ == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Curl does not copy the body, so requestBody_ must not change until Detach. The explicit
        // size lets it contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody_.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
    }
    for (auto& [name, value] : headers_) {
        std::string line = value.empty() ? name + ";" : name + ": " + value;  // "Name;" sends it empty
        transfer_->headers = curl_slist_append(transfer_->headers, line.c_str());
    }
    // No 100-continue round trip before larger bodies.
    if (!headers_.count("Expect")) transfer_->headers = curl_slist_append(transfer_->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer_->headers);
    // Set before adding, since Detach needs it to take the handle off curl and this request off
    // the list.
    poller_ = &p;
    CURLMcode added = curl_multi_add_handle(multi, easy);
    if (added != CURLM_OK) {
        Complete(WebResult::ConnectionError, 0,
                 WithoutHandles(std::string("web request not started: ") + curl_multi_strerror(added)));
        return;
    }
    p.network.push_back(this);
}

// Without a sink the file is read in one go; with one it goes out in pieces, so that Pause can
// hold it back.
void WebRequest::ReadFile(const std::string& path) {
    readFrom_ = path;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        Complete(WebResult::ConnectionError, 0, "cannot read " + path + ": it is a folder");
        return;
    }
    auto size = fs::file_size(path, ec);
    if (ec) {
        Complete(WebResult::ConnectionError, 0, "cannot read " + path + ": " + ec.message());
        return;
    }
    // Checked before the buffer is allocated, and needed because the read in one go does not pass
    // through Receive.
    if (size > settings().maxResponseBytes) {
        Complete(WebResult::ConnectionError, 0, TooLarge());
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Complete(WebResult::ConnectionError, 0, WithoutHandles("cannot read " + path));
        return;
    }
    if (!sink_) {
        body_.resize(size);
        // Also fails when the file has become shorter since it was measured; the partly filled
        // body is then dropped.
        if (!in.read(body_.data(), static_cast<std::streamsize>(size))) {
            body_.clear();
            Complete(WebResult::ConnectionError, 0, "cannot read " + path);
            return;
        }
        received_ = body_.size();
        // A file has no status, so it reports 200 like a successful web answer.
        Complete(WebResult::Success, 200, "");
        return;
    }
    reading_ = std::make_unique<std::ifstream>(std::move(in));
    ContinueReading();
}

void WebRequest::ContinueReading() {
    std::ifstream& in = *reading_;
    char chunk[64 * 1024];
    // The sink may call Pause during Receive, so the flag is checked before each piece.
    while (in && !paused_) {
        // The last read usually falls short and sets the fail state, yet gcount still tells what
        // arrived: 150000 bytes come as 65536, 65536 and 18928.
        in.read(chunk, sizeof chunk);
        auto got = static_cast<std::size_t>(in.gcount());
        if (got > 0 && !Receive(chunk, got)) {
            reading_.reset();
            Complete(WebResult::ConnectionError, 0, kNotStored);
            return;
        }
    }
    // A pause that comes once the end has been reached holds nothing back, and the request
    // completes below.
    if (paused_ && !in.eof() && !in.bad()) {
        WebPoller::Get().heldFiles.push_back(weak_from_this());
        return;
    }
    const bool bad = in.bad();
    reading_.reset();
    if (bad) {
        Complete(WebResult::ConnectionError, 0, "cannot read " + readFrom_);
        return;
    }
    Complete(WebResult::Success, 200, "");
}

// Turns curl's result into ours. The flags set by our callbacks are tested before the general
// error, which would otherwise hide the cause behind curl's own text.
void WebRequest::Finish(int curlCode) {
    auto rc = static_cast<CURLcode>(curlCode);
    long code = 0;
    curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &code);
    // To curl an answer of 404 is a successful transfer, so the status is judged here. The body is
    // kept, so an error page can still be read.
    if (rc == CURLE_OK && code >= 400) {
        std::string reason = transfer_->reason;
        Complete(WebResult::ProtocolError, code, "HTTP " + std::to_string(code) + (reason.empty() ? "" : " " + reason));
    } else if (rc == CURLE_OK) {
        Complete(WebResult::Success, code, "");
    } else if (transfer_->tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        body_.clear();
        Complete(WebResult::ConnectionError, code, TooLarge());
    } else if (transfer_->tooSlow) {
        Complete(WebResult::ConnectionError, code, TooSlowText());
    } else if (transfer_->refused) {
        Complete(WebResult::ConnectionError, code, kNotStored);
    } else {
        std::string detail = transfer_->errorText[0] ? transfer_->errorText : curl_easy_strerror(rc);
        long osErrno = 0;
        curl_easy_getinfo(transfer_->easy, CURLINFO_OS_ERRNO, &osErrno);
        // The error saved with the transfer still shows the shortage when handles have been freed
        // since; WithoutHandles looks only at the present state.
        if (osErrno == EMFILE || osErrno == ENFILE) detail = FileFault(EMFILE) + " (" + detail + ")";
        else detail = WithoutHandles(detail);
        Complete(WebResult::ConnectionError, code, detail);
    }
}

// Can be called repeatedly. The handle leaves the multi handle, then is freed, and only then go
// the headers and the Transfer it points to.
void WebRequest::Detach() {
    if (!transfer_) return;
    if (transfer_->easy) {
        if (poller_ && poller_->multi) curl_multi_remove_handle(poller_->multi, transfer_->easy);
        curl_easy_cleanup(transfer_->easy);
    }
    curl_slist_free_all(transfer_->headers);
    transfer_.reset();
    if (poller_) std::erase(poller_->network, this);
    poller_ = nullptr;
}

// Only the first call sets a result. The caller must hold a reference, because the callback may
// drop all others.
void WebRequest::Complete(WebResult result, long code, std::string error) {
    Detach();
    if (isDone()) return;
    result_ = result;
    code_ = code;
    error_ = std::move(error);
    // Opened before the callback runs, so its scenes can already be loaded from there.
    if (wantsBundle_ && result_ == WebResult::Success) assetBundle();
    if (onComplete_) {
        // Moved out, so that it runs only once and whatever it captured, perhaps this request
        // itself, is released afterwards.
        auto callback = std::move(onComplete_);
        callback(*this);
    }
}

void WebRequest::Pause() {
    if (paused_ || isDone()) return;
    paused_ = true;
    if (transfer_ && transfer_->easy) curl_easy_pause(transfer_->easy, CURLPAUSE_RECV);
}

void WebRequest::Resume() {
    if (!paused_) return;
    // Cleared before curl is called, because curl may deliver held bytes inside that call and the
    // sink may pause again. A held file goes on at the next poll.
    paused_ = false;
    auto self = shared_from_this();  // the bytes let through may complete it
    if (transfer_ && transfer_->easy) curl_easy_pause(transfer_->easy, CURLPAUSE_CONT);
}

void WebRequest::Abort() {
    auto self = shared_from_this();  // as in Send
    // Does nothing before Send. A queued file read stays in the list, and PollAll skips it because
    // the request is done.
    if (!isDone() && started_) Complete(WebResult::ConnectionError, code_, "aborted");
}

void WebRequest::OnComplete(std::function<void(WebRequest&)> callback) {
    // Runs at once when the request is already done, so the callback may be set before or after
    // Send. Until then a new callback replaces the old one.
    if (isDone()) callback(*this);
    else onComplete_ = std::move(callback);
}

std::string WebRequest::responseHeader(const std::string& name) const {
    auto it = responseHeaders_.find(AsciiLower(name));
    return it == responseHeaders_.end() ? std::string() : it->second;
}

float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    curl_off_t length = -1;
    if (transfer_ && transfer_->easy) curl_easy_getinfo(transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // Curl gives -1 while the length is unknown, and a file read has no transfer, so both show 0
    // until done.
    if (length <= 0) return 0.0f;
    // received_ counts unpacked bytes but the length may be that of the compressed answer: 2500 of
    // 1000 is cut to 1.
    return std::min(1.0f, static_cast<float>(static_cast<double>(received_) / static_cast<double>(length)));
}

std::shared_ptr<AssetBundle> WebRequest::assetBundle() {
    if (result_ != WebResult::Success) return nullptr;
    if (!bundleRead_) {
        // Set before the attempt, so that a failed one is not repeated: later calls just return
        // null.
        bundleRead_ = true;
        if (!readFrom_.empty() && !AssetBundle::FilePasses(readFrom_, body_)) return nullptr;
        bundle_ = AssetBundle::LoadFromMemory(bytes(), BundleName(url_));
        // Its scenes can be loaded while it is, as a downloaded scene bundle's are.
        if (bundle_ && World::Exists() && !bundle_->GetAllScenePaths().empty())
            World::Current().scenes().AddSceneBundle(bundle_);
    }
    return bundle_;
}

void WebRequest::PollAll() {
    auto& p = WebPoller::Get();
    // Taken out first, because callbacks run below may send new file requests; those are read by
    // the next poll.
    auto files = std::move(p.files);
    p.files.clear();
    for (auto& [weak, path] : files)
        if (auto r = weak.lock(); r && !r->isDone()) r->ReadFile(path);
    // Also holds reads paused by the loop above; those still paused go back on the list.
    auto held = std::move(p.heldFiles);
    p.heldFiles.clear();
    for (auto& weak : held) {
        auto r = weak.lock();
        if (!r || r->isDone() || !r->reading_) continue;
        if (r->paused_) p.heldFiles.push_back(weak);
        else r->ContinueReading();
    }
    if (p.network.empty()) return;
    int running = 0;
    curl_multi_perform(p.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(p.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Read before Finish, since the message is no longer valid once its handle has been
        // removed from curl.
        CURLcode rc = msg->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
        // Held while it completes: a completion callback may drop the last outside reference.
        auto request = reinterpret_cast<WebRequest*>(owner)->shared_from_this();
        request->Finish(rc);
    }
}

}  // namespace engine
