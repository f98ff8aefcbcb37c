#pragma once
// A loader shows the image an url names: "ui://Package/image" (an image of a loaded package),
// or a built-in resource path ("Icons/i2", "Assets/Resources/Icons/i2.png" alike).
#include <memory>

#include "engine/texture.h"
#include "ui/object.h"

namespace ui {

class Loader : public UIObject {
public:
    const std::string& url() const { return url_; }
    void SetUrl(const std::string& url);
    std::string icon() const override { return url_; }
    void SetIcon(const std::string& url) override { SetUrl(url); }
    // Empty when the url names nothing (a line is logged once per url).
    const std::shared_ptr<engine::Texture>& texture() const { return texture_; }

    Loader* AsLoader() override { return this; }
    const char* typeName() const override { return "loader"; }
    void Draw(DrawContext& context) override;

private:
    std::string url_;
    std::shared_ptr<engine::Texture> texture_;
};

}  // namespace ui
