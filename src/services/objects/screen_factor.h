#pragma once
// Stretches its object horizontally by the screen's aspect ratio when it starts.
#include "engine/object.h"

namespace services {

class ScreenFactor : public engine::Component {
public:
    void Start() override;
};

}  // namespace services
