/*
 * Drives the engine's own UI the way a window would: tests push pointer, key and text events into
 * the world's Input, and a Harness step hands them to the components under a UICanvas. Handlers,
 * listeners and a recording canvas note what came of it. Two vertical directions meet here: input
 * and drawing count y from the top, while screen points and ScreenRect count it from the bottom.
 * The last tests build the same components from JSON templates, for which RegisterComponents has
 * to run first.
 */
#include <gtest/gtest.h>

#include "engine/texts.h"

#include "engine/engine_ui.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/register_components.h"
#include "engine/template.h"
#include "glm_near.h"
#include "support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Keeps what was drawn, for checking where things land on the surface.
class RecordingCanvas : public Canvas {
public:
    // One drawing call. The rect is in surface pixels from the top left, except for a circle,
    // which stores its centre in x and y and its radius in w and h.
    struct Op {
        std::string kind;
        Rect rect;
        std::string text;
        float size = 0;
        Color color;
    };
    std::vector<Op> ops;
    int width() const override { return 540; }
    int height() const override { return 960; }
    // A new frame drops the calls of the one before, so ops holds what was drawn since the last
    // Clear.
    void Clear(Color) override { ops.clear(); }
    void FillRect(const Rect& r, Color c) override { ops.push_back({"rect", r, "", 0, c}); }
    void FillRoundedRect(const Rect& r, float, Color c) override { ops.push_back({"rounded", r, "", 0, c}); }
    void StrokeRoundedRect(const Rect& r, float, float, Color c) override { ops.push_back({"stroke", r, "", 0, c}); }
    void FillCircle(glm::vec2 center, float radius, Color c) override {
        ops.push_back({"circle", {center.x, center.y, radius, radius}, "", 0, c});
    }
    void DrawImage(Texture&, const Rect& dst, float) override { ops.push_back({"image", dst, "", 0, {}}); }
    void DrawText(std::string_view utf8, const Rect& box, const TextStyle& s) override {
        ops.push_back({"text", box, std::string(utf8), s.size, s.color});
    }
    // A made-up measure that needs no font: each byte is half the size wide, so "42%" at size 20
    // measures 30 x 20. Characters of several bytes count as wider.
    glm::vec2 MeasureText(std::string_view utf8, const TextStyle& s) override {
        return {static_cast<float>(utf8.size()) * s.size * 0.5f, s.size};
    }
    // Clips are ignored, so the recorded rectangles are the full ones that were asked for.
    void PushClip(const Rect&) override {}
    void PopClip() override {}
};

::testing::AssertionResult SameRect(const Rect& a, const Rect& b) {
    if (std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.w - b.w) < 1e-3f &&
        std::abs(a.h - b.h) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.w << ", " << a.h << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}

// Writes down every pointer event it gets.
class PointerLog : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    // Copies the values out of the event, because the handler gets it by reference and later
    // events must not change what was noted.
    struct Entry {
        std::string what;
        glm::vec2 position, delta;
    };
    std::vector<Entry> got;
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : got) out.push_back(e.what);
        return out;
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }

private:
    void Note(const char* what, const PointerEventData& e) { got.push_back({what, e.position, e.delta}); }
};

// A 1080 x 1920 screen with one canvas. Its centre is (540, 960) from the top as from the bottom,
// and a new rectangle sits there, which is why most taps aim at that point.
class EngineUI : public ::testing::Test {
protected:
    void SetUp() override {
        h_.world().SetScreenSize(1080, 1920);
        canvas_ = GameObject::Create("Canvas")->AddComponent<UICanvas>();
    }
    // Inside the fixture this name hides the type of the same name, so tests that need the type
    // write engine::Rect. Without a parent the object goes straight under the canvas.
    RectTransform* Rect(const char* name, glm::vec2 size, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent ? parent : canvas_->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        return rt;
    }
    // Input positions count from the top left.
    void Pointer(PointerEvent::Type type, float x, float y) {
        // Queues the event; handlers see it at the next Step.
        h_.world().input().Push(PointerEvent{type, {x, y}, 0});
    }
    // Press and release land in the same step, so a tap must work without a frame between them.
    void Tap(float x, float y) {
        Pointer(PointerEvent::Type::Down, x, y);
        Pointer(PointerEvent::Type::Up, x, y);
        h_.Step();
    }
    Harness h_;
    UICanvas* canvas_ = nullptr;
};

