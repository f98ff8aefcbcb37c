#pragma once
// The module that makes its own scene object the template page framework's UI root.
#include "frame/base_module.h"

namespace services {

class UIModule : public frame::BaseModule {
public:
    void Start() override { StartModule(); }
    void StartModule() override;
    void StopModule() override {}
    void UpdateModule() override {}
};

// A placeholder for a registry of modules.
class ModuleMgr : public engine::Component {};

}  // namespace services
