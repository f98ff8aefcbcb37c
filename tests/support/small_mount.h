#pragma once
// A small tmpfs mounted on a folder for the life of the object: a disk that fills up, or turns
// read-only, on purpose. Mounting needs the privilege to mount; without it ok() is false and
// error() says why, for the test's skip message.
#include <cstdint>
#include <filesystem>
#include <string>

namespace testing_support {

class SmallMount {
public:
    SmallMount(std::filesystem::path folder, std::uint64_t bytes);
    ~SmallMount();
    SmallMount(const SmallMount&) = delete;
    SmallMount& operator=(const SmallMount&) = delete;

    bool ok() const { return mounted_; }
    const std::string& error() const { return error_; }
    // Remounts read-only or writable again; false (error() set) when the system refuses.
    bool SetReadOnly(bool readOnly);
    // Fills the mount with one file until no byte is left; Empty() removes it.
    void Fill();
    void Empty();

private:
    std::filesystem::path folder_;
    std::uint64_t bytes_;
    bool mounted_ = false;
    std::string error_;
};

}  // namespace testing_support