TEST_F(EngineUI, PointerDragEventsReachTheHandlerUnderThePointer) {
    auto* stick = Rect("stick", {400, 400})->gameObject()->AddComponent<PointerLog>();
    Pointer(PointerEvent::Type::Down, 540, 960);
    Pointer(PointerEvent::Type::Move, 545, 960);  // under the drag threshold
    Pointer(PointerEvent::Type::Move, 560, 960);
    Pointer(PointerEvent::Type::Move, 600, 900);
    Pointer(PointerEvent::Type::Up, 600, 900);
    h_.Step();
    // The 5-pixel move gives no event at all. The release is still over the stick, which spans x
    // 340 to 740, so a click comes even after a drag, and the end of the drag comes last.
    EXPECT_EQ(stick->names(), (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "click", "end"}));
    ASSERT_EQ(stick->got.size(), 7u);
    // Screen points count from the bottom left, so moving up the window is a positive y.
    EXPECT_THAT(stick->got[0].position, NearVec(glm::vec2(540, 960), 1e-3f));
    // Counted from the last move, not from the press: 560 - 545 = 15, although that move started
    // no drag.
    EXPECT_THAT(stick->got[2].delta, NearVec(glm::vec2(15, 0), 1e-3f));
    // From (560, 960) to (600, 900): 40 to the right and 60 up the window.
    EXPECT_THAT(stick->got[3].delta, NearVec(glm::vec2(40, 60), 1e-3f));
    // 1920 - 900 = 1020 from the bottom.
    EXPECT_THAT(stick->got[3].position, NearVec(glm::vec2(600, 1020), 1e-3f));
    EXPECT_THAT(stick->got[6].position, NearVec(glm::vec2(600, 1020), 1e-3f));
}

