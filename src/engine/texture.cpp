#include "engine/texture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

std::shared_ptr<Texture> Texture::FromFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(std::move(bytes), std::filesystem::path(file).stem().string());
}

std::shared_ptr<Texture> Texture::FromBytes(std::vector<unsigned char> bytes, std::string name) {
    auto t = std::make_shared<Texture>();
    t->bytes_ = std::move(bytes);
    t->name_ = std::move(name);
    return t;
}

}  // namespace engine
