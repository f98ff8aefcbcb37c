/*
 * Gives a test a running harness with a 1080 by 1920 screen and helpers that build named, placed
 * objects. What they return has no parent and lives only through the shared pointer until a test
 * adds it somewhere.
 */
#pragma once
// A World with the UI root and small trees built in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/harness.h"
#include "ui/ui.h"

namespace ui_testing {

class UiTest : public ::testing::Test {
protected:
    // Runs before a derived SetUp, so trees are built with the screen size already set.
    UiTest() { h_.world().SetScreenSize(1080, 1920); }

    template <class T = ui::UIObject>
    static std::shared_ptr<T> Make(const std::string& name, float x, float y, float w, float h) {
        auto o = std::make_shared<T>();
        o->SetName(name);
        o->SetPosition(x, y);
        o->SetSize(w, h);
        return o;
    }
    static std::shared_ptr<ui::Graph> Box(const std::string& name, float x, float y, float w, float h) {
        return Make<ui::Graph>(name, x, y, w, h);
    }

    testing_support::Harness h_;
};

}  // namespace ui_testing
