#pragma once
// A progress bar: value between 0 and max, drawn as a track and a fill (or as max segments).
#include "ui/object.h"

namespace ui {

class ProgressBar : public UIObject {
public:
    double value() const { return value_; }
    void SetValue(double v) { value_ = v; }
    double max() const { return max_; }
    void SetMax(double m) { max_ = m; }
    double min() const { return min_; }
    void SetMin(double m) { min_ = m; }
    // Fill share 0..1.
    float ratio() const;

    struct Look {
        engine::Color track = engine::Color::Hex(0x2A3350);
        engine::Color fill = engine::Color::Hex(0x4ADE80);
        engine::Color lowFill = engine::Color::Hex(0xF87171);  // below a quarter
        float radius = -1;                                     // < 0: half the height
        bool segments = false;                                 // one pill per unit of max
        float gap = 12;
        bool showText = false;  // "value/max" in the middle
        float fontSize = 32;
        engine::Color textColor = engine::Color::Hex(0xFFFFFF);
    };
    Look& look() { return look_; }

    std::string text() const override;
    ProgressBar* AsProgressBar() override { return this; }
    const char* typeName() const override { return "progress"; }
    void Draw(DrawContext& context) override;

private:
    double value_ = 0, min_ = 0, max_ = 100;
    Look look_;
};

}  // namespace ui
