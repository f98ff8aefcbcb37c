/*
 * Turns component documents into live objects by recursion. Build is the entry: it starts
 * BuildComponent, which picks the class and hands the document to Fill; Fill asks BuildChild for
 * each child, and BuildChild goes back to BuildComponent for a reference or to Fill for inline
 * children. Errors in a document are thrown, and Build turns them into one error line and a null
 * result, so no half-built tree leaves it. The open components and the nesting depth belong to the
 * current World, because a list's items are built by another builder and must still be checked
 * against them.
 */
#include "ui/package_builder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "engine/content_limits.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/texts.h"
#include "engine/world.h"
#include "ui/button.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/progress_bar.h"
#include "ui/shapes.h"
#include "ui/text_field.h"

namespace ui {
namespace {

using nlohmann::json;

// What is being built right now, across builders (a list builds its items with a builder of
// their own): the components by "Package/Component", and the levels of nesting.
struct InProgress {
    std::vector<std::string> components;
    int levels = 0;
};
std::vector<std::string>& Building() { return engine::World::Current().Owned<InProgress>().components; }
int& Nesting() { return engine::World::Current().Owned<InProgress>().levels; }
bool IsBeingBuilt(const std::string& key) {
    return std::find(Building().begin(), Building().end(), key) != Building().end();
}

struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Typed reads of the document: a number that does not fit its field is a build error, never
// an undefined conversion.
template <class T>
T Number(const json& value, const char* key) {
    T out{};
    if (!value.is_number()) return value.get<T>();  // the mapper's type error: a malformed field
    if (!engine::NumberAs(value, out)) throw BuildError(std::string("field \"") + key + "\": " + value.dump() + " is out of range");
    return out;
}

template <class T>
std::vector<T> Numbers(const json& values, const char* key) {
    // Iterating a plain JSON number visits it once, so without this test "pages": 1 would pass as
    // [1].
    if (!values.is_array()) throw BuildError(std::string("field \"") + key + "\" is not a list");
    std::vector<T> out;
    for (const json& v : values) out.push_back(Number<T>(v, key));
    return out;
}

template <class T>
T Value(const json& desc, const char* key, T fallback) {
    // Only an absent key yields the fallback; a key that holds null is read and ends as a type
    // error.
    auto it = desc.find(key);
    if (it == desc.end()) return fallback;
    // bool counts as arithmetic in C++, so it is excluded by name and read by get<bool>, which
    // refuses 0 and 1.
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) return Number<T>(*it, key);
    else return it->template get<T>();
}

// Reads six or eight hex digits, with or without the leading #. With eight, the last two are
// alpha: "#33669980" gives v = 0x33669980, so v >> 8 is 0x336699 and v & 0xFF is 0x80. A value
// that is not a string yields the fallback instead of an error.
engine::Color ParseColor(const json& j, engine::Color fallback) {
    if (!j.is_string()) return fallback;
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) throw BuildError("bad colour \"" + j.get<std::string>() + "\"");
    unsigned long v = 0;
    try {
        size_t used = 0;
        v = std::stoul(s, &used, 16);
        // stoul stops at the first character it cannot use: "12345G" reads five digits, so used is
        // 5 and not 6. This BuildError is a runtime_error and passes the catch below, which takes
        // the logic_error types that stoul itself throws.
        if (used != s.size()) throw BuildError("bad colour \"" + s + "\"");
    } catch (const std::logic_error&) {
        throw BuildError("bad colour \"" + s + "\"");
    }
    if (s.size() == 6) return engine::Color::Hex(static_cast<std::uint32_t>(v));
    return engine::Color::Hex(static_cast<std::uint32_t>(v >> 8), static_cast<std::uint8_t>(v & 0xFF));
}

engine::Color ColorField(const json& desc, const char* key, engine::Color fallback) {
    return desc.contains(key) ? ParseColor(desc[key], fallback) : fallback;
}

// A word of the format to its value; an unknown word is a build error naming what it is.
template <class E, size_t N>
E Word(const std::pair<const char*, E> (&words)[N], const std::string& s, const char* what) {
    for (auto& [word, value] : words)
        if (s == word) return value;
    throw BuildError("unknown " + std::string(what) + " \"" + s + "\"");
}

