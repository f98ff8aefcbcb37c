/*
 * Checks transforms, the order of component steps, destruction, lookup by name and activation,
 * each in a world built by its own harness. Component steps are observed through a component that
 * appends each step's name to a list owned by the test. Destruction is watched through Ref
 * handles, which turn empty when their target dies, so no dead pointer has to be read. Frames pass
 * only when a test calls Step, which separates what happens at once from what waits for a frame.
 */
#include <gtest/gtest.h>

#include "engine/object.h"
#include "glm_near.h"
#include "support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Records the steps it goes through in a shared list.
class Steps : public Component {
public:
    // The list is borrowed and is still written to in OnDestroy, so it must outlive the component.
    // The tag is put before each step name: "g." gives "g.OnDestroy".
    explicit Steps(std::vector<std::string>* log, std::string tag = "") : log_(log), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* step) { log_->push_back(tag_ + step); }
    std::vector<std::string>* log_;
    std::string tag_;
};

TEST(Transform, WorldAndLocalThroughARotatedScaledParent) {
    Harness h;
    Transform* parent = GameObject::Create("parent")->transform();
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* child = GameObject::Create("child", parent)->transform();
    child->SetLocalPosition({1, 0, 0});

    // +x turned a quarter about y points to -z; the parent's scale doubles the offset.
    EXPECT_THAT(child->position(), Near3(glm::vec3(10, 0, -2)));
    // The way back undoes the parent in reverse order: subtracting its position leaves (0, 0, -2),
    // turning back gives (2, 0, 0), and halving for the scale gives (1, 0, 0).
    EXPECT_THAT(parent->InverseTransformPoint({10, 0, -2}), Near3(glm::vec3(1, 0, 0)));
    EXPECT_THAT(child->lossyScale(), Near3(glm::vec3(2, 2, 2)));
    // The child has no rotation of its own; the parent's quarter turn carries its forward axis
    // from +z to +x.
    EXPECT_THAT(child->forward(), Near3(glm::vec3(1, 0, 0)));

    // The target lies (0, 4, 0) from the parent. A turn about y leaves that offset alone and the
    // scale of 2 halves it, so the local position is (0, 2, 0).
    child->SetPosition({10, 4, 0});
    EXPECT_THAT(child->localPosition(), Near3(glm::vec3(0, 2, 0)));

    // Re-parenting keeps the world placement unless told otherwise.
    Transform* other = GameObject::Create("other")->transform();
    other->SetLocalPosition({-5, 0, 0});
    // Keeping the placement means rewriting the local values. Local x becomes 10 - (-5) = 15, and
    // since the new parent has no scale or rotation, the child itself takes over the scale of 2
    // and the yaw of 90 degrees.
    child->SetParent(other);
    EXPECT_THAT(child->position(), Near3(glm::vec3(10, 4, 0)));
    EXPECT_THAT(child->localPosition(), Near3(glm::vec3(15, 4, 0)));
    EXPECT_THAT(child->lossyScale(), Near3(glm::vec3(2, 2, 2)));
    EXPECT_THAT(child->localScale(), Near3(glm::vec3(2, 2, 2)));
    EXPECT_NEAR(child->eulerAngles().y, 90.0f, 1e-3f);
    // With false the local values stay as they are and the world placement changes instead. The
    // child counts show that the old parent lets go of the child.
    child->SetParent(parent, false);
    EXPECT_THAT(child->localPosition(), Near3(glm::vec3(15, 4, 0)));
    EXPECT_EQ(parent->childCount(), 1);
    EXPECT_EQ(other->childCount(), 0);
}

TEST(Transform, EulerAnglesReadBackAsSet) {
    Harness h;
    Transform* t = GameObject::Create("t")->transform();
    // Angles read back between 0 and 360, so -90 is read as 270 and -20 as 340. The pitches stay
    // short of 90 degrees, where yaw and roll turn about the same axis and cannot be told apart.
    struct Case {
        glm::vec3 set, read;
    } cases[] = {
        {{30, 120, 45}, {30, 120, 45}},  {{0, -90, 0}, {0, 270, 0}},    {{0, 200, 0}, {0, 200, 0}},
        {{-20, 10, 300}, {340, 10, 300}}, {{0, 0, 270}, {0, 0, 270}},   {{80, 359, 1}, {80, 359, 1}},
    };
    for (auto& c : cases) {
        t->SetLocalEulerAngles(c.set);
        EXPECT_THAT(t->localEulerAngles(), Near3(c.read)) << c.set.x << "," << c.set.y << "," << c.set.z;
    }
    t->LookAt({5, 0, 0});
    EXPECT_THAT(t->forward(), Near3(glm::vec3(1, 0, 0)));
    EXPECT_THAT(t->localEulerAngles(), Near3(glm::vec3(0, 90, 0)));
    // Rotations compose as authored: roll first, then pitch, then yaw.
    t->SetLocalEulerAngles({90, 90, 0});
    EXPECT_THAT(t->forward(), Near3(glm::vec3(0, -1, 0)));
    // The roll takes up from +y to -x, and the yaw then carries -x to +z.
    t->SetLocalEulerAngles({0, 90, 90});
    EXPECT_THAT(t->up(), Near3(glm::vec3(0, 0, 1)));
}

