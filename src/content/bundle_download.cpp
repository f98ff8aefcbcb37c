#include "content/bundle_download.h"

#include "content/build_path.h"
#include "content/digest.h"
#include "content/hot_update_lists.h"
#include "content/safe_path.h"
#include "engine/log.h"
#include "engine/web.h"

namespace content {

engine::Routine DownloadBundle(std::string bundleName, std::string expectedMd5, bool* saved,
                               std::string successLine) {
    if (saved) *saved = false;
    if (!StaysInsideFolder(bundleName)) {
        engine::Log::Error("bundle name refused, it would be saved outside the resource folder: " + bundleName);
        co_return;
    }
    auto request = engine::WebRequest::Get(BuildPath::_Instance().FileNetFolder() + bundleName);
    co_await request->Send();
    if (request->result() != engine::WebResult::Success) {
        engine::Log::Error("资源名不存在：" + request->error());
        co_return;
    }
    const std::string& body = request->text();
    if (!expectedMd5.empty()) {
        std::string got = HexDigest(DigestKind::MD5, body.data(), body.size());
        if (!SameHexDigest(got, expectedMd5)) {
            engine::Log::Error("bundle " + bundleName + " arrived with MD5 " + got + " instead of " + expectedMd5 +
                               "; not saved");
            co_return;
        }
    }
    if (!successLine.empty()) engine::Log::Info(successLine + bundleName);
    bool ok = HotUpdateLists::SaveBundle(bundleName, request->bytes());
    if (saved) *saved = ok;
}

}  // namespace content
