/*
 * Opens and closes pages by type. OpenView takes the type's controller from the list or, through
 * Regiest, instantiates its template and calls Init; the view then goes under a layer and Show
 * runs. CloseView detaches the view and calls Close, destroying it only on request, so a closed
 * page can be reused. Controllers and layers are held by Refs that turn empty when their objects
 * are destroyed, so they are tested or pruned before use. SetUIRoot has to run before a view can
 * be placed.
 */
#include "services/pages/page_mgr.h"

#include <algorithm>

#include "engine/engine_ui.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"

namespace services {
namespace {

using engine::GameObject;
using engine::Log;

constexpr const char* kLayerNames[] = {"UILayer0", "UILayer1", "UILayer2"};

// An empty node under root; it covers the root's rectangle when the root has one, so the
// views in it lay out as on the root.
GameObject* Node(const char* name, GameObject* root) {
    GameObject* node = GameObject::Create(name);
    node->transform()->SetParent(root->transform(), false);
    if (root->GetComponent<engine::RectTransform>()) {
        auto* rect = node->AddComponent<engine::RectTransform>();
        // Anchors in opposite corners with a size delta of zero stretch the node with its parent:
        // a 1280 by 720 root gives a 1280 by 720 node.
        rect->anchorMin = glm::vec2(0.0f);
        rect->anchorMax = glm::vec2(1.0f);
        rect->sizeDelta = glm::vec2(0.0f);
    }
    return node;
}

}  // namespace

std::map<PageMgr::UIType, std::shared_ptr<engine::Template>>& PageMgr::m_UIPrefabList() {
    // The key type only tags the entry; the map itself is kept by the current world.
    return engine::WorldValue<struct UIPrefabListKey, std::map<UIType, std::shared_ptr<engine::Template>>>();
}

PageMgr& PageMgr::Instance() { return engine::World::Current().Owned<PageMgr>(); }

void PageMgr::Init() {
    std::erase_if(m_ControllerList, [](const engine::Ref<Controller>& c) { return !c; });
    std::erase_if(m_UILayers, [](const engine::Ref<GameObject>& l) { return !l; });
}

void PageMgr::SetUIRoot(GameObject* _root) {
    if (!_root) return Log::Error("m_UIRoot is null");
    // Layers are appended in name order, so if m_UILayers was empty, index 2 is UILayer2. Tips is
    // not added to the list, so OpenView cannot place a page in it.
    for (const char* name : kLayerNames) {
        GameObject* layer = Node(name, _root);
        layer->transform()->SetLocalPosition(glm::vec3(0.0f));
        m_UILayers.emplace_back(layer);
    }
    Node("Tips", _root);
}

std::shared_ptr<engine::Template> PageMgr::GetPrefab(UIType _type) const {
    auto it = m_UIPrefabList().find(_type);
    return it == m_UIPrefabList().end() ? nullptr : it->second;
}

std::shared_ptr<engine::Template> PageMgr::LoadView(UIType _type) {
    // A stored null fails this test just as a missing entry does, which is why a failed load is
    // tried again.
    if (auto prefab = GetPrefab(_type)) return prefab;
    auto path = game::GameDefine::UITypePath.find(static_cast<int>(_type));
    std::shared_ptr<engine::Template> prefab;
    if (path != game::GameDefine::UITypePath.end()) prefab = engine::Resources::LoadTemplate(path->second);
    m_UIPrefabList()[_type] = prefab;
    return prefab;
}

GameObject* PageMgr::CreateGameObject(const engine::Template& _prefab) { return GameObject::Instantiate(_prefab); }

// Matches the type the controller itself reports, so a template's m_type has to equal the type it
// is requested by; otherwise the page is not found again.
Controller* PageMgr::CheckIsHavePage(UIType _type) {
    for (const engine::Ref<Controller>& c : m_ControllerList)
        if (c && c->Type() == _type) return c.get();
    return nullptr;
}

Controller* PageMgr::GetController(UIType _type) {
    if (Controller* c = CheckIsHavePage(_type)) return c;
    return Regiest(_type);
}

Controller* PageMgr::Regiest(Controller* _controller) {
    if (!_controller) return Log::Failure("_controller is null", nullptr);
    m_ControllerList.emplace_back(_controller);
    return _controller;
}

Controller* PageMgr::Regiest(UIType _type) {
    if (Controller* c = CheckIsHavePage(_type)) {
        // A controller's Init must therefore bear being called repeatedly.
        c->Init();
        return c;
    }
    std::shared_ptr<engine::Template> prefab = LoadView(_type);
    if (!prefab) return Log::Failure("_prefab is null", nullptr);
    GameObject* page = CreateGameObject(*prefab);
    Controller* c = page ? page->GetComponent<Controller>() : nullptr;
    if (!c) {
        // Nothing would own the copy: it goes rather than linger at the scene root.
        Log::Error("the template " + prefab->name() + " has no Controller");
        if (page) GameObject::Destroy(page);
        return nullptr;
    }
    // The controller is not in the list during its first Init, so Init must not ask for its own
    // type here: that would instantiate another copy.
    c->Init();
    m_ControllerList.emplace_back(c);
    return c;
}

void PageMgr::UnRegiest(Controller* _controller) {
    // Erasing goes by type, so this drops every controller of the type, along with Refs that have
    // turned empty.
    UIType type = _controller->Type();
    std::erase_if(m_ControllerList, [type](const engine::Ref<Controller>& c) { return !c || c->Type() == type; });
}

GameObject* PageMgr::GetViewObj(UIType _type) {
    for (const engine::Ref<Controller>& c : m_ControllerList)
        if (c && c->Type() == _type && c->GetView()) return c->GetView()->gameObject();
    // Asking for the view of a type without a controller creates the page.
    Controller* c = Regiest(_type);
    return c && c->GetView() ? c->GetView()->gameObject() : nullptr;
}

bool PageMgr::AddToUIRoot(GameObject* _view, int _layer) {
    if (!_view) return Log::Failure("view is null");
    Init();  // a layer of a scene that has gone is no place for a view
    if (m_UILayers.empty()) return Log::Failure("m_UIRoot is null");
    int last = static_cast<int>(m_UILayers.size()) - 1;
    // With three layers, 5 becomes 2 and -1 becomes 0.
    GameObject* layer = m_UILayers[std::clamp(_layer, 0, last)].get();
    _view->transform()->SetParent(layer->transform(), false);
    _view->transform()->SetLocalPosition(glm::vec3(0.0f));
    return true;
}

// The view loses its parent but is not destroyed.
void PageMgr::DeleFromUIRoot(GameObject* _view) { _view->transform()->SetParent(nullptr, true); }

bool PageMgr::OpenView(UIType _type, int _layer) {
    Controller* c = GetController(_type);
    if (!c) return false;
    // Without a view this logs an error and gives false, yet Show still runs.
    bool placed = AddToUIRoot(c->GetView() ? c->GetView()->gameObject() : nullptr, _layer);
    c->Show();
    return placed;
}

void PageMgr::CloseView(UIType _type, bool _clearup) {
    if (GameObject* view = GetViewObj(_type)) DeleFromUIRoot(view);
    // Works on a copy, since Close may change m_ControllerList and UnRegiest erases from it. The
    // first UnRegiest removes the whole type, but the others in the copy still get their Close.
    std::vector<engine::Ref<Controller>> matching;
    for (const engine::Ref<Controller>& c : m_ControllerList)
        if (c && c->Type() == _type) matching.push_back(c);
    for (const engine::Ref<Controller>& c : matching) {
        if (!c) continue;  // destroyed by an earlier one's Close
        c->Close();
        if (!_clearup || !c) continue;
        if (c->GetView()) GameObject::Destroy(c->GetView()->gameObject());
        UnRegiest(c.get());
    }
}

}  // namespace services
