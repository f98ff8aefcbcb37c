/*
 * Owns the registered pages and runs their steps by name. Closing a page leaves it in the map, so
 * reopening runs Init() and Show(true) on the same object.
 */
#include "frame/ui_page_mgr.h"

#include "engine/log.h"
#include "frame/ui_package_loader.h"

namespace frame {

void UIPageMgr::Regiester(const std::string& pageName, std::unique_ptr<UIPageBase> baseUI) {
    // The lookup logs on a miss, so even a successful first registration leaves a "UIList.Count is
    // 0" or "GetPage is null" line before "add".
    if (GetPage(pageName)) return;
    UIList.emplace(pageName, std::move(baseUI));
    engine::Log::Info(pageName + " add");
}

UIPageBase* UIPageMgr::GetPage(const std::string& pageName) const {
    if (UIList.empty()) return engine::Log::Failure("UIList.Count is 0", nullptr);
    auto it = UIList.find(pageName);
    if (it == UIList.end()) {
        engine::Log::Info(pageName + " GetPage is null");
        return nullptr;
    }
    return it->second.get();
}

UIPageBase* UIPageMgr::OpenPage(const std::string& pageName) {
    UIPageBase* page = GetPage(pageName);
    if (!page) return engine::Log::Failure(pageName + "is null，no register", nullptr);
    page->Init();
    page->Show(true);
    return page;
}

void UIPageMgr::ClosePage(const std::string& pageName) {
    // For an unknown name nothing is closed; GetPage() has logged the miss.
    if (UIPageBase* page = GetPage(pageName)) page->Close();
}

void UIPageMgr::LoadUIPackageByPath(const std::string& _path, std::function<void(bool)> finish) {
    StartCoroutine(LoadUIPackageRoutine(_path, std::move(finish)));
}

}  // namespace frame
