/*
 * Checks the animator state machine by stepping it by hand, and the evaluation of keyed tracks on
 * their own. PopupController builds the states, clips and transitions; the fixture puts them on a
 * popup with a Shade child and writes state entries and animation events into one shared log.
 * Comparing that log checks the order of entries and events together, while scale and alpha show
 * that the tracks reach their targets. The track test at the end needs neither an engine nor an
 * animator.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

using eng::AnimatedProperty;
using eng::AnimationClip;
using eng::AnimationTrack;
using eng::Animator;
using eng::AnimatorCondition;
using eng::AnimatorController;
using widgets_test::UiTest;
using Log = std::vector<std::string>;

// A popup controller: Idle until "Close", then a 1 s close clip (scale 1 → 0,
// events at 0.5 s and at its end) that leaves for Hidden at its end; the bool
// "selected" toggles a looping Selected state.
std::shared_ptr<AnimatorController> PopupController() {
    auto close = std::make_shared<AnimationClip>();
    close->name = "Close";
    // Keys are time and value. The empty path addresses the animator's own object, "Shade" its
    // child of that name.
    close->tracks.push_back(AnimationTrack::Linear("", AnimatedProperty::LocalScale, {{0.f, 1.f}, {1.f, 0.f}}));
    close->tracks.push_back(AnimationTrack::Linear("Shade", AnimatedProperty::GroupAlpha, {{0.f, 1.f}, {1.f, 0.f}}));
    // Listed out of time order: the event at 0.5 s must still fire before the one at 1 s.
    close->events = {{1.f, "OnCloseAE"}, {0.5f, "OnHalfAE"}};
    auto pulse = std::make_shared<AnimationClip>();
    pulse->name = "Pulse";
    pulse->loop = true;
    // The clip has no tracks to take a duration from, so its length is set by hand.
    pulse->length = 0.4f;
    pulse->events = {{0.f, "OnPulseAE"}};
    auto c = std::make_shared<AnimatorController>();
    c->name = "Popup";
    c->AddTrigger("Close").AddBool("selected");
    // Idle comes first and is the state the animator starts in. Idle and Hidden have no clip.
    c->AddState("Idle").AddState("Close", close).AddState("Hidden").AddState("Selected", pulse);
    c->AddTransition(AnimatorController::kAnyState, "Close", {{"Close"}});
    c->AddExitTransition("Close", "Hidden");
    c->AddTransition("Idle", "Selected", {{"selected"}});
    c->AddTransition("Selected", "Idle", {{"selected", AnimatorCondition::Mode::IfNot}});
    return c;
}

class AnimatorTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        popup = Element("Popup", root, {400.f, 300.f});
        shade = Element("Shade", popup, {400.f, 300.f})->AddComponent<eng::AlphaGroup>();
        animator = popup->AddComponent<Animator>();
        animator->SetController(PopupController());
        // Added after SetController, yet the log still receives "enter Idle": the default state is
        // entered in the first step, not when the controller is set.
        animator->onStateEntered.Add([this](const std::string& s) { log.push_back("enter " + s); });
        // The state name is read when the event fires, so the log shows that the end event still
        // belongs to Close and precedes the move to Hidden. The captured pointers refer to string
        // literals and stay valid after the loop.
        for (const char* handler : {"OnCloseAE", "OnHalfAE", "OnPulseAE"})
            animator->AddEventHandler(handler, [this, handler] { log.push_back(std::string(handler) + " @" + animator->currentStateName()); });
    }
    float Scale() const { return popup->transform()->localScale().x; }

    eng::GameObject* popup = nullptr;
    eng::AlphaGroup* shade = nullptr;
    Animator* animator = nullptr;
    Log log;
};

TEST_F(AnimatorTest, TriggerStartsTheStateAndItsEventsFireInOrder) {
    animator->Step(0.1f);
    EXPECT_EQ(log, (Log{"enter Idle"}));
    EXPECT_EQ(animator->currentStateName(), "Idle");

    animator->SetTrigger("Close");
    animator->Step(0.25f);  // the trigger is taken in this same step
    EXPECT_EQ(animator->currentStateName(), "Close");
    EXPECT_FALSE(animator->IsTriggerSet("Close")) << "a transition consumes its trigger";
    EXPECT_NEAR(Scale(), 0.75f, 1e-4f);
    EXPECT_NEAR(shade->alpha, 0.75f, 1e-4f) << "tracks reach children by path";

    animator->Step(0.3f);   // 0.55 s: past the half event
    animator->Step(0.3f);   // 0.85 s
    animator->Step(0.3f);   // 1.15 s: the end event, then the exit transition
    EXPECT_EQ(log, (Log{"enter Idle", "enter Close", "OnHalfAE @Close", "OnCloseAE @Close", "enter Hidden"}));
    EXPECT_EQ(animator->currentStateName(), "Hidden");
    EXPECT_NEAR(Scale(), 0.f, 1e-4f) << "Hidden animates nothing: the last pose stays";

    // Any-state transitions restart Close from Hidden.
    log.clear();
    animator->SetTrigger("Close");
    // A step of zero length still takes the trigger and enters the state, but reaches none of its
    // events.
    animator->Step(0.f);
    EXPECT_EQ(log, (Log{"enter Close"}));
}

// A single step has to carry its time through several states: into Idle, on to Close, past both
// events and out to Hidden, with the same log as many short steps.
TEST_F(AnimatorTest, OneLongStepStillFiresEveryEventOnce) {
    animator->SetTrigger("Close");
    animator->Step(5.f);
    EXPECT_EQ(log, (Log{"enter Idle", "enter Close", "OnHalfAE @Close", "OnCloseAE @Close", "enter Hidden"}));
}

TEST_F(AnimatorTest, BoolsDriveLoopingStatesAndLoopsRefireEvents) {
    animator->SetBool("selected", true);
    animator->Step(0.1f);   // Idle → Selected; the event at 0 fires on entry
    animator->Step(0.35f);  // 0.45: the second loop starts
    animator->Step(0.4f);   // 0.85: the third
    EXPECT_EQ(log, (Log{"enter Idle", "enter Selected", "OnPulseAE @Selected", "OnPulseAE @Selected",
                        "OnPulseAE @Selected"}));
    // The time keeps counting across loops instead of wrapping: 0.85 / 0.4 = 2.125, two full loops
    // and an eighth. The event at 0 has fired at 0, 0.4 and 0.8 s.
    EXPECT_NEAR(animator->normalizedTime(), 0.85f / 0.4f, 1e-4f);
    animator->SetBool("selected", false);
    animator->Step(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlayJumpsAndAHandlerMayHideTheObject) {
    // This handler joins the one from SetUp, which still writes its log line.
    animator->AddEventHandler("OnCloseAE", [this] { popup->SetActive(false); });
    // Starting at 0.9 skips the event at 0.5 s, and the step of 0.2 s passes the end. The handler
    // hides the popup in the middle of that step, so the exit to Hidden no longer happens and
    // "enter Hidden" is missing from the log.
    animator->Play("Close", 0.9f);
    animator->Step(0.2f);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(log, (Log{"enter Close", "OnCloseAE @Close"}));
    // Disabling reset the animator: shown again it starts in the default state.
    popup->SetActive(true);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

// Activation resets the state but must not drop a trigger set beforehand. StepAll is static and
// reaches the animator without being handed it.
TEST_F(AnimatorTest, TriggerSetWhileHiddenIsKeptForTheFirstStep) {
    popup->SetActive(false);
    animator->SetTrigger("Close");
    popup->SetActive(true);
    Animator::StepAll(0.1f, 0.1f);
    EXPECT_EQ(animator->currentStateName(), "Close");
}

TEST_F(AnimatorTest, UnknownNamesAndMissingHandlersLogOnce) {
    eng::LogCapture capture;
    animator->SetTrigger("Open");
    // The repeated call checks that the same unknown name is not logged again.
    animator->SetTrigger("Open");
    animator->Play("Nowhere");
    EXPECT_EQ(capture.CountContaining("no parameter 'Open'"), 1);
    EXPECT_EQ(capture.CountContaining("unknown state 'Nowhere'"), 1);

    auto orphan = std::make_shared<AnimationClip>();
    orphan->name = "Orphan";
    orphan->length = 1.f;
    orphan->events = {{0.5f, "OnNobodyAE"}};
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Only", orphan);
    animator->SetController(c);
    animator->Step(0.6f);
    EXPECT_EQ(capture.CountContaining("animation event 'OnNobodyAE' has no handler"), 1);
}

}  // namespace

namespace {

// The keys are given out of order and must be sorted by time. A key's ease shapes the segment that
// starts at it: from 0 s to 0.1 s OutCubic applies, giving 1 − 0.15 · 0.875 = 0.86875 half way.
// Times outside the keys return the first or last value.
TEST(AnimationTrackTest, TweenStyleKeysFollowTheEaseOfTheirSegment) {
    // A press bounce: down to 0.85 with OutCubic, back to 1 with OutBounce.
    const AnimationTrack track = AnimationTrack::Eased(
        "", AnimatedProperty::LocalScale,
        {{0.1f, 0.85f, eng::Ease::OutBounce}, {0.f, 1.f, eng::Ease::OutCubic}, {0.2f, 1.f}});
    EXPECT_FLOAT_EQ(track.Evaluate(-1.f), 1.f);
    EXPECT_NEAR(track.Evaluate(0.05f), 1.f - 0.15f * 0.875f, 1e-5f) << "OutCubic at half way is 0.875";
    EXPECT_FLOAT_EQ(track.Evaluate(0.1f), 0.85f);
    EXPECT_NEAR(track.Evaluate(0.15f), 0.85f + 0.15f * eng::EaseFunction(eng::Ease::OutBounce, 0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(track.Evaluate(5.f), 1.f);
    EXPECT_FLOAT_EQ(track.EndTime(), 0.2f);

    AnimationClip clip;
    clip.tracks.push_back(track);
    // With no length set, the clip lasts as long as its track, up to the key at 0.2 s.
    EXPECT_FLOAT_EQ(clip.Duration(), 0.2f);
}

}  // namespace