RelationType ParseRelation(const std::string& s) {
    static const std::pair<const char*, RelationType> words[] = {
        {"size", RelationType::Size},           {"width", RelationType::Width},
        {"height", RelationType::Height},       {"center", RelationType::CenterCenter},
        {"middle", RelationType::MiddleMiddle}, {"right", RelationType::RightRight},
        {"bottom", RelationType::BottomBottom}};
    return Word(words, s, "relation");
}

TransitionProperty ParseProperty(const std::string& s) {
    static const std::pair<const char*, TransitionProperty> words[] = {
        {"x", TransitionProperty::X},           {"y", TransitionProperty::Y},
        {"alpha", TransitionProperty::Alpha},   {"scale", TransitionProperty::Scale},
        {"scaleX", TransitionProperty::ScaleX}, {"scaleY", TransitionProperty::ScaleY},
        {"visible", TransitionProperty::Visible}};
    return Word(words, s, "transition property");
}

Ease ParseEase(const std::string& s) {
    static const std::pair<const char*, Ease> words[] = {{"linear", Ease::Linear},
                                                         {"quadIn", Ease::QuadIn},
                                                         {"quadOut", Ease::QuadOut},
                                                         {"quadInOut", Ease::QuadInOut},
                                                         {"backOut", Ease::BackOut}};
    return Word(words, s, "ease");
}

engine::Align ParseAlign(const std::string& s) {
    if (s == "left") return engine::Align::Left;
    if (s == "right") return engine::Align::Right;
    return engine::Align::Center;
}

engine::VAlign ParseVAlign(const std::string& s) {
    if (s == "top") return engine::VAlign::Top;
    if (s == "bottom") return engine::VAlign::Bottom;
    return engine::VAlign::Middle;
}

// A text field ("text", "title") in the player's language: its "...Key" names the text in the
// language tables, and the field itself is what shows when no table has that key.
std::optional<std::string> KeyedText(const json& desc, const std::string& field) {
    // A key that no table knows falls through to the plain field. nullopt means that neither gave
    // a text, and callers then leave the object's text unchanged.
    if (auto key = desc.find(field + "Key"); key != desc.end())
        if (auto text = engine::Texts::Find(key->get<std::string>())) return text;
    if (auto text = desc.find(field); text != desc.end()) return text->get<std::string>();
    return std::nullopt;
}

// Absent fields keep the style's present value, so this serves both a new text field and a "set"
// override: { "bold": true } alone changes the weight and keeps size, colour and alignment.
void ApplyTextProps(TextField& t, const json& desc) {
    if (auto text = KeyedText(desc, "text")) t.SetText(*text);
    engine::TextStyle& s = t.style();
    s.size = Value(desc, "fontSize", s.size);
    s.color = ColorField(desc, "color", s.color);
    if (desc.contains("align")) s.align = ParseAlign(desc["align"].get<std::string>());
    if (desc.contains("valign")) s.valign = ParseVAlign(desc["valign"].get<std::string>());
    s.bold = Value(desc, "bold", s.bold);
    s.wrap = Value(desc, "wrap", s.wrap);
}

}  // namespace

void PackageBuilder::Fail(const std::string& reason) { throw BuildError(reason); }

// A misspelt field would silently do nothing: say so (the object is still built).
void PackageBuilder::WarnUnknownFields(const json& desc, const std::string& type) const {
    static const std::set<std::string> common = {"type", "name", "x", "y", "width", "height", "visible", "alpha",
                                                 "scale", "touchable", "relations", "gear"};
    static const std::map<std::string, std::set<std::string>> byType = {
        {"graph", {"shape", "color", "radius", "lineSize", "lineColor", "image"}},
        {"image", {"image"}},
        {"text", {"text", "textKey", "fontSize", "color", "align", "valign", "bold", "wrap"}},
        {"component", {"component", "title", "titleKey", "icon", "set", "opaque", "clip", "controllers", "children", "transitions"}},
        {"button", {"component", "title", "titleKey", "icon", "set", "opaque", "clip", "controllers", "children", "transitions"}},
        {"progress", {"value", "min", "max", "trackColor", "fillColor", "lowColor", "radius", "segments", "gap",
                      "showText", "fontSize", "textColor"}},
        {"list", {"component", "item", "columns", "lineGap", "columnGap", "numItems", "set"}},
        {"loader", {"url"}}};
    auto own = byType.find(type);
    for (auto& [key, value] : desc.items())
        if (!common.count(key) && (own == byType.end() || !own->second.count(key)))
            engine::Log::Warning("UI package " + package_.name() + ": in \"" + building_ + "\", " + type + " \"" +
                                 Value(desc, "name", std::string()) + "\" has the unknown field \"" + key + "\"");
}

