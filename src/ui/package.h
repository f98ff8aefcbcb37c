#pragma once
// UI packages in our own JSON format. A package is one JSON document:
//
// {
//   "name": "Quizbolt",
//   "images": { "coin": "coin.png" },            // file next to the JSON, or a bundle asset
//   "components": {
//     "MainMenu": {
//       "width": 1080, "height": 1920,
//       "opaque": false,                           // taps on empty parts stop here
//       "controllers": [ { "name": "button", "pages": ["on", "off"], "selected": 0 } ],
//       "transitions": [ { "name": "t0", "autoPlay": false, "times": 1, "keys": [
//           { "target": "coin", "property": "y", "time": 0, "duration": 0.4,
//             "from": 0, "to": -80, "ease": "quadOut" } ] } ],
//                                                  // property: x y alpha scale scaleX scaleY visible
//                                                  // ease: linear quadIn quadOut quadInOut backOut
//       "children": [ <object>, ... ]
//     }
//   }
// }
//
// <object> common fields: "type" (graph, image, text, button, component, progress, list, loader),
// "name", "x", "y", "width", "height", "visible", "alpha", "scale", "touchable",
// "relations": ["size" | "width" | "height" | "center" | "middle" | "right" | "bottom"] (towards
// the parent), "gear": { "controller": "button", "pages": [1] } (shown only on those pages).
//   graph:     "shape" (rect, roundRect, circle), "color" ("#RRGGBB" or "#RRGGBBAA"), "radius",
//              "lineSize", "lineColor", "image" (a package image drawn over it)
//   image:     "image"
//   text:      "text", "fontSize", "color", "align" (left, center, right),
//              "valign" (top, middle, bottom), "bold", "wrap"
//   component, button: "component" (a component of this package to build the child from; its
//              size is the default), "title" (a button's title / a label's "title" child),
//              "icon", "set": { "child.path": { "text": "...", "color": "...", "visible": false } }
//   progress:  "value", "min", "max", "trackColor", "fillColor", "lowColor", "radius",
//              "segments", "gap", "showText", "fontSize", "textColor"
//   list:      "item" (component name), "columns", "lineGap", "columnGap", "numItems"
//   loader:    "url"
//
// A document that does not parse, or a component that names a missing one, gives an error
// line; creating that component yields null. A package whose components would build more
// objects than engine/content_limits.h allows (one component, or all of them once) is refused
// whole when it is added, before anything is built.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/texture.h"
#include "ui/object.h"

namespace engine {
class AssetBundle;
}

namespace ui {

class UIPackage {
public:
    // Built-in resources by path ("UI/Quizbolt" reads UI/Quizbolt.json and the images next to
    // it). A package already added (by its name) is returned as it is. Null + an error line on
    // bad input.
    static UIPackage* AddPackage(const std::string& resourcePath);
    // A bundle holding the JSON document (the asset named like the bundle's file, or the first
    // JSON asset) and its images as assets.
    static UIPackage* AddPackage(const engine::AssetBundle& bundle);
    // Parses a document; images are looked up through imageLoader.
    using ImageLoader = std::function<std::shared_ptr<engine::Texture>(const std::string& file)>;
    static UIPackage* AddPackageFromJson(const std::string& json, const std::string& origin, ImageLoader imageLoader);

    static UIPackage* GetByName(const std::string& name);
    static void RemovePackage(const std::string& name);
    static void RemoveAllPackages();

    // A fresh tree every call; null and an error line when the package or component is missing.
    static std::shared_ptr<UIObject> CreateObject(const std::string& package, const std::string& component);
    // "ui://Package/Component".
    static std::shared_ptr<UIObject> CreateObjectFromURL(const std::string& url);
    // A package image by "ui://Package/image"; null when missing.
    static std::shared_ptr<engine::Texture> GetImageByURL(const std::string& url);

    const std::string& name() const { return name_; }
    std::vector<std::string> componentNames() const;
    bool HasComponent(const std::string& component) const { return components_.count(component) > 0; }
    std::shared_ptr<UIObject> Create(const std::string& component) const;
    std::shared_ptr<engine::Texture> GetImage(const std::string& image) const;

    // The description (JSON) of a component, or null.
    const nlohmann::json* ComponentDesc(const std::string& component) const;

private:
    UIPackage() = default;
    std::string name_;
    std::map<std::string, nlohmann::json> components_;
    std::map<std::string, std::string> imageFiles_;
    mutable std::map<std::string, std::shared_ptr<engine::Texture>> images_;
    ImageLoader imageLoader_;
};

}  // namespace ui
