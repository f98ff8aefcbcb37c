/*
 * Keeps three movers shuttling along fixed curves. Start places the camera and draws the dotted
 * tracks; after that Update looks for movers that have finished and sends them off again with
 * their points in reverse order, a flag per mover remembering which way comes next. The curves are
 * written in canvas units: movers receive them converted to world points, while the dots are
 * placed in canvas units directly.
 */
#include "scene/motion_demo.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/engine_ui.h"
#include "engine/template.h"
#include "engine/world.h"
#include "scene/bezier_move.h"
#include "scene/bezier_util.h"

namespace scene {
namespace {

// Curves in canvas units (1080 x 1920, origin at the centre, y up).
constexpr glm::vec2 kLine[2] = {{-380, 560}, {380, 560}};
// The middle point pulls the curve without lying on it: halfway along, y is 0.25 * 60 + 0.5 * 460
// + 0.25 * 60 = 260.
constexpr glm::vec2 kArc[3] = {{-380, 60}, {0, 460}, {380, 60}};
constexpr glm::vec2 kWave[4] = {{-380, -330}, {-130, -30}, {130, -630}, {380, -330}};

constexpr int kTrackDots = 24;
const engine::Color kTrack = engine::Color::Hex(0x334155);
const engine::Color kEnd = engine::Color::Hex(0x94A3B8);

}  // namespace

void MotionDemo::ReadFields(const engine::Fields& fields) {
    fields.GetRef("twoPoint", twoPoint);
    fields.GetRef("threePoint", threePoint);
    fields.GetRef("fourPoint", fourPoint);
    fields.GetRef("camera", camera);
    fields.GetRef("tracks", tracks);
    fields.Get("legSeconds", legSeconds);
}

glm::vec3 MotionDemo::World(glm::vec2 p) const { return transform()->TransformPoint({p, 0.0f}); }

void MotionDemo::Start() {
    PlaceCamera();
    MarkTracks();
}

void MotionDemo::Update() {
    if (twoPoint && !twoPoint->moving()) {
        // The index of the starting end: 0 runs from point 0 to point 1, and 1 runs back.
        int a = twoBack_ ? 1 : 0;
        twoPoint->Init(World(kLine[a]), World(kLine[1 - a]), legSeconds);
        twoBack_ = !twoBack_;
    }
    // This mover clears hasInit when it arrives, so the flag serves as its "still moving" test.
    if (threePoint && !threePoint->hasInit) {
        // With 0 the order is 0, 1, 2 and with 2 it is 2, 1, 0; the control point stays in the
        // middle.
        int a = threeBack_ ? 2 : 0;
        threePoint->Init(World(kArc[a]), World(kArc[1]), World(kArc[2 - a]), legSeconds);
        threeBack_ = !threeBack_;
    }
    if (fourPoint && !fourPoint->moving()) {
        const glm::vec2* w = kWave;
        if (fourBack_) fourPoint->Init(World(w[3]), World(w[2]), World(w[1]), World(w[0]), legSeconds);
        else fourPoint->Init(World(w[0]), World(w[1]), World(w[2]), World(w[3]), legSeconds);
        fourBack_ = !fourBack_;
    }
}

// World units are screen pixels on the canvas plane (z 0) as the camera sees it from here.
void MotionDemo::PlaceCamera() {
    if (!camera) return;
    const engine::World& w = engine::World::Current();
    float h = static_cast<float>(w.screenHeight());
    // Half the screen height must fill half the view angle: a height of 1920 at 60 degrees gives
    // 960 / 0.577, about 1663.
    float distance = h * 0.5f / std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    camera->transform()->SetRotation(glm::quat(1, 0, 0, 0));
    camera->transform()->SetPosition({static_cast<float>(w.screenWidth()) * 0.5f, h * 0.5f, -distance});
    camera->farClipPlane = distance * 2.0f;
}

void MotionDemo::MarkTracks() {
    for (int i = 0; i <= kTrackDots; ++i) {
        float t = static_cast<float>(i) / kTrackDots;
        Dot({glm::mix(kLine[0], kLine[1], t), 0.0f}, 10);
    }
    // The list leaves out the start point, which gets its larger end dot below.
    for (glm::vec3 p : BezierUtil::GetBeizerList({kArc[0], 0}, {kArc[1], 0}, {kArc[2], 0}, kTrackDots)) Dot(p, 10);
    if (fourPoint) {
        // PointAt reads the mover's own points, so they must be set before sampling. They are
        // world points, hence the conversion back for each dot. This Init is also the first
        // forward leg, which is why the next one is marked as backward.
        fourPoint->Init(World(kWave[0]), World(kWave[1]), World(kWave[2]), World(kWave[3]), legSeconds);
        for (int i = 0; i <= kTrackDots; ++i)
            Dot(transform()->InverseTransformPoint(fourPoint->PointAt(static_cast<float>(i) / kTrackDots)), 10);
        fourBack_ = true;
    }
    for (glm::vec2 end : {kLine[0], kLine[1], kArc[0], kArc[2], kWave[0], kWave[3]}) Dot({end, 0.0f}, 22);
}

void MotionDemo::Dot(glm::vec3 p, int size) {
    engine::GameObject* dot = engine::GameObject::Create("dot", tracks ? tracks.get() : transform());
    auto* rt = dot->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {static_cast<float>(size), static_cast<float>(size)};
    rt->SetAnchoredPosition(glm::vec2(p));
    auto* image = dot->AddComponent<engine::Image>();
    // The size also tells the kind of dot: 22 marks an end, 10 a track point.
    image->color = size > 10 ? kEnd : kTrack;
    image->raycastTarget = false;
}

}  // namespace scene
