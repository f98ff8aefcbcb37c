#include "services/general/utils.h"

#include <filesystem>

#include "content/atomic_file.h"
#include "engine/application.h"
#include "engine/engine_ui.h"
#include "engine/log.h"
#include "frame/util.h"
#include "helpers/digest.h"
#include "helpers/safe_path.h"

namespace services {

bool Utils::addButtonEvent(engine::GameObject* btnObj, Callback callback) {
    auto* button = frame::Util::GetComponent<engine::Button>(btnObj);
    if (!button) return false;
    button->onClick.AddListener([callback = std::move(callback)] {
        if (callback) callback();
    });
    return true;
}

std::string Utils::GetMD5FromFile(const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return "";
    std::string error;
    auto digest = helpers::FileDigest(helpers::DigestKind::MD5, file, error);
    if (!digest) {
        engine::Log::Error(error);
        return "";
    }
    return MD5Utils::GetMd5(*digest);
}

std::string Utils::CreateMd5(const std::string& value) {
    std::string ascii;
    ascii.reserve(value.size());
    for (unsigned char c : value) {
        if (c < 0x80) ascii += static_cast<char>(c);
        else if ((c & 0xC0) != 0x80) ascii += '?';  // one mark for each character, not each byte
    }
    return helpers::HexText(helpers::RawDigest(helpers::DigestKind::MD5, ascii.data(), ascii.size()), true);
}

void Utils::Vibrate() { engine::Application::Vibrate(); }

bool Utils::SaveBytes(const std::string& fileFullName, const Bytes& data) {
    std::string error;
    if (!content::SaveFileMakingFolders(fileFullName, data.data(), data.size(), error))
        return engine::Log::Failure("Utils: cannot save " + fileFullName + ": " + error);
    return true;
}

std::string Utils::GetDirectoryName(const std::string& fileFullName) { return helpers::DirectoryName(fileFullName); }

std::string Utils::SecondsToDayString(int duration) { return frame::Util::SecondsToDayString(duration); }

std::string Utils::SecondsToMinuteString(int duration) { return frame::Util::SecondsToMinuteString(duration); }

std::string Utils::Test() {
    engine::Log::Info("Utils---------1-------Test");
    engine::Log::Info("Utils---------2-------Test");
    return "test sucess";
}

}  // namespace services
