/*
 * Checks the skeletal animation from the bottom up: placing bones in the world, sampling keys,
 * playing clips on tracks, reading a skeleton from JSON and drawing the result on a canvas. Many
 * tests share a small arm and a clip that turns only its upper bone, so the expected poses can be
 * worked out by hand. A clip adds its keys to the rest pose, AnimationState advances and mixes the
 * clips of its tracks, and the finished pose is turned into world positions or pixels. Rotations
 * are held in radians; the tests write degrees and convert.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimationState.h"
#include "platform/anim/Skeleton.h"
#include "platform/anim/SkeletonJson.h"
#include "platform/anim/UiSkeleton.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiBuild.h"

using namespace rb;
using namespace rb::anim;

namespace {

constexpr float kDeg = kDeg2Rad;

// An arm: a shoulder root, an upper arm of 2 along +x and a forearm of 1 on its end.
std::shared_ptr<SkeletonData> Arm() {
    auto d = std::make_shared<SkeletonData>();
    // Order matters twice: a parent has to exist before its child is added, and the tests address
    // the bones by the index this gives, 0 for the root, 1 for the upper arm and 2 for the
    // forearm.
    d->AddBone("root", "", 0, {0, 0}, 0);
    d->AddBone("upper", "root", 2, {0, 0}, 0);
    // A child's offset starts at its parent's origin, not its tip, so the 2 here repeats the upper
    // arm's length to put the elbow at its end.
    d->AddBone("lower", "upper", 1, {2, 0}, 0);
    return d;
}

AnimationClip Swing(const char* name, float duration, float upperDegrees, Curve curve = Curve::Linear) {
    AnimationClip c;
    c.name = name;
    c.duration = duration;
    // Keys bone 1 only, from 0 to the given angle over the whole clip. With 0.5 s and 40 degrees,
    // a linear swing stands at 10 degrees after 0.125 s. A duration of 0 puts both keys at the
    // same time.
    c.timelines.push_back({1, {{0, 0, curve}, {duration, upperDegrees * kDeg, curve}}, {}});
    return c;
}

void ExpectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

}  // namespace

TEST(AnimPose, AChildFollowsItsParentsRotationAndAddsItsOwn) {
    auto d = Arm();
    struct Case {
        float upper, lower;  // local rotations, degrees
        Vec2 elbow, hand;
    };
    const Case cases[] = {
        {0, 0, {2, 0}, {3, 0}},
        {90, 0, {0, 2}, {0, 3}},       // the forearm turns with the upper arm
        {90, 90, {0, 2}, {-1, 2}},     // and its own turn is added to the parent's
        {-90, 180, {0, -2}, {0, -1}},  // folded back on itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upper << "/" << c.lower);
        // Starting from the rest pose keeps the offsets, so only the two rotations differ between
        // cases.
        std::vector<BonePose> pose = d->RestPose();
        pose[1].rotation = c.upper * kDeg;
        pose[2].rotation = c.lower * kDeg;
        std::vector<BoneWorld> w;
        ComputeWorld(*d, pose, w);
        ExpectNear(w[2].origin, c.elbow, "elbow");
        // For -90/180 the elbow is at (0, -2); the rotations add up to 90, so the forearm points
        // up by 1 and the hand ends at (0, -1).
        ExpectNear(w[2].tip, c.hand, "hand");
        EXPECT_NEAR(w[2].rotation, (c.upper + c.lower) * kDeg, 1e-5f);
    }
}

TEST(AnimPose, AnOffsetIsMeasuredInTheParentsTurnedSpace) {
    SkeletonData d;
    d.AddBone("torso", "", 2, {0, 4}, 90 * kDeg);
    // Turned by the torso's 90 degrees, (1.5, 0.5) becomes (-0.5, 1.5); added to the torso's
    // origin (0, 4) that gives (-0.5, 5.5).
    d.AddBone("shoulder", "torso", 1, {1.5f, 0.5f}, 0);  // 1.5 up the torso, 0.5 to its left
    std::vector<BoneWorld> w;
    ComputeWorld(d, d.RestPose(), w);
    ExpectNear(w[1].origin, {-0.5f, 5.5f}, "shoulder");
}

TEST(AnimPose, BonesNeedAKnownEarlierParentAndAFreeName) {
    SkeletonData d;
    // AddBone returns the new bone's index, or -1 when it refuses. The final count shows that a
    // refused call leaves nothing behind.
    EXPECT_EQ(d.AddBone("a", "", 1, {}, 0), 0);
    EXPECT_EQ(d.AddBone("b", "missing", 1, {}, 0), -1);
    EXPECT_EQ(d.AddBone("a", "", 1, {}, 0), -1);
    EXPECT_EQ(d.AddBone("", "a", 1, {}, 0), -1);
    EXPECT_EQ(d.bones.size(), 1u);
}

TEST(AnimKeys, ValuesBetweenKeysFollowTheEarlierKeysCurve) {
    struct Case {
        Curve curve;
        float t, want;
    };
    // The expected value comes from the easing function itself, so the test doesn't depend on its
    // exact shape. The assertion makes sure that it differs from a straight line; otherwise the
    // eased case at 0.25 would prove nothing.
    const float eased = EaseInOut(0.25f);
    ASSERT_LT(eased, 0.25f);  // starts slower than a straight line
    // Before the first key and after the last one the nearest key's value holds, with no
    // extrapolation: -1 gives 10 and 5 gives 20. A stepped key keeps its value right up to the
    // next key's time and changes exactly there.
    const Case cases[] = {
        {Curve::Linear, -1, 10},
        {Curve::Linear, 0, 10},
        {Curve::Linear, 0.5f, 15},
        {Curve::Linear, 1, 20},
        {Curve::Linear, 5, 20},
        {Curve::Eased, 0.5f, 15},
        {Curve::Eased, 0.25f, 10 + 10 * eased},
        {Curve::Stepped, 0.99f, 10},
        {Curve::Stepped, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.curve) << " at " << c.t);
        const std::vector<Key<float>> keys{{0, 10, c.curve}, {1, 20, c.curve}};
        EXPECT_NEAR(Sample(keys, c.t), c.want, 1e-4f);
    }
    // Without keys the third argument is returned as the fallback.
    EXPECT_FLOAT_EQ(Sample(std::vector<Key<float>>{}, 0.3f, 7), 7);
    // These keys name no curve and are expected to run straight: 0.5 s of 2 s is a quarter, and a
    // quarter of (4, -2) is (1, -0.5).
    const std::vector<Key<Vec2>> moves{{0, {0, 0}}, {2, {4, -2}}};
    ExpectNear(Sample(moves, 0.5f), {1, -0.5f}, "a quarter of the way");
}

TEST(AnimKeys, AClipAddsItsKeysToTheRestPoseAndLeavesOtherBonesAtRest) {
    auto d = Arm();
    // A rest angle other than zero tells "back at rest" apart from "set to zero".
    d->bones[2].rotation = 30 * kDeg;
    AnimationClip c = Swing("swing", 1, 40);
    // Filled with wrong values on purpose: Apply has to overwrite every bone, also those the clip
    // has no keys for, or a 9 would remain.
    std::vector<BonePose> pose(d->bones.size(), BonePose{{9, 9}, 9});
    c.Apply(*d, 0.5f, pose, 1);
    EXPECT_NEAR(pose[1].rotation, 20 * kDeg, 1e-5f);
    EXPECT_NEAR(pose[2].rotation, 30 * kDeg, 1e-5f) << "not keyed: back at rest";
    ExpectNear(pose[2].offset, {2, 0}, "rest offset");
}

// Plays two one-bone clips, addressed by index: 0 is the idle, which rises to 40 degrees in 0.5 s,
// and 1 is the action, which falls to -60 in 1 s. Reading the upper arm's angle therefore tells
// which clip is playing and how far it has got.
class AnimStateTest : public ::testing::Test {
  protected:
    std::shared_ptr<SkeletonData> data = Arm();
    std::vector<Completion> completions;
    AnimationState state;

    void SetUp() override {
        data->animations.push_back(Swing("idle", 0.5f, 40));
        data->animations.push_back(Swing("action", 1.0f, -60));
        state.SetData(data);
        // The listener writes into completions, which is declared before state and so outlives it
        // when the fixture is destroyed.
        state.onComplete.Add([this](const Completion& c) { completions.push_back(c); });
    }
    // Hands over an empty pose, which Apply has to size to the skeleton, and returns the upper
    // arm's angle in degrees.
    float Upper() {
        std::vector<BonePose> pose;
        state.Apply(pose);
        return pose[1].rotation / kDeg;
    }
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) state.Update(dt);
    }
};

TEST_F(AnimStateTest, ALoopCompletesAtTheEndOfEveryPassAndAOneShotOnce) {
    struct Case {
        bool loop;
        int frames;
        float dt;
        int completions;
        float upperAtEnd;  // degrees
    };
    // The long frame: 1.2 s holds two passes of 0.5 s and leaves 0.2 s, which is 0.4 of the clip
    // and so 16 degrees. Both completions have to be reported from that single update.
    const Case cases[] = {
        // Steps that add up exactly, so no pass ends on a rounding.
        {true, 64, 1 / 32.0f, 4, 0},    // 2 s of a 0.5 s loop: four passes, back at the start
        {true, 17, 0.125f, 4, 10},      // 2.125 s: a quarter into the fifth pass
        {false, 64, 1 / 32.0f, 1, 40},  // a one-shot holds its last frame
        {true, 1, 1.2f, 2, 40 * 0.4f},  // one long frame spans two passes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.loop ? "loop" : "once") << " " << c.frames << "x" << c.dt);
        // The state is reused for all cases, so the completions of the previous one have to go
        // first.
        completions.clear();
        ASSERT_TRUE(state.SetAnimation(0, 0, c.loop, 0));
        Run(c.frames, c.dt);
        EXPECT_EQ(static_cast<int>(completions.size()), c.completions);
        for (size_t i = 0; i < completions.size(); ++i) {
            // Passes count from 1 and start again with each SetAnimation; a pass that was skipped
            // or reported twice would break the sequence.
            EXPECT_EQ(completions[i].passes, static_cast<int>(i) + 1);
            EXPECT_EQ(completions[i].name, "idle");
            EXPECT_EQ(completions[i].track, 0);
        }
        EXPECT_NEAR(Upper(), c.upperAtEnd, 0.05f);
    }
}

TEST_F(AnimStateTest, ChangingClipFadesOverTheMixOrSnapsWithoutOne) {
    state.SetAnimation(0, 0, false, 0);
    Run(10, 0.05f);  // the one-shot idle rests on its end: +40
    ASSERT_NEAR(Upper(), 40, 1e-3f);
    state.SetAnimation(0, 1, false, 0.2f);
    EXPECT_NEAR(Upper(), 40, 1e-3f) << "the fade starts from the old pose";
    state.Update(0.1f);
    // Half way through the fade: between the idle's 40 and the action's -6 at 0.1 s.
    EXPECT_NEAR(Upper(), (40 + -6) / 2.0f, 1e-3f);
    state.Update(0.1f);
    // The action kept running during the fade: 0.2 s at -60 degrees a second is -12, now with
    // nothing of the idle left in it.
    EXPECT_NEAR(Upper(), -12, 1e-3f) << "the fade is over";
    state.SetAnimation(0, 0, false, 0);
    EXPECT_NEAR(Upper(), 0, 1e-3f) << "snapped to the idle's first frame";
}

TEST_F(AnimStateTest, AListenerMayChangeTheClipFromTheCompletion) {
    int actions = 0;
    state.onComplete.Add([&](const Completion& c) {
        // Swaps the clip while Update is still reporting the idle's completion. Update must not go
        // on with the old clip afterwards, and the time left over belongs to the new one.
        if (c.name == "idle") state.SetAnimation(0, 1, true, 0);
        if (c.name == "action") ++actions;
    });
    state.SetAnimation(0, 0, true, 0);
    Run(32, 0.05f);  // 0.5 s idle, then 1.1 s into the looping action: one pass of it
    EXPECT_EQ(state.Current(0)->clip, 1);
    EXPECT_EQ(actions, 1);
}

TEST_F(AnimStateTest, UnknownClipsAndBadTimeStepsChangeNothing) {
    state.SetAnimation(0, 0, true, 0);
    // Three calls that have to be refused: an index past the two clips, a name nobody has and a
    // negative track. The idle set before must keep playing untouched.
    EXPECT_FALSE(state.SetAnimation(0, 7, true, 0));
    EXPECT_FALSE(state.SetAnimation(0, "nothing", true, 0));
    EXPECT_FALSE(state.SetAnimation(-1, 0, true, 0));
    // A NaN added to the track's time would stay there for good, because any sum with NaN is NaN
    // again; a negative step would run the clip backwards.
    state.Update(std::nanf(""));
    state.Update(-1);
    EXPECT_EQ(state.Current(0)->clip, 0);
    EXPECT_FLOAT_EQ(state.Current(0)->time, 0);
    EXPECT_TRUE(completions.empty());
}

TEST_F(AnimStateTest, AClipOfNoLengthCompletesOncePerUpdateInsteadOfHanging) {
    // With a length of 0, taking off whole passes until the time fits would never come to an end.
    // A loop is expected to report one completion per update instead, and a one-shot a single one
    // however long it is left running.
    data->animations.push_back(Swing("blink", 0, 10));
    state.SetData(data);
    state.SetAnimation(0, 2, true, 0);
    Run(3, 0.1f);
    EXPECT_EQ(completions.size(), 3u);
    completions.clear();
    state.SetAnimation(0, 2, false, 0);
    Run(3, 0.1f);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AnimStateTest, AHigherTrackOverridesOnlyTheBonesItKeys) {
    AnimationClip bend;
    bend.name = "bend";
    bend.duration = 1;
    // A single key holds at any time, so the forearm stands at 90 degrees throughout. The 2 is the
    // forearm's bone index; the clip's own index is also 2, after the two from SetUp.
    bend.timelines.push_back({2, {{0, 90 * kDeg}}, {}});
    data->animations.push_back(bend);
    state.SetData(data);
    state.SetAnimation(0, 0, true, 0);
    state.SetAnimation(1, 2, true, 0);
    state.Update(0.25f);
    std::vector<BonePose> pose;
    state.Apply(pose);
    // The idle is half way at 0.25 s, hence 20. If the higher track reset the bones it has no keys
    // for, this would read 0.
    EXPECT_NEAR(pose[1].rotation / kDeg, 20, 1e-3f) << "track 0 still moves the upper arm";
    EXPECT_NEAR(pose[2].rotation / kDeg, 90, 1e-3f);
}

TEST_F(AnimStateTest, NewDataKeepsATrackWhoseClipItHasAndDropsOneItLacks) {
    state.SetAnimation(0, 1, true, 0);
    state.Update(0.3f);
    auto other = Arm();
    // The names differ from the old data's on purpose: the track plays clip 1 and goes on, at the
    // same time, with whatever clip has that index now. An Arm without clips has no index 1, so
    // the track is emptied and the rest pose is left.
    other->animations.push_back(Swing("a", 1, 10));
    other->animations.push_back(Swing("b", 1, 10));
    state.SetData(other);
    ASSERT_NE(state.Current(0), nullptr);
    EXPECT_NEAR(state.Current(0)->time, 0.3f, 1e-5f);
    state.SetData(Arm());
    EXPECT_EQ(state.Current(0), nullptr);
    std::vector<BonePose> pose;
    state.Apply(pose);
    EXPECT_FLOAT_EQ(pose[1].rotation, 0);
}

TEST(AnimGroups, AClipShowsAGroupOnlyWhereItsSteppedKeysSaySo) {
    auto data = Arm();
    AnimationClip shot = Swing("shot", 1, 0);
    // The answer has three states: shown, hidden, or no value when no playing clip has keys for
    // the group. The group is on from 0.4 s until 0.8 s.
    shot.groups.push_back({"web", {{0, 0}, {0.4f, 1}, {0.8f, 0}}});
    data->animations.push_back(shot);
    data->animations.push_back(Swing("idle", 1, 0));
    AnimationState state(data);
    EXPECT_FALSE(state.GroupShown("web").has_value()) << "nothing plays";
    state.SetAnimation(0, 0, false, 0);
    // The steps add up to 0.2, 0.5 and 0.9 s, one sample in each stretch between the keys.
    const std::pair<float, bool> at[] = {{0.2f, false}, {0.3f, true}, {0.4f, false}};
    for (auto [dt, shown] : at) {
        state.Update(dt);
        EXPECT_EQ(state.GroupShown("web"), shown) << state.Current(0)->time;
    }
    state.SetAnimation(0, 1, true, 0);
    EXPECT_FALSE(state.GroupShown("web").has_value()) << "the idle does not key it";
}

// ---- documents ----

TEST(AnimJson, ADocumentGivesBonesInDegreesAndClipsWithTheirCurves) {
    const auto doc = nlohmann::json::parse(R"({
      "bones": [{"name": "root", "y": 4}, {"name": "arm", "parent": "root", "length": 2, "rotation": 90}],
      "animations": [
        {"name": "wave", "curve": "eased", "bones": {"arm": {
            "rotate": [[0, 0], [0.5, 30, "stepped"], [1.5, 10]],
            "translate": [[0, 0, 0], [1, 1, 2]]}},
         "show": {"flag": [[0, 1]]}},
        {"name": "still", "duration": 3}
      ]})");
    std::vector<std::string> problems;
    auto d = SkeletonFromJson(doc, problems);
    ASSERT_TRUE(d);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(d->bones.size(), 2u);
    EXPECT_EQ(d->bones[1].parent, 0);
    EXPECT_NEAR(d->bones[1].rotation, kPi / 2, 1e-5f);
    ExpectNear(d->bones[0].offset, {0, 4}, "root");
    ASSERT_EQ(d->animations.size(), 2u);
    const AnimationClip& wave = d->animations[0];
    EXPECT_FLOAT_EQ(wave.duration, 1.5f) << "no duration: the last key";
    const BoneTimeline* tl = wave.TimelineFor(1);
    ASSERT_NE(tl, nullptr);
    EXPECT_EQ(tl->rotation[0].curve, Curve::Eased) << "the clip's curve";
    EXPECT_EQ(tl->rotation[1].curve, Curve::Stepped) << "the key's own";
    // 1.0 s lies between the stepped key at 0.5 and the last one at 1.5, so the value stays at 30
    // instead of moving towards 10. The clip's eased curve must not win here.
    EXPECT_NEAR(Sample(tl->rotation, 1.0f), 30 * kDeg, 1e-5f);
    EXPECT_EQ(wave.GroupShown("flag", 0.2f), true);
    EXPECT_FLOAT_EQ(d->animations[1].duration, 3);
}

TEST(AnimJson, BonesThatCannotBeReadRefuseTheWholeDocument) {
    // In turn: not an object, no bones, an empty list, a nameless bone, a repeated name, a parent
    // listed after its child, and two values of the wrong type. Bones are taken all together or
    // not at all, since children and clips refer to them.
    const char* docs[] = {
        R"([1, 2])",
        R"({"animations": []})",
        R"({"bones": []})",
        R"({"bones": [{"length": 2}]})",
        R"({"bones": [{"name": "a"}, {"name": "a"}]})",
        R"({"bones": [{"name": "b", "parent": "a"}, {"name": "a"}]})",
        R"({"bones": [{"name": "a", "length": "long"}]})",
        R"({"bones": [{"name": "a", "parent": 3}]})",
    };
    for (const char* text : docs) {
        SCOPED_TRACE(text);
        std::vector<std::string> problems;
        EXPECT_FALSE(SkeletonFromJson(nlohmann::json::parse(text), problems));
        EXPECT_FALSE(problems.empty());
    }
}

TEST(AnimJson, ABadClipPartIsLeftOutAndNamedWhileTheRestLoads) {
    struct Case {
        const char* clip;
        const char* problem;  // a piece of the line that names the fault
        size_t clips, timelines;
    };
    // The last two numbers tell what survives. A bad key is dropped on its own, so a timeline
    // remains if another key is left, as with [[0], [1, 5]], and goes if it was the only one. A
    // clip without a name is dropped whole, while one with a bad duration stays.
    const Case cases[] = {
        {R"({"name": "x", "bones": {"tail": {"rotate": [[0, 5]]}}})", "bones.tail: no such bone", 1, 0},
        {R"({"name": "x", "bones": {"a": {"rotate": [[0], [1, 5]]}}})", "rotate[0]", 1, 1},
        {R"({"name": "x", "bones": {"a": {"rotate": [[0, 5, "bouncy"]]}}})", "rotate[0]", 1, 0},
        {R"({"name": "x", "bones": {"a": {"translate": [[-1, 0, 0]]}}})", "translate[0]", 1, 0},
        {R"({"name": "x", "bones": {"a": {"rotate": [[1, 5], [0, 2]]}}})", "out of time order", 1, 1},
        {R"({"bones": {}})", "needs an object with a name", 0, 0},
        {R"({"name": "x", "duration": -2, "bones": {"a": {"rotate": [[2, 1]]}}})", "duration", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        auto doc = nlohmann::json::parse(R"({"bones": [{"name": "a", "length": 1}]})");
        doc["animations"] = nlohmann::json::array({nlohmann::json::parse(c.clip)});
        std::vector<std::string> problems;
        auto d = SkeletonFromJson(doc, problems);
        ASSERT_TRUE(d);
        ASSERT_FALSE(problems.empty());
        // Only the first problem is compared, so each case carries a single fault.
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
        // Has to stop the test on a wrong count, because the first clip is read next.
        ASSERT_EQ(d->animations.size(), c.clips);
        if (c.clips) {
            EXPECT_EQ(d->animations[0].timelines.size(), c.timelines);
        }
    }
    // Keys sorted back into order sample as written.
    auto doc = nlohmann::json::parse(
        R"({"bones": [{"name": "a"}], "animations": [{"name": "x", "bones": {"a": {"rotate": [[1, 10], [0, 0]]}}}]})");
    std::vector<std::string> problems;
    auto d = SkeletonFromJson(doc, problems);
    ASSERT_TRUE(d);
    EXPECT_NEAR(Sample(d->animations[0].timelines[0].rotation, 0.5f), 5 * kDeg, 1e-5f);
    // The length comes from the latest key in time, not from the last one written, which stands at
    // 0.
    EXPECT_FLOAT_EQ(d->animations[0].duration, 1);
}

// ---- drawing ----

TEST(AnimFrame, TheViewIsFittedAndCentredKeepingItsProportions) {
    const ui::Rect view{{-2, 0}, {2, 10}};
    const ui::Rect rect{{100, 100}, {300, 300}};  // square: the height decides
    // The smaller ratio decides: 200 / 4 is 50 for the width and 200 / 10 is 20 for the height, so
    // the scale is 20. The figure is then 80 wide and is centred in the 200.
    FigureFrame f = FitView(view, rect, false);
    EXPECT_FLOAT_EQ(f.scale, 20);
    ExpectNear(f.Apply({0, 0}), {200, 100}, "feet at the bottom middle");
    ExpectNear(f.Apply({0, 10}), {200, 300}, "top");
    // This view runs from 0 to 4 instead of lying evenly around 0, so mirroring has to happen
    // about the view's middle. The 80 units cover 160 to 240, and x = 4 lands on 160.
    FigureFrame m = FitView({{0, 0}, {4, 10}}, rect, true);
    ExpectNear(m.Apply({4, 0}), {160, 100}, "mirrored: the far side of the view lands on the left");
    ExpectNear(m.Apply({0, 0}), {240, 100}, "mirrored");
}

TEST(AnimDraw, TheFigureIsDrawnWhereItsBonesArePosedAndGroupsComeAndGo) {
    Engine engine;
    GameObject* canvasObject = ui::CreateCanvas(engine.scene(), "UI");
    auto* canvas = canvasObject->GetComponent<UiCanvas>();
    auto renderer = Renderer::CreateOffscreen(480, 270);
    ASSERT_TRUE(renderer);
    canvas->SetScreenSize(480, 270);  // a quarter of the reference: four canvas units a pixel
    // Draws the current state without advancing time, so two pictures differ only by what was
    // changed between the calls.
    auto Render = [&] {
        DrawList list;
        canvas->Draw(list, Camera2D({0, 0}, 5, 480, 270), 480, 270);
        renderer->BeginFrame(Color::Black());
        renderer->Draw(list, Camera2D({0, 0}, 5, 480, 270));
        Image img;
        EXPECT_TRUE(renderer->ReadPixels(img));
        return img;
    };
    auto Red = [](const Image& img, Vec2 at) {
        return img.PixelAt(static_cast<int>(at.x), static_cast<int>(at.y))[0];
    };

    // A 10-unit figure in a 1000-unit square: one figure unit is 100 canvas units, 25 pixels.
    auto data = std::make_shared<SkeletonData>();
    // At rest the arm covers (0, 5) to (4, 5), raised it covers (0, 5) to (0, 9). The points (3,
    // 5) and (0, 8) each lie on one of the two only.
    data->AddBone("arm", "", 4, {0, 5}, 0);
    data->animations.push_back(
        {"raise", 1, {{0, {{0, 0}, {1, 90 * kDeg}}, {}}}, {{"flash", {{0, 0}, {0.5f, 1}}}}});
    UiRect* r = ui::AddRect(canvasObject, "Figure", ui::Anchor::Center, {}, {1000, 1000});
    auto* fig = r->gameObject()->AddComponent<UiSkeleton>();
    fig->view = {{-5, 0}, {5, 10}};
    fig->SetData(data);
    // The arm is pure red and the circle pure green, so a single colour channel tells which of
    // them covers a pixel.
    fig->skin.attachments.push_back({"arm", Attachment::Kind::Limb, {}, 0.6f, Color::Red(), false, "", true});
    fig->skin.attachments.push_back(
        {"", Attachment::Kind::Circle, {{-3, 2}}, 0.5f, Color(0, 1, 0, 1), false, "flash", false});
    fig->autoPlay = 0;
    engine.Frame(0);  // starts: the clip begins at its first frame
    // The screen centre is the figure's (0, 5); figure x right, y up, 25 pixels a unit.
    auto Px = [](Vec2 figure) { return Vec2{240 + figure.x * 25, 135 - (figure.y - 5) * 25}; };
    // Worked through, (3, 5) is pixel (315, 135) and (0, 3) is pixel (240, 185); rows count
    // downwards, hence the minus in y.
    Image before = Render();
    EXPECT_GT(Red(before, Px({3, 5})), 200) << "the arm points along +x at rest";
    EXPECT_LT(Red(before, Px({0, 3})), 20);
    EXPECT_LT(before.PixelAt(static_cast<int>(Px({-3, 2}).x), static_cast<int>(Px({-3, 2}).y))[1], 20)
        << "the flash is hidden until the clip shows it";
    // Played once to just before its end: the arm is raised by 90 degrees and the flash shows.
    fig->state().SetAnimation(0, 0, false, 0);
    fig->Advance(0.999f);
    Image after = Render();
    EXPECT_GT(Red(after, Px({0, 8})), 200) << "raised: the arm points up";
    EXPECT_LT(Red(after, Px({3, 5})), 20);
    EXPECT_GT(after.PixelAt(static_cast<int>(Px({-3, 2}).x), static_cast<int>(Px({-3, 2}).y))[1], 200);
    // The clip still shows the flash at this time, so the component's own list has to win over the
    // clip's keys.
    fig->hiddenGroups = {"flash"};
    Image hidden = Render();
    EXPECT_LT(hidden.PixelAt(static_cast<int>(Px({-3, 2}).x), static_cast<int>(Px({-3, 2}).y))[1], 20);
}
