/*
 * Wraps a shared WebRequest in an object that sends it on construction and answers queries by
 * forwarding to it. The public constructors differ only in the request they build, then delegate
 * to the one that sends. Dispose drops the request, after which the accessors report a finished,
 * empty result.
 */
#include "engine/web.h"

namespace engine {
namespace {

// Lets error() and text() return a reference when there is no request left.
const std::string kEmpty;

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

WWW::WWW(const std::string& url) : WWW(url, WebRequest::Get(url)) {}

WWW::WWW(const std::string& url, const WebForm& form) : WWW(url, WebRequest::PostForm(url, form)) {}

WWW::WWW(const std::string& url, std::string body, const std::map<std::string, std::string>& headers)
    : WWW(url, RawPost(url, std::move(body), headers)) {}

WWW::~WWW() = default;

bool WWW::isDone() const { return !request_ || request_->isDone(); }
const std::string& WWW::error() const { return request_ ? request_->error() : kEmpty; }
const std::string& WWW::text() const { return request_ ? request_->text() : kEmpty; }
std::vector<unsigned char> WWW::bytes() const { return request_ ? request_->bytes() : std::vector<unsigned char>(); }
std::size_t WWW::bytesDownloaded() const { return request_ ? request_->downloadedBytes() : 0; }
float WWW::progress() const { return request_ ? request_->downloadProgress() : 1.0f; }
std::shared_ptr<AssetBundle> WWW::assetBundle() { return request_ ? request_->assetBundle() : nullptr; }

void WWW::Dispose() {
    // Aborted explicitly, since another holder of the shared pointer could keep the request alive
    // after the reset.
    if (request_) request_->Abort();
    request_.reset();
}

// After Dispose a routine waiting on this object goes on at the next frame.
WWW::operator Wait() const { return request_ ? request_->Send() : Wait::NextFrame(); }

}  // namespace engine
