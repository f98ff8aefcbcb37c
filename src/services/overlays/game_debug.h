#pragma once
// Keys that set the engine's time scale while developing: P stops time, Y runs it at 1, S at 0.3.
#include "engine/object.h"

namespace services {

class GameDebug : public engine::Component {
public:
    void Update() override;
};

}  // namespace services
