#pragma once
// A running engine with an empty resource folder, and helpers that put real bundles into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/zip_writer.h"

namespace content_testing {

namespace fs = std::filesystem;

class ContentTest : public ::testing::Test {
protected:
    explicit ContentTest(std::string resources = "");

    // The platform's resource folder (with its trailing slash).
    std::string RF() const;
    // A bundle file under RF.
    void WriteBundle(const std::string& name, const testing_support::ZipEntries& entries);
    // The platform manifest under RF: bundle name -> direct dependencies.
    void WriteManifest(const std::map<std::string, std::vector<std::string>>& bundles);
    // Packs the shipped content with the shipped bundle map (without the UI package) into RF.
    void PackShippedContent(const std::vector<std::string>& bundles);
    // Steps frames until cond holds; fails the test when it never does.
    void StepUntil(const std::function<bool()>& cond, int maxFrames = 600);

    testing_support::Harness h;
};

}  // namespace content_testing