std::shared_ptr<UIObject> PackageBuilder::Build(const std::string& component) {
    // Only the warnings read this, so they name the component asked for even when the child sits
    // in one it refers to.
    building_ = component;
    try {
        return BuildComponent(component, false, true);
    } catch (const BuildError& e) {
        // Leaving by exception has already run the destructors of Pop and Level, so the shared
        // stack and depth are back as they were before null is returned.
        engine::Log::Error("UI package " + package_.name() + ": cannot create \"" + component + "\": " + e.what());
    } catch (const json::exception& e) {
        engine::Log::Error("UI package " + package_.name() + ": cannot create \"" + component +
                           "\": malformed field (" + e.what() + ")");
    }
    return nullptr;
}

// Builds one named component. asButton comes from the child that refers to it and overrides the
// type in the component's own document; top only changes the wording when the name is missing.
std::shared_ptr<UIObject> PackageBuilder::BuildComponent(const std::string& component, bool asButton, bool top) {
    std::string key = package_.name() + "/" + component;
    // Tested before the push, so a hit means an outer call is still building this component: A
    // holding B holding A stops here at the second A.
    if (IsBeingBuilt(key)) Fail("components refer to each other in a cycle at \"" + component + "\"");
    const json* desc = package_.ComponentDesc(component);
    if (!desc) Fail(top ? "no such component" : "it refers to the missing component \"" + component + "\"");
    Building().push_back(key);
    struct Pop {
        ~Pop() { Building().pop_back(); }
    } pop;
    std::string type = desc->value("type", std::string("component"));
    std::shared_ptr<UIComponent> c;
    if (asButton || type == "button") c = std::make_shared<Button>();
    else if (type == "list") c = std::make_shared<List>();
    else if (type == "component") c = std::make_shared<UIComponent>();
    else Fail("component \"" + component + "\" has the unknown type \"" + type + "\"");
    c->SetName(component);
    Fill(*c, *desc);
    return c;
}

// Applies a component document to a newly made c. The order matters: controllers come before the
// children whose gears name them, and transitions follow the children they target.
void PackageBuilder::Fill(UIComponent& c, const json& desc) {
    struct Level {
        Level() { ++Nesting(); }
        ~Level() { --Nesting(); }
    } level;
    // The level is counted before the test, so with a limit of 3 a fourth nested Fill fails.
    // References, inline components and list items all add to it, and the destructor takes the
    // level back on failure.
    if (Nesting() > engine::limits::kUiDepth)
        Fail("components nested deeper than " + std::to_string(engine::limits::kUiDepth) + " levels");
    c.SetSize(Value(desc, "width", c.width()), Value(desc, "height", c.height()));
    c.SetOpaque(Value(desc, "opaque", c.opaque()));
    c.SetClipChildren(Value(desc, "clip", c.clipChildren()));
    if (desc.contains("controllers"))
        for (const json& ctl : desc["controllers"]) {
            std::vector<std::string> pages = Value(ctl, "pages", std::vector<std::string>{});
            if (pages.empty()) Fail("controller \"" + Value(ctl, "name", std::string()) + "\" has no pages");
            c.AddController(ctl.at("name").get<std::string>(), std::move(pages), Value(ctl, "selected", 0));
        }
    if (desc.contains("children"))
        for (const json& childDesc : desc["children"]) {
            auto child = BuildChild(childDesc);
            // Taken before the move, which may leave child empty; the relations and the gear below
            // still need the object.
            UIObject* raw = child.get();
            c.AddChild(std::move(child));
            // Relations and gears are set here and not in BuildChild, because they tie the child
            // to its parent, which BuildChild never sees.
            if (childDesc.contains("relations"))
                for (const json& r : childDesc["relations"]) raw->AddRelation(&c, ParseRelation(r.get<std::string>()));
            if (childDesc.contains("gear")) {
                const json& g = childDesc["gear"];
                std::string controller = g.at("controller").get<std::string>();
                if (!c.GetController(controller)) Fail("gear of \"" + raw->name() + "\" names the missing controller \"" + controller + "\"");
                c.SetDisplayGear(raw, controller, Numbers<int>(g.at("pages"), "pages"));
            }
        }
    if (desc.contains("transitions"))
        for (const json& t : desc["transitions"]) {
            std::vector<TransitionKey> keys;
            for (const json& k : t.at("keys")) {
                TransitionKey key;
                key.target = Value(k, "target", std::string());
                key.property = ParseProperty(k.at("property").get<std::string>());
                key.time = Value(k, "time", 0.0f);
                key.duration = Value(k, "duration", 0.0f);
                if (k.contains("from")) key.from = Number<float>(k["from"], "from");
                key.to = Number<float>(k.at("to"), "to");
                key.ease = ParseEase(Value(k, "ease", std::string("linear")));
                keys.push_back(std::move(key));
            }
            Transition* tr = c.AddTransition(t.at("name").get<std::string>(), std::move(keys));
            if (Value(t, "autoPlay", false)) tr->Play(Value(t, "times", -1));
        }
}

