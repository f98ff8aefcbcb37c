#pragma once
// Pages by name: registered once, opened (a fresh view each time) and closed by anyone.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "frame/singleton.h"
#include "frame/ui_page_base.h"

namespace frame {

class UIPageMgr : public Singleton<UIPageMgr> {
public:
    // The first registration of a name wins; a later page is dropped.
    void Regiester(const std::string& pageName, std::unique_ptr<UIPageBase> baseUI);
    UIPageBase* GetPage(const std::string& pageName) const;
    // Init() then Show(true); empty when the name is not registered.
    UIPageBase* OpenPage(const std::string& pageName);
    void ClosePage(const std::string& pageName);
    // Starts loading on this component and returns at once.
    void LoadUIPackageByPath(const std::string& _path, std::function<void(bool)> finish);

private:
    std::map<std::string, std::unique_ptr<UIPageBase>> UIList;
};

}  // namespace frame
