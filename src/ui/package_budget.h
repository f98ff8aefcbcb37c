#pragma once
// The objects a package's components would build, counted from their documents before any is
// created: each component's children, the components it refers to and its lists' items, as
// the builder would make them. Private to the toolkit.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace ui {

// Empty when creating any one component stays within limits::kUiComponentObjects and creating
// each once within limits::kUiPackageObjects; otherwise the reason, for the error line.
std::string OverObjectBudget(const std::map<std::string, nlohmann::json>& components);

}  // namespace ui
