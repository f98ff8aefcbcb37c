#pragma once
// An image as encoded bytes (PNG/JPEG); the drawing back end decodes it on first use.
#include <any>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    static std::shared_ptr<Texture> FromFile(const std::string& file);
    static std::shared_ptr<Texture> FromBytes(std::vector<unsigned char> bytes, std::string name);

    const std::string& name() const { return name_; }
    const std::vector<unsigned char>& bytes() const { return bytes_; }
    // Width and height as the PNG or JPEG header declares them, read without decoding; nothing
    // for other formats or a cut header. A back end checks them against limits::kImageSide
    // before it decodes, since decoding allocates what the header claims, and decodes no image
    // whose size this cannot read.
    std::optional<std::pair<int, int>> DeclaredSize() const;
    // Filled by the back end that decodes it (pixel size and its own handle).
    int width = 0;
    int height = 0;
    std::shared_ptr<void> backendHandle;

private:
    std::vector<unsigned char> bytes_;
    std::string name_;
};

}  // namespace engine
