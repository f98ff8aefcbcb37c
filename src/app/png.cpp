/*
 * Saves a drawn surface as a PNG file and puts the reason for a failure into an error text.
 */
#include "app/png.h"

#include <SDL2/SDL_image.h>

#include <filesystem>

namespace app {

bool WritePng(SDL_Surface* surface, const std::string& file, std::string& error) {
    if (!surface) {
        error = "nothing has been drawn";
        return false;
    }
    std::error_code ec;
    auto folder = std::filesystem::path(file).parent_path();
    // A failure here is not reported by itself: the save below then fails and names the file.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (IMG_SavePNG(surface, file.c_str()) != 0) {
        error = std::string("cannot write ") + file + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace app