TEST_F(EngineUI, PointerOutsideGoesOnToLaterHandlersAndEarlierOnesCanTakeIt) {
    auto* stick = Rect("stick", {400, 400})->gameObject()->AddComponent<PointerLog>();
    int later = 0;
    // Order 200 puts this handler behind the engine UI. The comma counts the event and then
    // returns true to take it.
    h_.world().input().AddPointerHandler([&](const PointerEvent&) { return ++later, true; }, 200);
    Tap(10, 10);
    EXPECT_TRUE(stick->got.empty());
    // The press and the release, both outside the stick.
    EXPECT_EQ(later, 2);

    // The UI toolkit runs first; what it takes never reaches the engine UI.
    bool take = true;
    int toolkit = h_.world().input().AddPointerHandler([&](const PointerEvent&) { return take; }, 0);
    Tap(540, 960);
    EXPECT_TRUE(stick->got.empty());
    h_.world().input().RemoveHandler(toolkit);
    Tap(540, 960);
    EXPECT_EQ(stick->names(), (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(later, 2);  // taken by the engine UI
}

TEST_F(EngineUI, DragsAndClicksBubbleToTheNearestHandlerAboveAndTopmostWins) {
    auto* panel = Rect("panel", {600, 600});
    auto* log = panel->gameObject()->AddComponent<PointerLog>();
    // The label spans x 440 to 640 and the cover 490 to 590, so x 620 hits the label alone and 540
    // hits both. The label has no pointer handler of its own, so its events go up to the panel's
    // log.
    auto* label = Rect("label", {200, 100}, panel->transform());
    label->gameObject()->AddComponent<Text>()->text = "hi";
    auto* cover = Rect("cover", {100, 100});  // a later sibling of the panel: drawn over it
    auto* coverLog = cover->gameObject()->AddComponent<PointerLog>();
    Tap(540 + 80, 960);  // on the label, beside the cover
    EXPECT_EQ(log->names(), (std::vector<std::string>{"down", "up", "click"}));
    // The raycast names the object that was hit, not the ancestor that handles its events.
    EXPECT_EQ(EventSystem::current()->RaycastAt({620, 960}), label->gameObject());
    Tap(540, 960);
    EXPECT_EQ(coverLog->names(), (std::vector<std::string>{"down", "up", "click"}));
    // The cover is the panel's sibling, not its child, so the tap on it does not go up to the
    // panel.
    EXPECT_EQ(log->got.size(), 3u);
    cover->gameObject()->SetActive(false);
    Tap(540, 960);
    // With the cover inactive the same point reaches the label again: three more events.
    EXPECT_EQ(log->got.size(), 6u);
}

TEST_F(EngineUI, ButtonsClickThroughThePointerWhenInteractable) {
    auto* rt = Rect("button", {300, 120});
    rt->gameObject()->AddComponent<Image>();
    auto* button = rt->gameObject()->AddComponent<Button>();
    int clicks = 0;
    int id = button->onClick.AddListener([&] { ++clicks; });
    // Adding 10 instead of 1 shows which listeners ran: 11 means each ran once.
    button->onClick.AddListener([&] { clicks += 10; });
    Tap(540, 960);
    EXPECT_EQ(clicks, 11);
    button->onClick.RemoveListener(id);
    button->interactable = false;
    Tap(540, 960);
    EXPECT_EQ(clicks, 11);
    button->interactable = true;
    // Pressed, then released somewhere else: no click.
    Pointer(PointerEvent::Type::Down, 540, 960);
    Pointer(PointerEvent::Type::Move, 900, 100);
    Pointer(PointerEvent::Type::Up, 900, 100);
    h_.Step();
    EXPECT_EQ(clicks, 11);
    Tap(540, 960);
    // 11 + 10: the first listener is gone and the second still runs.
    EXPECT_EQ(clicks, 21);
}

TEST_F(EngineUI, RectanglesFollowAnchorsPivotsAndTheCanvasScale) {
    canvas_->referenceWidth = 1080;
    h_.world().SetScreenSize(540, 960);
    auto* corner = Rect("corner", {100, 50});
    corner->anchorMin = corner->anchorMax = corner->pivot = glm::vec2(0, 0);
    corner->SetAnchoredPosition({10, 20});
    // With anchors at opposite corners, sizeDelta is added to the distance between them: 1080 - 20
    // = 1060 units wide, centred with a margin of 10 on each side.
    auto* fill = Rect("fill", {-20, -20});
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    // The canvas scale is 540 / 1080 = 0.5, so offset (10, 20) and size 100 x 50 halve on the
    // screen.
    EXPECT_TRUE(SameRect(corner->ScreenRect(), {5, 10, 50, 25}));
    EXPECT_TRUE(SameRect(fill->ScreenRect(), {5, 5, 530, 950}));
    // size() is in canvas units, before the scale: 1060 and not 530.
    EXPECT_THAT(fill->size(), NearVec(glm::vec2(1060, 1900), 1e-3f));

    // The screen grows: anchored positions stay, the rectangles follow.
    h_.world().SetScreenSize(1080, 1920);
    EXPECT_TRUE(SameRect(corner->ScreenRect(), {10, 20, 100, 50}));
    EXPECT_THAT(corner->anchoredPosition(), NearVec(glm::vec2(10, 20), 1e-3f));

    // Code that moves the transform moves the rectangle; the anchored position follows it.
    auto* knob = Rect("knob", {80, 80});
    // Puts the pivot, here the middle, at (360, 480) from the bottom left, so the 80 x 80 knob
    // starts 40 before that on both axes. The anchored position is the offset from the anchor at
    // the screen's centre.
    knob->transform()->SetPosition({1080 / 3, 1920 / 4, 0});
    EXPECT_TRUE(SameRect(knob->ScreenRect(), {320, 440, 80, 80}));
    EXPECT_THAT(knob->anchoredPosition(), NearVec(glm::vec2(360 - 540, 480 - 960), 1e-3f));
    knob->transform()->SetLocalScale({2, 2, 1});
    // Scaling works about the pivot: the side doubles to 160 and the corner moves out to 360 - 80
    // and 480 - 80.
    EXPECT_TRUE(SameRect(knob->ScreenRect(), {280, 400, 160, 160}));
}

TEST_F(EngineUI, AReferenceHeightKeepsTheWholeLayoutOnAWideScreen) {
    canvas_->referenceWidth = 1080;
    canvas_->referenceHeight = 1920;
    auto* low = Rect("low", {600, 50});
    low->SetAnchoredPosition({0, -900});  // near the bottom of a 1080 x 1920 layout
    struct Case {
        int w, h;
        float scale;
    };
    // The smaller of the two ratios wins. At 600 x 800 they are 0.556 and 0.417: by width the
    // canvas would be 1440 units high and the low rectangle would end at 720 - 900 - 25 = -205,
    // off the screen. By height it ends 35 units above the bottom.
    for (Case c : {Case{540, 960, 0.5f}, Case{540, 1170, 0.5f}, Case{600, 800, 800.0f / 1920}}) {
        h_.world().SetScreenSize(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas_->scaleFactor(), c.scale) << c.w << "x" << c.h;
        engine::Rect r = low->ScreenRect();
        EXPECT_GE(r.y, 0.0f) << c.w << "x" << c.h;
        EXPECT_NEAR(r.x + r.w / 2, c.w / 2.0f, 1e-3f);
    }
}

TEST_F(EngineUI, GraphicsDrawWhereTheirRectanglesAreWithTheSurfaceOriginAtTheTop) {
    RecordingCanvas surface;
    h_.world().SetCanvas(&surface);
    canvas_->referenceWidth = 1080;
    h_.world().SetScreenSize(540, 960);
    auto* label = Rect("label", {100, 50});
    label->anchorMin = label->anchorMax = label->pivot = glm::vec2(0, 0);
    label->SetAnchoredPosition({10, 20});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "42%";
    text->fontSize = 40;
    text->color = Color::Hex(0xFF0000);
    text->alignment = TextAnchor::MiddleCenter;
    auto* bar = Rect("bar", {400, 20});
    auto* scroll = bar->gameObject()->AddComponent<ScrollBar>();
    scroll->SetSize(0.25f);
    scroll->SetValue(0.0f);
    auto* hidden = Rect("hidden", {10, 10});
    hidden->gameObject()->AddComponent<Text>()->text = "never";
    hidden->gameObject()->SetActive(false);
    h_.Step();
    // The surface is local to the test while the world belongs to the fixture, so it is taken out
    // before it goes. No frame changes ops from here on, which keeps the pointers collected below
    // valid.
    h_.world().SetCanvas(nullptr);

    const RecordingCanvas::Op* t = nullptr;
    std::vector<const RecordingCanvas::Op*> rects;
    for (auto& op : surface.ops) {
        if (op.kind == "text") t = &op;
        if (op.kind == "rect") rects.push_back(&op);
        EXPECT_NE(op.text, "never");
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "42%");
    // At scale 0.5 the label is 25 high and starts 10 above the bottom, so its top is at 925 on
    // the surface.
    EXPECT_TRUE(SameRect(t->rect, {5, 960 - 10 - 25, 50, 25}));
    EXPECT_FLOAT_EQ(t->size, 20.0f);
    EXPECT_EQ(t->color.r, 255);
    ASSERT_EQ(rects.size(), 2u);  // the bar and its handle
    EXPECT_TRUE(SameRect(rects[0]->rect, {170, 475, 200, 10}));
    // A size of 0.25 makes the handle a quarter of the 200-pixel bar, and value 0 puts it at the
    // start.
    EXPECT_TRUE(SameRect(rects[1]->rect, {170, 475, 50, 10}));
    scroll->SetValue(1.0f);
    // At value 1 the handle's far end meets the bar's: 170 + 200 - 50 = 320.
    EXPECT_TRUE(SameRect(scroll->HandleRect(rects[0]->rect), {320, 475, 50, 10}));
}

TEST_F(EngineUI, InputFieldsEditWithKeysAndReportTheEndOfAnEdit) {
    auto* rt = Rect("field", {400, 80});
    auto* field = rt->gameObject()->AddComponent<InputField>();
    field->characterLimit = 3;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    auto key = [&](const char* k) { h_.world().input().Push(KeyEvent{k, true}); };
    key("1");  // not focused yet: ignored
    h_.Step();
    Tap(540, 960);
    EXPECT_TRUE(field->isFocused());
    // "42" loses the 2, then 7 and the space fill the limit of three; 9 and 8 are dropped.
    for (const char* k : {"4", "2", "Backspace", "7", "Space", "9", "8"}) key(k);
    h_.Step();
    EXPECT_EQ(field->text, "47 ");
    key("Return");
    h_.Step();
    EXPECT_FALSE(field->isFocused());
    // The edit is reported once, with the trailing space kept.
    EXPECT_EQ(ended, (std::vector<std::string>{"47 "}));

    Tap(540, 960);
    key("Backspace");
    key("Escape");  // back to the text before this edit
    h_.Step();
    EXPECT_EQ(field->text, "47 ");
    // Giving up an edit with Escape is reported as an end too.
    EXPECT_EQ(ended.size(), 2u);

    Tap(540, 960);
    key("5");
    h_.Step();
    Tap(10, 10);  // a press elsewhere ends the edit too
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.back(), "47 ");  // the limit held
}

TEST_F(EngineUI, AKeyboardTypesTextInItsCaseInTheOrderOfThePresses) {
    auto* rt = Rect("field", {400, 80});
    auto* field = rt->gameObject()->AddComponent<InputField>();
    Tap(540, 960);
    ASSERT_TRUE(field->isFocused());
    Input& in = h_.world().input();
    // A window's keyboard: each press, then the character it typed.
    for (const char* c : {"h", "i"}) {
        // The third field marks a key whose character follows as a TextEvent. Such a press must
        // not type as well, or "h" would come out as "Hh".
        in.Push(KeyEvent{std::string(1, static_cast<char>(std::toupper(*c))), true, true});
        in.Push(TextEvent{c});
    }
    // Editing keys bring no text of their own, so this one acts by itself and removes the "i".
    in.Push(KeyEvent{"Backspace", true, false});
    // One event may carry several characters, and "ï" takes two bytes in UTF-8.
    in.Push(TextEvent{"ï!"});
    bool gameSawKey = false;
    // Stands right behind the event system, where the game would listen, so it sees just the keys
    // that the field lets through.
    in.AddKeyHandler([&](const KeyEvent&) { return gameSawKey = true; }, EventSystem::kInputOrder + 1);
    h_.Step();
    EXPECT_EQ(field->text, "hï!");
    EXPECT_FALSE(gameSawKey);  // the field kept the keys it typed with
    field->DeactivateInputField();
    in.Push(TextEvent{"lost"});
    h_.Step();
    EXPECT_EQ(field->text, "hï!");
}

TEST(EngineUIFiles, ATextWithAKeyReadsInThePlayersLanguage) {
    Harness h;
    RegisterComponents();
    auto t = Template::Parse(R"({"name": "Root", "children": [
        {"name": "Keyed", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "点击开始游戏", "textKey": "boot.start"}]},
        {"name": "Unknown", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "原文", "textKey": "no.such"}]}
    ]})",
                             "test/Keyed");
    ASSERT_TRUE(t);
    // The language is set before Instantiate and no step follows, so the text must be looked up
    // while the object is built. A key without an entry keeps the text written in the template.
    for (auto [language, shown] : {std::pair{engine::Language::Chinese, "点击开始游戏"}, std::pair{engine::Language::English, "Tap to start"}}) {
        engine::Texts::Use(language);
        GameObject* root = GameObject::Instantiate(*t);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->transform()->Find("Keyed")->gameObject()->GetComponent<Text>()->text, shown);
        EXPECT_EQ(root->transform()->Find("Unknown")->gameObject()->GetComponent<Text>()->text, "原文");
        GameObject::DestroyImmediate(root);
    }
}

