/*
 * Checks the way from JSON text to live objects: Template::Parse refuses malformed input with a
 * log line, and instantiating a parsed template builds the object tree, fills component fields,
 * resolves references and then wakes the components. Spinner is the probe that receives the fields
 * and records whether they were there in time. The harness supplies the world and the log that the
 * tests inspect. Fields is also tested directly, for numbers that do not fit their target.
 */
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/template.h"
#include "support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

class Spinner : public Component {
public:
    float speed = 0;
    glm::vec3 axis{0};
    std::vector<std::string> tags;
    Ref<Transform> pivot;
    bool awokeWithFields = false;
    // A value of the wrong type or out of range leaves its member untouched, so the initialisers
    // above act as the defaults that the later tests look for.
    void ReadFields(const Fields& f) override {
        f.Get("speed", speed);
        f.Get("axis", axis);
        f.Get("tags", tags);
        f.GetRef("pivot", pivot);
    }
    // speed can differ from 0 here only if ReadFields ran first, so a template that checks this
    // flag has to give a speed other than 0.
    void Awake() override { awokeWithFields = speed != 0; }
};

class Templates : public ::testing::Test {
protected:
    // The JSON below refers to the component by this name, so it has to be registered before a
    // template using it is instantiated.
    void SetUp() override { ComponentRegistry::Register<Spinner>("TemplateTestSpinner"); }
    Harness h_;
};

TEST_F(Templates, BuildsTheTreeWithFieldsAndReferencesBeforeAwake) {
    // The pivot path starts with the name in the template, "Wheel", although the built root is
    // called "Wheel(Clone)".
    auto t = Template::Parse(R"({"name": "Wheel", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [{"type": "TemplateTestSpinner", "speed": 2.5, "axis": [0, 1, 0], "tags": ["a", "b"],
                        "pivot": "Wheel/Hub"}],
        "children": [{"name": "Hub", "active": false}]})",
                             "test/Wheel");
    ASSERT_TRUE(t);
    GameObject* a = GameObject::Instantiate(*t);
    // The second copy exists to show that the two do not share anything through pivot: each must
    // point at its own Hub.
    GameObject* b = GameObject::Instantiate(*t);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Wheel(Clone)");
    EXPECT_NE(a, b);
    auto* s = a->GetComponent<Spinner>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->awokeWithFields);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_NEAR(a->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(a->transform()->localPosition(), glm::vec3(1, 2, 3));
    Transform* hub = a->transform()->GetChild(0);
    ASSERT_NE(hub, nullptr);
    EXPECT_FALSE(hub->gameObject()->activeSelf());
    // A reference resolves inside its own copy, not in another one.
    EXPECT_EQ(s->pivot.get(), hub);
    EXPECT_EQ(b->GetComponent<Spinner>()->pivot.get(), b->transform()->GetChild(0));
    // A copy of a copy comes from the same template.
    GameObject* c = GameObject::Instantiate(*a);
    ASSERT_NE(c, nullptr);
    // The suffix is not added twice, as "Wheel(Clone)(Clone)" would be, because the name is taken
    // from the template and not from the copied object.
    EXPECT_EQ(c->name(), "Wheel(Clone)");
}

// The unknown type stands first in the list, so a build that stopped there would lose both the
// Spinner and the Lid.
TEST_F(Templates, UnknownComponentTypeIsLoggedAndTheRestIsBuilt) {
    auto t = Template::Parse(R"({"name": "Box", "components": [{"type": "NoSuchThing"}, {"type": "TemplateTestSpinner", "speed": 1}],
        "children": [{"name": "Lid"}]})",
                             "test/Box");
    ASSERT_TRUE(t);
    GameObject* go = GameObject::Instantiate(*t);
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(h_.log().Contains("template test/Box: unknown component type \"NoSuchThing\" on \"Box\""));
    EXPECT_NE(go->GetComponent<Spinner>(), nullptr);
    EXPECT_EQ(go->transform()->childCount(), 1);
}

// Pairs a template text with the log line its refusal must produce.
struct BadCase {
    const char* text;
    const char* line;
};

// WithParamInterface adds the parameter to the existing fixture, so these cases keep its
// registration and harness.
class BadTemplates : public Templates, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadTemplates, AreRefusedWithAClearLine) {
    EXPECT_EQ(Template::Parse(GetParam().text, "test/Bad"), nullptr);
    EXPECT_TRUE(h_.log().Contains(GetParam().line)) << GetParam().text;
    // A refused template must not leave half-built objects in the world.
    EXPECT_TRUE(h_.world().Roots().empty());
}

