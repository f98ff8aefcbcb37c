/*
 * Checks that HotUpdate::LoadAssembly loads a file only when its SHA-256 digest stands in
 * Security/ModuleDigests.txt of the resources folder. The fixture writes a copy of a real library,
 * an altered copy and a list holding the first one's digest; the tests then vary the file asked
 * for or take the list away.
 */
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <zip.h>

#include <filesystem>

#include "content/code_module.h"
#include "content/hot_update.h"
#include "helpers/digest.h"
#include "hot_update_fixture.h"

namespace hot_update_testing {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

// A real shared library of the system (libzip, which this binary already uses) stands for a
// downloaded code module; the build's digest list lives in a resources folder of the test.
class LoadAssemblyTest : public ::testing::Test {
protected:
    // The harness takes the path of resources, so resources must stay declared before h.
    LoadAssemblyTest() : h(1.0 / 60.0, resources.str()) {}
    void SetUp() override {
        Dl_info info{};
        // Finds the file that holds a known libzip function; dladdr returns 0 when no loaded
        // object contains the address.
        ASSERT_NE(dladdr(reinterpret_cast<void*>(&zip_libzip_version), &info), 0);
        library = ReadFile(info.dli_fname);
        ASSERT_FALSE(library.empty());
        WriteFile(module, library);
        // One byte after the end leaves the library's own bytes as they were, so the digest is
        // what tells the two apart.
        WriteFile(tampered, library + "x");
        std::string digest = helpers::HexDigest(helpers::DigestKind::SHA256, library.data(), library.size());
        WriteFile(resources / "Security/ModuleDigests.txt", digest + "  Demo.dll\n");
        hot = engine::GameObject::Create("HotUpdate")->AddComponent<content::HotUpdate>();
        ASSERT_NE(hot, nullptr);
    }
    testing_support::TempDir resources;
    testing_support::TempDir files;
    testing_support::Harness h;
    fs::path module = files / "Demo.dll";
    fs::path tampered = files / "Tampered.dll";
    std::string library;
    content::HotUpdate* hot = nullptr;
};

TEST_F(LoadAssemblyTest, AModuleOnTheDigestListLoads) {
    auto loaded = hot->LoadAssembly(module.string());
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->Symbol("zip_libzip_version"), nullptr);
}

TEST_F(LoadAssemblyTest, AModuleOffTheListOrMissingIsNotLoaded) {
    EXPECT_EQ(hot->LoadAssembly(tampered.string()), nullptr);
    EXPECT_TRUE(h.log().ContainsPrefix("code module refused, its SHA-256 digest "));
    EXPECT_EQ(hot->LoadAssembly((files / "missing.dll").string()), nullptr);
    EXPECT_TRUE(h.log().Contains("Demo.dll文件不存在！无法加载程序集！"));
}

TEST_F(LoadAssemblyTest, WithoutADigestListNothingLoads) {
    // The module is the same one that loads above; a missing list must refuse it just as a list
    // without its digest does.
    fs::remove(resources / "Security/ModuleDigests.txt");
    EXPECT_EQ(hot->LoadAssembly(module.string()), nullptr);
    EXPECT_TRUE(h.log().ContainsPrefix("code module refused"));
}

}  // namespace
}  // namespace hot_update_testing
