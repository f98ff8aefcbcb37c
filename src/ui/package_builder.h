#pragma once
// Builds object trees from a package's component documents (the format is described in
// ui/package.h). Private to the toolkit.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/package.h"

namespace ui {

class PackageBuilder {
public:
    explicit PackageBuilder(const UIPackage& package) : package_(package) {}
    // Null and an error line when the component (or one it refers to) is missing or malformed.
    std::shared_ptr<UIObject> Build(const std::string& component);

private:
    std::shared_ptr<UIObject> BuildComponent(const std::string& component, bool asButton, bool top);
    std::shared_ptr<UIObject> BuildChild(const nlohmann::json& desc);
    void Fill(UIComponent& target, const nlohmann::json& desc);
    void ApplyCommon(UIObject& object, const nlohmann::json& desc);
    void ApplyOverrides(UIComponent& target, const nlohmann::json& set);
    void WarnUnknownFields(const nlohmann::json& desc, const std::string& type) const;
    [[noreturn]] void Fail(const std::string& reason);

    const UIPackage& package_;
    std::string building_;
};

}  // namespace ui