// The last case puts a valid child before the number 7, so the check has to go past the first
// entry of the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTemplates,
    ::testing::Values(BadCase{R"({"name": "x", )", "template test/Bad is not valid JSON"},
                      BadCase{"", "template test/Bad is not valid JSON"},
                      BadCase{"[1, 2]", "template test/Bad: an object must be a JSON object"},
                      BadCase{R"({"name": 5})", "template test/Bad: \"name\" must be text"},
                      BadCase{R"({"components": [{"speed": 1}]})", "template test/Bad: every component needs a \"type\""},
                      BadCase{R"({"children": [{"name": "ok"}, 7]})", "template test/Bad: an object must be a JSON object"}));

// Wraps a leaf in the given number of parents, so the tree is levels + 1 objects deep. Each parent
// adds two JSON levels, its object and its children array.
std::string Nested(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name":"n","children":[)";
        close += "]}";
    }
    return open + R"({"name":"leaf"})" + close;
}

TEST_F(Templates, NestingIsBoundedWithAnErrorLine) {
    // 63 parents and the leaf make exactly 64 levels of objects, the deepest tree allowed.
    auto fits = Template::Parse(Nested(63), "test/Fits");
    ASSERT_NE(fits, nullptr);
    EXPECT_NE(GameObject::Instantiate(*fits), nullptr);

    // One object too many. The JSON itself is only 2 * 64 + 1 = 129 levels deep, below the
    // parser's bound of 256, so it is the object limit that refuses it.
    EXPECT_EQ(Template::Parse(Nested(64), "test/Deep"), nullptr);
    EXPECT_TRUE(h_.log().Contains("template test/Deep: objects nested deeper than 64 levels"));
    // Deeper than any check could walk: refused while it is parsed.
    EXPECT_EQ(Template::Parse(Nested(200000), "test/Abyss"), nullptr);
    EXPECT_TRUE(h_.log().Contains("template test/Abyss: nested deeper than 256 levels"));
}

TEST_F(Templates, NumbersOutsideAFieldsRangeChangeNothing) {
    struct Case {
        const char* json;
        const char* line;
    };
    // An int ends at 2147483647 and a float at about 3.4e38. In the last case a single bad
    // component is enough to leave the whole vector as it was.
    const Case cases[] = {
        {R"({"n": 1e300})", "field \"n\": 1e+300 is out of range"},
        {R"({"n": -3e9})", "field \"n\": -3000000000.0 is out of range"},
        {R"({"n": 3000000000})", "field \"n\": 3000000000 is out of range"},
        {R"({"n": -3000000000})", "field \"n\": -3000000000 is out of range"},
        {R"({"f": 1e39})", "field \"f\": 1e+39 is out of range"},
        {R"({"v": [0, 1e300, 0]})", "field \"v\": 1e+300 is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        nlohmann::json data = nlohmann::json::parse(c.json);
        Fields fields(data, nullptr);
        int n = 7;
        float f = 7;
        glm::vec3 v{7};
        // All three reads run for each case although its data holds one key; the two that find no
        // key must leave their 7 as well.
        fields.Get("n", n);
        fields.Get("f", f);
        fields.Get("v", v);
        EXPECT_EQ(n, 7);
        EXPECT_EQ(f, 7);
        EXPECT_EQ(v, glm::vec3(7));
        EXPECT_TRUE(h_.log().Contains(c.line));
    }
    // In range, an integral double is read.
    nlohmann::json data = nlohmann::json::parse(R"({"n": 2147483647.0, "f": -3.0e38})");
    int n = 0;
    float f = 0;
    Fields(data, nullptr).Get("n", n);
    Fields(data, nullptr).Get("f", f);
    EXPECT_EQ(n, 2147483647);
    EXPECT_EQ(f, -3.0e38f);
}


TEST_F(Templates, FieldsOfTheWrongTypeLeaveDefaults) {
    auto t = Template::Parse(R"({"components": [{"type": "TemplateTestSpinner", "speed": "fast", "axis": [1, "y", 0],
        "tags": "none", "pivot": "Nowhere/At/All"}]})",
                             "test/Loose");
    // Field types are not checked by Parse: the text is accepted, and the mismatches only show
    // when the component reads its fields.
    ASSERT_TRUE(t);
    GameObject* go = t->Instantiate(nullptr, false);
    ASSERT_NE(go, nullptr);
    auto* s = go->GetComponent<Spinner>();
    EXPECT_EQ(s->speed, 0.0f);
    // One bad element discards the whole vector: [1, "y", 0] does not become (1, 0, 0).
    EXPECT_EQ(s->axis, glm::vec3(0));
    EXPECT_TRUE(s->tags.empty());
    // No object matches the path, so the reference stays empty while the object is still built.
    EXPECT_FALSE(s->pivot);
}

}  // namespace