// Each fallback is what the object already has, so a reference keeps the values of its component:
// one built at 200 by 80 and given only "width": 300 becomes 300 by 80. It must run after the
// object is built, or the component's own size would replace the child's.
void PackageBuilder::ApplyCommon(UIObject& o, const json& desc) {
    if (desc.contains("name")) o.SetName(desc["name"].get<std::string>());
    o.SetPosition(Value(desc, "x", o.x()), Value(desc, "y", o.y()));
    o.SetSize(Value(desc, "width", o.width()), Value(desc, "height", o.height()));
    o.SetVisible(Value(desc, "visible", o.visible()));
    o.SetAlpha(Value(desc, "alpha", o.alpha()));
    o.SetTouchable(Value(desc, "touchable", o.touchable()));
    if (desc.contains("scale")) {
        float s = Number<float>(desc["scale"], "scale");
        o.SetScale(s, s);
    }
}

// Changes objects inside an already built component, found by path from target. An entry sets only
// the fields it holds; a path that finds nothing fails the build rather than being passed over.
void PackageBuilder::ApplyOverrides(UIComponent& target, const json& set) {
    for (auto& [path, props] : set.items()) {
        UIObject* o = target.GetChildByPath(path);
        if (!o) Fail("\"set\" names the missing child \"" + path + "\"");
        if (TextField* t = o->AsTextField()) ApplyTextProps(*t, props);
        else if (auto text = KeyedText(props, "text")) o->SetText(*text);
        if (Graph* g = o->AsGraph()) g->color = ColorField(props, "color", g->color);
        if (props.contains("visible")) o->SetVisible(props["visible"].get<bool>());
        // One coordinate is enough: with the child at (40, 90), { "y": 10 } moves it to (40, 10).
        if (props.contains("x") || props.contains("y")) o->SetPosition(Value(props, "x", o->x()), Value(props, "y", o->y()));
        if (props.contains("icon")) o->SetIcon(props["icon"].get<std::string>());
    }
}

