#pragma once
// An image as encoded bytes (PNG/JPEG); the drawing back end decodes it on first use.
#include <any>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    static std::shared_ptr<Texture> FromFile(const std::string& file);
    static std::shared_ptr<Texture> FromBytes(std::vector<unsigned char> bytes, std::string name);

    const std::string& name() const { return name_; }
    const std::vector<unsigned char>& bytes() const { return bytes_; }
    // Filled by the back end that decodes it (pixel size and its own handle).
    int width = 0;
    int height = 0;
    std::shared_ptr<void> backendHandle;

private:
    std::vector<unsigned char> bytes_;
    std::string name_;
};

}  // namespace engine
