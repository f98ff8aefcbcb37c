/*
 * Supplies the text that GetData parses, from one fixed path under the resources folder.
 */
#include "content/json_tool.h"

#include "content/text_lines.h"
#include "engine/application.h"

namespace content {

std::optional<std::string> JSONTool::LoadJsonStr(const std::string& /*_path*/) {
    return ReadTextFile(engine::Application::resourcesPath() + "/JSON/GameCar.json");
}

}  // namespace content