// Makes the object for one child in two steps: the branch on "type" creates it with what is
// particular to its class, then the tail applies what must wait until the object exists, such as
// common fields, title, overrides, icon, URL and list items. The result has no parent yet; Fill
// adds it.
std::shared_ptr<UIObject> PackageBuilder::BuildChild(const json& desc) {
    if (!desc.is_object()) Fail("a child is not an object");
    std::string type = Value(desc, "type", std::string());
    WarnUnknownFields(desc, type);
    std::shared_ptr<UIObject> o;
    if (type == "component" || type == "button" || (type == "list" && desc.contains("component"))) {
        if (desc.contains("component")) {
            o = BuildComponent(desc["component"].get<std::string>(), type == "button", false);
        } else {
            auto c = type == "button" ? std::make_shared<Button>() : std::make_shared<UIComponent>();
            Fill(*c, desc);
            o = c;
        }
    } else if (type == "list") {
        auto list = std::make_shared<List>();
        o = list;
    } else if (type == "graph") {
        auto g = std::make_shared<Graph>();
        std::string shape = Value(desc, "shape", std::string("rect"));
        g->shape = shape == "circle" ? Shape::Circle : shape == "roundRect" ? Shape::RoundRect : Shape::Rect;
        if (shape != "rect" && shape != "circle" && shape != "roundRect") Fail("unknown shape \"" + shape + "\"");
        g->color = ColorField(desc, "color", g->color);
        g->radius = Value(desc, "radius", 0.0f);
        g->lineSize = Value(desc, "lineSize", 0.0f);
        g->lineColor = ColorField(desc, "lineColor", g->lineColor);
        if (desc.contains("image")) g->texture = package_.GetImage(desc["image"].get<std::string>());
        o = g;
    } else if (type == "image") {
        auto img = std::make_shared<Image>();
        std::string image = Value(desc, "image", std::string());
        img->SetTexture(package_.GetImage(image));
        if (!img->texture()) Fail("image \"" + image + "\" is not in the package");
        o = img;
    } else if (type == "text") {
        auto t = std::make_shared<TextField>();
        ApplyTextProps(*t, desc);
        o = t;
    } else if (type == "progress") {
        auto p = std::make_shared<ProgressBar>();
        p->SetMin(Value(desc, "min", 0.0));
        p->SetMax(Value(desc, "max", 100.0));
        // The limits go in before the value, because an absent "value" defaults to p->max(): with
        // "max": 50 alone the bar starts at 50.
        p->SetValue(Value(desc, "value", p->max()));
        auto& look = p->look();
        look.track = ColorField(desc, "trackColor", look.track);
        look.fill = ColorField(desc, "fillColor", look.fill);
        // Reads look.fill after it was set above. With "fillColor" alone, the low colour becomes
        // the same one and the bar keeps a single fill colour; with neither field, both defaults
        // of Look stand.
        look.lowFill = ColorField(desc, "lowColor", desc.contains("fillColor") ? look.fill : look.lowFill);
        look.radius = Value(desc, "radius", look.radius);
        look.segments = Value(desc, "segments", look.segments);
        look.gap = Value(desc, "gap", look.gap);
        look.showText = Value(desc, "showText", look.showText);
        look.fontSize = Value(desc, "fontSize", look.fontSize);
        look.textColor = ColorField(desc, "textColor", look.textColor);
        o = p;
    } else if (type == "loader") {
        auto l = std::make_shared<Loader>();
        o = l;
    } else {
        Fail("a child has the unknown type \"" + type + "\"");
    }
    ApplyCommon(*o, desc);
    if (UIComponent* c = o->AsComponent()) {
        // "title" is applied before "set", so an override of the same child has the last word.
        if (auto title = KeyedText(desc, "title")) c->SetText(*title);
        if (desc.contains("set")) ApplyOverrides(*c, desc["set"]);
    }
    if (desc.contains("icon")) o->SetIcon(desc["icon"].get<std::string>());
    if (Loader* l = o->AsLoader()) l->SetUrl(Value(desc, "url", std::string()));
    if (List* list = o->AsList()) {
        if (desc.contains("item")) {
            std::string item = desc["item"].get<std::string>();
            if (!package_.HasComponent(item)) Fail("list \"" + list->name() + "\" names the missing item \"" + item + "\"");
            // Such an item would be built inside itself without end. Testing here refuses it even
            // when no "numItems" is given and no item would be built now to reveal the cycle.
            if (IsBeingBuilt(package_.name() + "/" + item))
                Fail("list \"" + list->name() + "\" has as its item \"" + item + "\", which contains the list");
            // A full URL, since the list builds its items apart from this builder and has to find
            // the package again by name.
            list->SetDefaultItem("ui://" + package_.name() + "/" + item);
        }
        list->SetColumns(Value(desc, "columns", 1));
        list->SetLineGap(Value(desc, "lineGap", 0.0f));
        list->SetColumnGap(Value(desc, "columnGap", 0.0f));
        list->SetClipChildren(true);
        if (desc.contains("numItems")) {
            int count = Number<int>(desc["numItems"], "numItems");
            // Comes last: the items are built at this call, so the default item, columns and gaps
            // must be in place. A failed item leaves the list short, and asking for 5 while
            // getting 3 fails the component. A count above kListItems has to reach only
            // kListItems.
            list->SetNumItems(count);
            if (list->numItems() < std::min(count, engine::limits::kListItems)) Fail("list \"" + list->name() + "\" cannot build its items");
        }
    }
    return o;
}

}  // namespace ui
