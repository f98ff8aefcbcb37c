/*
 * Lets text commands find, describe and click objects of the loaded scenes. Objects are addressed
 * by names joined with slashes, starting at a root, and the tree text prints paths of the same
 * form. Lookups and clicks that fail leave a reason in the error text.
 */
#include "app/scene_control.h"

#include <nlohmann/json.hpp>

#include "engine/engine_ui.h"
#include "engine/world.h"

namespace app {
namespace {

using engine::GameObject;

// The engine-UI parts an object is made of, in a fixed order.
std::string Kinds(GameObject& o) {
    std::string kinds;
    auto add = [&](bool has, const char* name) {
        if (!has) return;
        // The plus goes only between names, so an object with an image and a button reads
        // "Image+Button", and one with none of these parts reads "Object".
        if (!kinds.empty()) kinds += '+';
        kinds += name;
    };
    add(o.GetComponent<engine::UICanvas>() != nullptr, "Canvas");
    add(o.GetComponent<engine::Image>() != nullptr, "Image");
    add(o.GetComponent<engine::Text>() != nullptr, "Text");
    add(o.GetComponent<engine::ScrollBar>() != nullptr, "ScrollBar");
    add(o.GetComponent<engine::Button>() != nullptr, "Button");
    add(o.GetComponent<engine::InputField>() != nullptr, "InputField");
    return kinds.empty() ? "Object" : kinds;
}

// Appends the object and then its children, depth first. All calls share one output string, so a
// comma is due whenever it already holds something.
void Describe(GameObject& o, const std::string& path, std::string& out) {
    if (!out.empty()) out += ", ";
    out += path + ":" + Kinds(o);
    std::string text;
    if (SceneObjectText(o, text)) {
        out += '=';
        // The JSON quoting keeps line breaks in a text from splitting the one-line answer, and the
        // replace handler swaps invalid UTF-8 for a substitute character where the default would
        // throw.
        out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (!o.activeInHierarchy()) out += "(hidden)";
    for (engine::Transform* child : o.transform()->children())
        Describe(*child->gameObject(), path + "/" + child->gameObject()->name(), out);
}

// Climbs the parents and puts each name in front, so a listing of a subtree still shows paths from
// the scene root.
std::string PathOf(GameObject& o) {
    std::string path = o.name();
    for (engine::Transform* t = o.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

}  // namespace

GameObject* FindSceneObject(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "a scene:PATH is needed";
        return nullptr;
    }
    size_t slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (GameObject* r : engine::World::Current().Roots()) {
        if (r->name() != root) continue;
        if (slash == std::string::npos) return r;
        // Roots may share a name, so a miss below one of them moves on to the next.
        if (engine::Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    error = "nothing at scene:" + path;
    return nullptr;
}

std::string SceneTreeText(GameObject* root) {
    std::string out;
    if (root) {
        Describe(*root, PathOf(*root), out);
        return out;
    }
    for (GameObject* r : engine::World::Current().Roots()) Describe(*r, r->name(), out);
    return out;
}

bool SceneObjectText(GameObject& o, std::string& text) {
    // The input field comes first: an object with both parts answers with the field's text, not
    // the label's.
    if (auto* field = o.GetComponent<engine::InputField>()) {
        text = field->text;
        return true;
    }
    if (auto* label = o.GetComponent<engine::Text>()) {
        text = label->text;
        return true;
    }
    return false;
}

bool ClickSceneObject(GameObject& o, std::string& error) {
    // As a player could: nothing hidden or switched off on the way.
    if (!o.activeInHierarchy()) {
        error = "it is hidden";
        return false;
    }
    auto* button = o.GetComponent<engine::Button>();
    auto* field = o.GetComponent<engine::InputField>();
    if (!button && !field) {
        error = "it is not a button or an input field";
        return false;
    }
    // An object with both parts needs both to be enabled and interactable.
    if ((button && (!button->interactable || !button->enabled())) || (field && (!field->interactable || !field->enabled()))) {
        error = "it is not touchable";
        return false;
    }
    engine::PointerEventData click;
    // The button takes the click when the object also has a field.
    if (button) button->OnPointerClick(click);
    else field->OnPointerClick(click);
    return true;
}

}  // namespace app
