/*
 * Gives one awaitable face to two kinds of load: a plain web request, or a load through the bundle
 * cache. A constructor fills either request_ or cache_, and the getters that know both ask cache_
 * first. After Dispose request_ is empty while cache_ stays, marked done, so a disposed object
 * reads as finished either way.
 */
#include "engine/web.h"
#include "engine/web_cache_load.h"

namespace engine {
namespace {

const std::string kEmpty;

// The headers go on here because the constructor that takes this request sends it at once, and
// they must be set before Send.
std::shared_ptr<WebRequest> RawPost(const std::string& url, std::string body,
                                    const std::map<std::string, std::string>& headers) {
    auto request = WebRequest::PostRaw(url, std::move(body), "");
    for (auto& [name, value] : headers) request->SetHeader(name, value);
    return request;
}

}  // namespace

WWW::WWW(std::string url, std::shared_ptr<WebRequest> request) : url_(std::move(url)), request_(std::move(request)) {
    request_->Send();
}

WWW::WWW(std::string url, std::shared_ptr<CacheLoad> load) : url_(std::move(url)), cache_(std::move(load)) {}

WWW::WWW(const std::string& url) : WWW(url, WebRequest::Get(url)) {}

WWW::WWW(const std::string& url, const WebForm& form) : WWW(url, WebRequest::PostForm(url, form)) {}

WWW::WWW(const std::string& url, std::string body, const std::map<std::string, std::string>& headers)
    : WWW(url, RawPost(url, std::move(body), headers)) {}

WWW::~WWW() = default;

bool WWW::isDone() const {
    if (cache_) return cache_->done;
    return !request_ || request_->isDone();
}

const std::string& WWW::error() const {
    if (cache_) return cache_->error;
    return request_ ? request_->error() : kEmpty;
}

const std::string& WWW::text() const { return request_ ? request_->text() : kEmpty; }
std::vector<unsigned char> WWW::bytes() const { return request_ ? request_->bytes() : std::vector<unsigned char>(); }

std::size_t WWW::bytesDownloaded() const {
    if (cache_) return cache_->request ? cache_->request->downloadedBytes() : cache_->bytes;
    return request_ ? request_->downloadedBytes() : 0;
}

float WWW::progress() const {
    // A cache load reads 0 while the file worker searches the disk, then follows the download; a
    // cached copy goes straight from 0 to 1.
    if (cache_) return cache_->done ? 1.0f : cache_->request ? cache_->request->downloadProgress() : 0.0f;
    return request_ ? request_->downloadProgress() : 1.0f;
}

std::shared_ptr<AssetBundle> WWW::assetBundle() {
    if (cache_) return cache_->bundle;
    return request_ ? request_->assetBundle() : nullptr;
}

void WWW::Dispose() {
    if (cache_) {
        if (cache_->request) cache_->request->Abort();
        cache_->request.reset();
        cache_->bundle.reset();
        cache_->error.clear();
        // disposed makes completions still coming from the file worker drop their results; done
        // releases a routine already waiting.
        cache_->disposed = cache_->done = true;
    }
    if (request_) request_->Abort();
    request_.reset();
}

WWW::operator Wait() const {
    // The condition shares ownership of the load, so the wait stays valid after the WWW is gone.
    if (cache_) return Wait::Until([load = cache_] { return load->done; });
    return request_ ? request_->Send() : Wait::NextFrame();
}

}  // namespace engine
