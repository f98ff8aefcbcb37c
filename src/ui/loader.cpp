/*
 * Turns a URL into a texture when SetUrl changes it, and draws that texture over the loader's
 * whole rectangle.
 */
#include "ui/loader.h"

#include <filesystem>

#include "engine/log.h"
#include "engine/resources.h"
#include "ui/package.h"

namespace ui {
namespace {

std::shared_ptr<engine::Texture> Resolve(const std::string& url) {
    if (url.rfind("ui://", 0) == 0) return UIPackage::GetImageByURL(url);
    // "Assets/Resources/Icons/i2.png" and "Icons/i2" name the same built-in resource.
    std::string path = url;
    const std::string prefix = "Assets/Resources/";
    if (path.rfind(prefix, 0) == 0) path = path.substr(prefix.size());
    std::filesystem::path p(path);
    // Only the last extension goes: "Icons/i2.png" becomes "Icons/i2", and "Icons/v1.2" becomes
    // "Icons/v1".
    if (p.has_extension()) path = (p.parent_path() / p.stem()).string();
    if (auto t = engine::Resources::LoadTexture(path)) return t;
    std::error_code ec;
    // The fallback tests the URL as given, not the shortened path; the error_code overload reports
    // a failure without throwing.
    if (std::filesystem::is_regular_file(url, ec)) return engine::Texture::FromFile(url);
    return nullptr;
}

}  // namespace

void Loader::SetUrl(const std::string& url) {
    // A URL that found nothing is not tried again until a different one has been set.
    if (url == url_) return;
    url_ = url;
    texture_ = url.empty() ? nullptr : Resolve(url);
    if (!url.empty() && !texture_) engine::Log::Warning("loader \"" + name() + "\": nothing at " + url);
}

void Loader::Draw(DrawContext& context) {
    if (!texture_) return;
    context.canvas.DrawImage(*texture_, context.ToScreen(0, 0, width(), height()), context.alpha);
}

}  // namespace ui
