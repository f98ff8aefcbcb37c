/*
 * Answers version and platform questions straight from the application object, with the platform's
 * text form taken from the shared path helper.
 */
#include "helpers/build_path.h"
#include "frame/util.h"

namespace frame {

std::string Util::Version() { return engine::Application::version(); }

engine::RuntimePlatform Util::GetPlatform() { return engine::Application::platform(); }

std::string Util::GetPlatformString() { return helpers::PlatformWord(engine::Application::platform()); }

}  // namespace frame