TEST(EngineUIFiles, ComponentsAreBuiltFromFilesWithTheirFields) {
    Harness h;
    h.world().SetScreenSize(1080, 1920);
    RegisterComponents();
    auto t = Template::Parse(R"({"name": "Root", "components": [{"type": "UICanvas", "sortingOrder": 3}], "children": [
        {"name": "Info", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [300, 60],
             "anchoredPosition": [20, -30]},
            {"type": "Text", "text": "ready", "fontSize": 36, "color": "#102030", "alignment": "LowerRight"}]},
        {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "ScrollBar", "size": 1.5, "value": 0.5,
             "color": [1, 0, 0, 0.5], "direction": "BottomToTop"}]},
        {"name": "Go", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button", "interactable": false}]},
        {"name": "Edit", "components": [{"type": "RectTransform"}, {"type": "InputField", "text": "ws://", "characterLimit": 40}]}
    ]})",
                             "test/UI");
    ASSERT_TRUE(t);
    GameObject* root = GameObject::Instantiate(*t);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<UICanvas>()->sortingOrder, 3);
    auto* info = GameObject::Find("Root(Clone)/Info");
    ASSERT_NE(info, nullptr);
    auto* text = info->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "ready");
    EXPECT_EQ(text->fontSize, 36);
    EXPECT_EQ(text->color.g, 0x20);
    EXPECT_EQ(text->alignment, TextAnchor::LowerRight);
    // Anchor and pivot are both the top left corner, so -30 goes down from the top edge and the
    // lower edge is at 1920 - 30 - 60 = 1830.
    EXPECT_TRUE(SameRect(info->GetComponent<RectTransform>()->ScreenRect(), {20, 1920 - 30 - 60, 300, 60}));
    auto* bar = GameObject::Find("Root(Clone)/Bar")->GetComponent<ScrollBar>();
    // The template's 1.5 is held to the largest size, the whole bar.
    EXPECT_FLOAT_EQ(bar->size, 1.0f);
    EXPECT_FLOAT_EQ(bar->value, 0.5f);
    // A colour given as a list runs from 0 to 1: 0.5 * 255 = 127.5, rounded up.
    EXPECT_EQ(bar->color.a, 128);
    EXPECT_EQ(bar->direction, ScrollBar::Direction::BottomToTop);
    EXPECT_FALSE(GameObject::Find("Root(Clone)/Go")->GetComponent<Button>()->interactable);
    EXPECT_EQ(GameObject::Find("Root(Clone)/Edit")->GetComponent<InputField>()->text, "ws://");
    // Checks by name that each of these types is registered, including those the template above
    // does not use.
    for (const char* type : {"Camera", "BoxCollider", "SphereCollider", "Rigidbody", "ParticleSystem", "AudioSource",
                             "RectTransform", "Text", "Image", "ScrollBar", "Button", "InputField"})
        EXPECT_TRUE(ComponentRegistry::Has(type)) << type;
}

}  // namespace
