#pragma once
// The template page framework's registry: loads a page type's template on demand, keeps one
// controller per opened type, and places views in the layers "UILayer0".."UILayer2" under a
// UI root (later layers draw above earlier ones).
#include <map>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "services/pages/controller.h"
#include "services/pages/game_define_pages.h"

namespace engine {
class Template;
}

namespace services {

class PageMgr {
public:
    using UIType = game::GameDefine::UIType;

    static PageMgr& Instance();

    // Ready for a UI root: forgets the controllers and layers of scenes that have gone.
    void Init();
    // Makes the three layers and "Tips" under _root.
    void SetUIRoot(engine::GameObject* _root);
    // The type's template, loaded once; none when the type has no path or nothing is there
    // (an empty result is kept and replaced by the next try).
    std::shared_ptr<engine::Template> LoadView(UIType _type);
    // Adds a controller (no duplicate check); none and an error line for a missing one.
    Controller* Regiest(Controller* _controller);
    // The type's controller, initialised again; the first time, its template is instantiated.
    Controller* Regiest(UIType _type);
    engine::GameObject* GetViewObj(UIType _type);
    // Places the page's view in a layer (a higher index is lowered to the top layer) and shows
    // it; true when it was placed.
    bool OpenView(UIType _type, int _layer);
    // Detaches the page's view and closes its controllers; _clearup also removes them and
    // destroys their views.
    void CloseView(UIType _type, bool _clearup);
    void CloseAllView() {}

    // Every template tried, for the life of the world.
    static std::map<UIType, std::shared_ptr<engine::Template>>& m_UIPrefabList();
    std::vector<engine::Ref<Controller>> m_ControllerList;  // in registration order
    std::vector<engine::Ref<engine::GameObject>> m_UILayers;

private:
    std::shared_ptr<engine::Template> GetPrefab(UIType _type) const;
    engine::GameObject* CreateGameObject(const engine::Template& _prefab);
    bool AddToUIRoot(engine::GameObject* _view, int _layer);
    void DeleFromUIRoot(engine::GameObject* _view);
    Controller* CheckIsHavePage(UIType _type);
    void UnRegiest(Controller* _controller);
    Controller* GetController(UIType _type);
};

}  // namespace services
