#pragma once
// A second set of static helpers: button clicks, file and text digests, vibration, saving
// bytes, folder names and the duration texts of Util.
#include <functional>
#include <string>

#include "services/general/md5_utils.h"

namespace engine {
class GameObject;
}

namespace services {

class Utils {
public:
    using Callback = std::function<void()>;

    // Adds a click listener to the object's engine button (adding the button when missing)
    // that invokes the callback when there is one. False only without an object.
    static bool addButtonEvent(engine::GameObject* btnObj, Callback callback);
    // Lower-case MD5(MD5(file contents)), hashed twice as stored digests were made; empty for a
    // missing file, and for an unreadable one with an error line.
    static std::string GetMD5FromFile(const std::string& file);
    // Upper-case MD5 of the text's ASCII bytes, each character outside ASCII taken as "?".
    static std::string CreateMd5(const std::string& value);
    static void Vibrate();
    // Replaces the file whole (written beside and renamed), making its folder when missing;
    // false and an error line when it cannot be written.
    static bool SaveBytes(const std::string& fileFullName, const Bytes& data);
    // The text before the last "/"; empty for a bare file name (the current folder).
    static std::string GetDirectoryName(const std::string& fileFullName);
    static std::string SecondsToDayString(int duration);
    static std::string SecondsToMinuteString(int duration);
    // Writes two lines to the engine log and returns "test sucess".
    static std::string Test();
};

}  // namespace services
