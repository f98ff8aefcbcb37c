#pragma once
// A module: a component with start, stop and update hooks that the module calls itself.
#include "frame/base.h"

namespace frame {

class BaseModule : public Base {
public:
    virtual void StartModule() = 0;
    virtual void StopModule() = 0;
    virtual void UpdateModule() = 0;
};

}  // namespace frame
