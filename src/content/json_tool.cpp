#include "content/json_tool.h"

#include "engine/application.h"
#include "helpers/text_lines.h"

namespace content {

std::optional<std::string> JSONTool::LoadJsonStr(const std::string& /*_path*/) {
    return helpers::ReadTextFile(engine::Application::resourcesPath() + "/JSON/GameCar.json");
}

}  // namespace content
