// Numbers as the UI shows them (progress bars' "value/max").
#include <gtest/gtest.h>

#include "ui/number_text.h"

namespace {

TEST(NumberText, WholeValuesHaveNoDecimalsAndOthersUpToTwo) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{3, "3"}, {100, "100"}, {2.5, "2.5"}, {1.234, "1.23"}, {-1.5, "-1.5"},
                 {82.999, "83"}, {0.999, "1"}, {-0.001, "0"}, {0.01, "0.01"}};
    for (const auto& c : cases) EXPECT_EQ(ui::NumberText(c.value), c.text) << c.value;
}

}  // namespace
