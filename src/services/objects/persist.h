#pragma once
// Keeps its object alive across scene loads.
#include "engine/object.h"

namespace services {

class Persist : public engine::Component {
public:
    void Start() override;
};

}  // namespace services
