/*
 * Starts the shared UI package routine as a coroutine on this component.
 */
#include "frame/res_load_mgr.h"

#include "frame/ui_package_loader.h"

namespace frame {

void ResLoadMgr::LoadUIPackageByPath(const std::string& _path, std::function<void(bool)> finish) {
    StartCoroutine(LoadUIPackageRoutine(_path, std::move(finish)));
}

}  // namespace frame
