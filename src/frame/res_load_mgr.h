#pragma once
// UI package loading on a component of its own, for tools that load packages after boot.
#include <functional>
#include <string>

#include "frame/singleton.h"

namespace frame {

class ResLoadMgr : public Singleton<ResLoadMgr> {
public:
    void LoadUIPackageByPath(const std::string& _path, std::function<void(bool)> finish);
};

}  // namespace frame