TEST(Objects, StepsRunInOrderAndDestructionWaitsForTheFrameEnd) {
    std::vector<std::string> log;  // outlives the world, whose end destroys the components
    Harness h;
    GameObject* go = GameObject::Create("host");
    go->AddComponent<Steps>(&log);
    // Awake and OnEnable run inside AddComponent, before it returns; Start waits for the first
    // frame and comes just before the first Update.
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update"}));

    Ref<GameObject> ref(go);
    Ref<Steps> comp(go->GetComponent<Steps>());
    GameObject::Destroy(go);
    EXPECT_TRUE(ref);  // deferred to the end of the frame
    EXPECT_EQ(GameObject::Find("host"), go);
    log.clear();
    h.Step();
    // The doomed component still gets its Update in the frame after Destroy, and only then the two
    // closing steps. Start does not appear, as it ran in the earlier frame.
    EXPECT_EQ(log, (std::vector<std::string>{"Update", "OnDisable", "OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(GameObject::Find("host"), nullptr);
}

TEST(Objects, DestroyingAParentEmptiesEveryRefBelowIt) {
    std::vector<std::string> log;  // outlives the world, whose end destroys the components
    Harness h;
    GameObject* root = GameObject::Create("root");
    GameObject* kid = GameObject::Create("kid", root->transform());
    GameObject* grandkid = GameObject::Create("grandkid", kid->transform());
    grandkid->AddComponent<Steps>(&log, "g.");
    Ref<GameObject> kidRef(kid), grandRef(grandkid);
    Ref<Transform> grandTransform(grandkid->transform());
    // No frame is needed here: the objects one and two levels down and their transforms are gone
    // when the call returns, and the component on the lowest one has had its OnDestroy.
    GameObject::DestroyImmediate(root);
    EXPECT_FALSE(kidRef);
    EXPECT_FALSE(grandRef);
    EXPECT_FALSE(grandTransform);
    EXPECT_EQ(log.back(), "g.OnDestroy");
    h.Step();  // freeing them later does not touch the dead
    EXPECT_EQ(GameObject::Find("kid"), nullptr);
}

TEST(Objects, DestroyingOnlyAComponentKeepsTheObject) {
    std::vector<std::string> log;  // outlives the world, whose end destroys the components
    Harness h;
    GameObject* go = GameObject::Create("host");
    auto* steps = go->AddComponent<Steps>(&log);
    Ref<Steps> ref(steps);
    GameObject::Destroy(steps);
    h.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Steps>(), nullptr);
    // A Ref taken now is full only if the object itself is still alive.
    EXPECT_TRUE(Ref<GameObject>(go));
}

TEST(Objects, FindByNameAndByPath) {
    Harness h;
    GameObject* root = GameObject::Create("GameRoot");
    GameObject* rig = GameObject::Create("cameraroot", root->transform());
    GameObject* cam = GameObject::Create("Main Camera", rig->transform());
    GameObject::Create("Main Camera");  // a root of the same name, made later

    EXPECT_EQ(GameObject::Find("GameRoot/cameraroot/Main Camera"), cam);
    // A bare name matches at any depth, while a name with slashes is followed from a root, one
    // level for each part.
    EXPECT_EQ(GameObject::Find("cameraroot"), rig);
    // On a transform the path is relative: it starts among that transform's children.
    EXPECT_EQ(root->transform()->Find("cameraroot/Main Camera"), cam->transform());
    EXPECT_EQ(GameObject::Find("GameRoot/nothing/Main Camera"), nullptr);
    EXPECT_EQ(GameObject::Find("cameraroot/Main Camera"), nullptr);  // a path starts at a root

    rig->SetActive(false);  // inactive objects are not found
    EXPECT_EQ(GameObject::Find("GameRoot/cameraroot/Main Camera"), nullptr);
    EXPECT_EQ(GameObject::Find("cameraroot"), nullptr);
    // The camera's own active flag was not touched; an inactive parent is enough to hide it from
    // the search.
    EXPECT_NE(GameObject::Find("Main Camera"), cam);
    rig->SetActive(true);
    EXPECT_EQ(GameObject::Find("GameRoot/cameraroot/Main Camera"), cam);
}

TEST(Objects, DeactivatingAParentDisablesChildrenAndStopsTheirSteps) {
    std::vector<std::string> log;  // outlives the world, whose end destroys the components
    Harness h;
    GameObject* root = GameObject::Create("root");
    GameObject* kid = GameObject::Create("kid", root->transform());
    kid->AddComponent<Steps>(&log);
    h.Step();
    log.clear();
    root->SetActive(false);
    h.Step(2);
    // Only the root was switched off, yet the child's component gets OnDisable, once, and no
    // Update in either of the two frames.
    EXPECT_EQ(log, (std::vector<std::string>{"OnDisable"}));
    root->SetActive(true);
    h.Step();
    // Coming back runs OnEnable again but not Start, which a component gets once.
    EXPECT_EQ(log, (std::vector<std::string>{"OnDisable", "OnEnable", "Update"}));
}

}  // namespace
