/*
 * Checks which element a pointer hits and which events follow from it. The hit tests query the
 * static raycast functions of PointerEventSystem directly. The event tests feed samples, one
 * Process call per frame, to an event system that remembers presses between calls; handlers on two
 * elements append to a shared log, and the log's exact order is the expectation. Each call must
 * list the pointers that are still down, because one that is left out is treated as cancelled.
 * Engine ticks are needed only where deferred destruction or button tinting has to take effect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

using eng::GameObject;
using eng::PointerPhase;
using eng::PointerSample;
using eng::Vec2;
using widgets_test::UiTest;

// Centre of a 1080 × 1920 screen, where elements created without an offset sit.
constexpr Vec2 kCentre{540.f, 960.f};

class PointerTest : public UiTest {
protected:
    // The Image is what a ray can hit; a bare Element, such as the panel below, is never returned
    // as a hit.
    GameObject* ImageElement(const std::string& name, GameObject* parent, Vec2 size, Vec2 position = {0.f, 0.f}) {
        GameObject* go = Element(name, parent, size, position);
        go->AddComponent<eng::Image>();
        return go;
    }
    // Turns a miss into the word "none", so hits and misses compare as plain strings and no null
    // is dereferenced.
    std::string TopName(Vec2 p) {
        GameObject* hit = eng::PointerEventSystem::RaycastTop(p);
        return hit ? hit->name : "none";
    }
};

// Two overlapping images A and B (B drawn later) under a panel, with the
// variations that decide which one a pointer at the centre hits.
TEST_F(PointerTest, TopMostHitFollowsDrawOrderAndGroups) {
    // Each setup changes a freshly built panel, A and B before the ray is cast; expected is the
    // name of the object hit.
    struct Case {
        const char* name;
        std::function<void(GameObject& panel, GameObject& a, GameObject& b)> setup;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"later sibling is on top", [](GameObject&, GameObject&, GameObject&) {}, "B"},
        {"sibling order changed", [](GameObject&, GameObject&, GameObject& b) { b.transform()->SetAsFirstSibling(); }, "A"},
        {"B not a raycast target", [](GameObject&, GameObject&, GameObject& b) { b.GetComponent<eng::Image>()->raycastTarget = false; }, "A"},
        {"B hidden", [](GameObject&, GameObject&, GameObject& b) { b.SetActive(false); }, "A"},
        {"B's image disabled", [](GameObject&, GameObject&, GameObject& b) { b.GetComponent<eng::Image>()->SetEnabled(false); }, "A"},
        {"B fully transparent still catches", [](GameObject&, GameObject&, GameObject& b) { b.GetComponent<eng::Image>()->color.a = 0.f; }, "B"},
        {"group over B lets rays through",
         [](GameObject&, GameObject&, GameObject& b) { b.AddComponent<eng::AlphaGroup>()->blocksRaycasts = false; }, "A"},
        {"group at alpha 0 that blocks still catches",
         [](GameObject&, GameObject&, GameObject& b) { b.AddComponent<eng::AlphaGroup>()->alpha = 0.f; }, "B"},
        {"disabled group counts for nothing",
         [](GameObject&, GameObject&, GameObject& b) {
             // The group is told to let rays through before it is disabled, so if a disabled group
             // still counted, the hit would be A instead of B.
             auto* g = b.AddComponent<eng::AlphaGroup>();
             g->blocksRaycasts = false;
             g->SetEnabled(false);
         },
         "B"},
        {"group over the panel lets every ray through",
         [](GameObject& panel, GameObject&, GameObject&) { panel.AddComponent<eng::AlphaGroup>()->blocksRaycasts = false; }, "none"},
        {"B ignores the parent group that lets rays through",
         [](GameObject& panel, GameObject&, GameObject& b) {
             panel.AddComponent<eng::AlphaGroup>()->blocksRaycasts = false;
             // B's own group cuts it off from the panel's setting, and a new group blocks rays
             // unless told otherwise, so B is hit while A stays unreachable.
             b.AddComponent<eng::AlphaGroup>()->ignoreParentGroups = true;
         },
         "B"},
        {"B moved off the point",
         [](GameObject&, GameObject&, GameObject& b) {
             // B becomes 400 × 20, centred 100 above the middle, so it spans y 1050..1070 and
             // misses the pointer at y 960.
             b.GetComponent<eng::RectTransform>()->SetCentered({400.f, 20.f}, {0.f, 100.f});
         },
         "A"},
    };
    for (const Case& c : cases) {
        GameObject* panel = Element("panel", root, {600.f, 600.f});
        GameObject* a = ImageElement("A", panel, {300.f, 300.f});
        GameObject* b = ImageElement("B", panel, {200.f, 200.f});
        c.setup(*panel, *a, *b);
        EXPECT_EQ(TopName(kCentre), c.expected) << c.name;
        EXPECT_EQ(eng::PointerEventSystem::IsPointerOverUI(kCentre), c.expected != "none") << c.name;
        // Removed at once, since a deferred destroy would leave this case's images in place to be
        // hit in the next one.
        eng::DestroyImmediate(panel);
    }
    // With the last panel gone nothing remains under the pointer, which also shows that the root
    // itself catches nothing.
    EXPECT_FALSE(eng::PointerEventSystem::IsPointerOverUI(kCentre));
}

TEST_F(PointerTest, HigherSortingOrderCanvasIsHitFirst) {
    ImageElement("low", root, {200.f, 200.f});
    // Created without a parent, so it is a separate canvas and not a child of root; only the
    // sorting order decides between the two.
    GameObject* overlay = eng::CreateUiObject("Overlay", nullptr);
    auto* top = overlay->AddComponent<eng::Canvas>();
    ImageElement("high", overlay, {200.f, 200.f});
    top->sortingOrder = 5;
    EXPECT_EQ(TopName(kCentre), "high");
    // Created later yet now drawn below: sorting order outranks creation order.
    top->sortingOrder = -5;
    EXPECT_EQ(TopName(kCentre), "low");
    // The full list runs from front to back, so the lowered overlay comes second and has the
    // smaller depth.
    const auto hits = eng::PointerEventSystem::RaycastAll(kCentre);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].object->name, "high");
    EXPECT_GT(hits[0].depth, hits[1].depth);
}

// Records pointer events with the receiving object's name.
class Recorder : public eng::Component, public eng::APointerDownHandler, public eng::APointerUpHandler,
                 public eng::APointerClickHandler {
public:
    // Takes the address of the fixture's pointer, not its value, so a test can choose the victim
    // after the recorder exists. While that pointer is null no object matches and nothing is
    // destroyed.
    Recorder(std::vector<std::string>* log, GameObject** destroyOnUp) : m_log(log), m_destroyOnUp(destroyOnUp) {}
    void OnPointerDown(eng::PointerEventData&) override { m_log->push_back(name() + ":down"); }
    void OnPointerUp(eng::PointerEventData&) override {
        m_log->push_back(name() + ":up");
        if (*m_destroyOnUp == gameObject()) eng::DestroyImmediate(gameObject());  // last thing: `this` dies here
    }
    void OnPointerClick(eng::PointerEventData&) override { m_log->push_back(name() + ":click"); }

private:
    // Borrowed from the fixture, which must outlive any event sent to this component.
    std::vector<std::string>* m_log;
    GameObject** m_destroyOnUp;
};

// A carries a real Button with logging listeners, B a Recorder that implements the handler
// interfaces directly, so the tests cover both ways of receiving events.
class ButtonTest : public PointerTest {
protected:
    void SetUp() override {
        // Must come first, because A and B are created under root.
        PointerTest::SetUp();
        // Offsets of -300 and +300 from the centre at x 540 give 240 and 840, the points kA and
        // kB. The elements span x 140..340 and 740..940, so they do not overlap.
        a = ImageElement("A", root, {200.f, 200.f}, {-300.f, 0.f});
        b = ImageElement("B", root, {200.f, 200.f}, {300.f, 0.f});
        button = a->AddComponent<eng::Button>();
        button->onPointerDown.Add([this](const eng::PointerEventData&) { log.push_back("A:onPointerDown"); });
        button->onPointerUp.Add([this](const eng::PointerEventData&) { log.push_back("A:onPointerUp"); });
        button->onClick.Add([this] { log.push_back("A:onClick"); });
        b->AddComponent<Recorder>(&log, &destroyOnUp);
    }
    // Sends one frame holding a single sample. Any other pointer that was down is absent from it
    // and so counts as gone; frames with several fingers call Process directly.
    void Frame(PointerPhase phase, Vec2 position, int id = 0) {
        const PointerSample s{id, position, phase};
        events.Process(std::span<const PointerSample>(&s, 1));
    }
    const Vec2 kA{240.f, 960.f};
    const Vec2 kB{840.f, 960.f};
    // Holds the press state from one Frame to the next, so a Began and its Ended must go through
    // this same object.
    eng::PointerEventSystem events;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    eng::Button* button = nullptr;
    GameObject* destroyOnUp = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ButtonTest, ClickNeedsDownAndUpOnTheSameElement) {
    Frame(PointerPhase::Began, kA);
    EXPECT_TRUE(button->isPressed());
    // Asks about pointer id 0 as tracked by this instance, unlike the static form that takes a
    // screen position.
    EXPECT_TRUE(events.IsPointerOverUI(0));
    Frame(PointerPhase::Stationary, kA);
    Frame(PointerPhase::Ended, kA);
    EXPECT_EQ(log, (Log{"A:onPointerDown", "A:onPointerUp", "A:onClick"}));
    EXPECT_FALSE(button->isPressed());

    // Pressed on A, released over B: A hears the release, nobody clicks.
    log.clear();
    Frame(PointerPhase::Began, kA);
    Frame(PointerPhase::Moved, kB);
    Frame(PointerPhase::Ended, kB);
    // The release goes to the element that was pressed, not to the one under the pointer, so B
    // logs nothing.
    EXPECT_EQ(log, (Log{"A:onPointerDown", "A:onPointerUp"}));

    // Pressed on B, released over A: B's release only.
    log.clear();
    Frame(PointerPhase::Began, kB);
    Frame(PointerPhase::Ended, kA);
    EXPECT_EQ(log, (Log{"B:down", "B:up"}));

    // Leaving A and coming back before the release still clicks.
    log.clear();
    Frame(PointerPhase::Began, kA);
    Frame(PointerPhase::Moved, kB);
    // Back inside A, 5 px off the press point. What counts for the click is the element under the
    // release, not the path taken to it.
    Frame(PointerPhase::Moved, kA + Vec2(5.f, 5.f));
    Frame(PointerPhase::Ended, kA + Vec2(5.f, 5.f));
    EXPECT_EQ(log, (Log{"A:onPointerDown", "A:onPointerUp", "A:onClick"}));

    // A pointer that disappears (focus lost) is cancelled: release, no click.
    log.clear();
    Frame(PointerPhase::Began, kA);
    // An empty frame: pointer 0 was down and is now missing.
    events.Process({});
    EXPECT_EQ(log, (Log{"A:onPointerDown", "A:onPointerUp"}));
    EXPECT_FALSE(events.IsPointerOverUI());
}

TEST_F(ButtonTest, NotInteractableButtonsAndGroupsIgnorePresses) {
    button->SetInteractable(false);
    Frame(PointerPhase::Began, kA);
    Frame(PointerPhase::Ended, kA);
    // Disabling suppresses the press and the click, but the release is still reported, so
    // listeners must cope with an up that had no down.
    EXPECT_EQ(log, (Log{"A:onPointerUp"}));
    EXPECT_FALSE(button->IsInteractable());

    log.clear();
    button->SetInteractable(true);
    auto* group = a->AddComponent<eng::AlphaGroup>();
    group->interactable = false;
    Frame(PointerPhase::Began, kA);
    Frame(PointerPhase::Ended, kA);
    EXPECT_EQ(log, (Log{"A:onPointerUp"})) << "a non-interactable group still catches the pointer but the button ignores it";

    log.clear();
    // Same objects, only the flag restored: the full sequence returns, so the earlier silence came
    // from the group.
    group->interactable = true;
    Frame(PointerPhase::Began, kA);
    Frame(PointerPhase::Ended, kA);
    EXPECT_EQ(log, (Log{"A:onPointerDown", "A:onPointerUp", "A:onClick"}));
}

TEST_F(ButtonTest, TwoFingersEachPressTheirOwnElement) {
    // Both fingers arrive in one call and are told apart by id.
    const PointerSample down[] = {{0, kA, PointerPhase::Began}, {1, kB, PointerPhase::Began}};
    events.Process(down);
    const PointerSample up[] = {{0, kA, PointerPhase::Ended}, {1, kB, PointerPhase::Ended}};
    events.Process(up);
    // Samples are handled in order and each one is finished before the next: A's release and click
    // both come before B's release.
    EXPECT_EQ(log, (Log{"A:onPointerDown", "B:down", "A:onPointerUp", "A:onClick", "B:up", "B:click"}));
}

TEST_F(ButtonTest, EventsBubbleToTheNearestHandlingParent) {
    // A plain image inside the button takes the hit; the button handles it.
    GameObject* icon = ImageElement("icon", a, {50.f, 50.f});
    // Makes sure the icon really covers A at this point; otherwise the test would pass by hitting
    // A directly.
    ASSERT_EQ(TopName(kA), icon->name);
    Frame(PointerPhase::Began, kA);
    Frame(PointerPhase::Ended, kA);
    EXPECT_EQ(log, (Log{"A:onPointerDown", "A:onPointerUp", "A:onClick"}));
}

TEST_F(ButtonTest, DragBeginsPastTheThresholdAndStillClicksOnTheButton) {
    std::vector<Vec2> drags;
    // Deltas are kept apart from the log so that their values can be checked as well as their
    // number.
    button->onDrag.Add([&](const eng::PointerEventData& e) { drags.push_back(e.delta); });
    button->onBeginDrag.Add([&](const eng::PointerEventData&) { log.push_back("A:onBeginDrag"); });
    button->onEndDrag.Add([&](const eng::PointerEventData&) { log.push_back("A:onEndDrag"); });
    Frame(PointerPhase::Began, kA);
    Frame(PointerPhase::Moved, kA + Vec2(4.f, 0.f));   // under the 10 px threshold
    Frame(PointerPhase::Moved, kA + Vec2(12.f, 0.f));  // drag begins
    Frame(PointerPhase::Moved, kA + Vec2(20.f, 3.f));
    Frame(PointerPhase::Ended, kA + Vec2(20.f, 3.f));
    // The click comes between the release and the end of the drag; dragging does not cancel it as
    // long as the pointer is released over A.
    EXPECT_EQ(log, (Log{"A:onPointerDown", "A:onBeginDrag", "A:onPointerUp", "A:onClick", "A:onEndDrag"}));
    ASSERT_EQ(drags.size(), 2u);
    // Measured from the previous sample, not from the press: 12 - 4 = 8. The first 4 px are never
    // reported, and the release at an unchanged position adds no third entry.
    EXPECT_EQ(drags[0], Vec2(8.f, 0.f));
    EXPECT_EQ(drags[1], Vec2(8.f, 3.f));
}

TEST_F(ButtonTest, ElementsDestroyedDuringAPressGetNoMoreEvents) {
    // Destroyed at the end of the frame of its press: no release, no click.
    button->onPointerDown.Add([this](const eng::PointerEventData&) { eng::Destroy(a); });
    Frame(PointerPhase::Began, kA);
    engine.Tick(1.f / 60.f);
    Frame(PointerPhase::Ended, kA);
    EXPECT_EQ(log, (Log{"A:onPointerDown"}));

    // B's recorder destroys B at once from its release: the button beside it
    // on B hears nothing more and no click follows.
    log.clear();
    // The recorder reads this pointer when the release arrives, so setting it now is early enough.
    destroyOnUp = b;
    // Added after the recorder and therefore behind it on the same object. By the time its turn
    // comes B is already destroyed, so delivery has to check that the object is still alive after
    // each handler.
    auto* second = b->AddComponent<eng::Button>();
    second->onPointerUp.Add([this](const eng::PointerEventData&) { log.push_back("B:button up"); });
    second->onClick.Add([this] { log.push_back("B:button click"); });
    Frame(PointerPhase::Began, kB);
    Frame(PointerPhase::Ended, kB);
    EXPECT_EQ(log, (Log{"B:down", "B:up"}));
    EXPECT_FALSE(eng::PointerEventSystem::IsPointerOverUI(kB));
}

TEST_F(ButtonTest, PressTintsTheTargetGraphic) {
    auto* image = a->GetComponent<eng::Image>();
    // Without a fade the tint reaches its target in a single Tick, so the colours can be compared
    // exactly.
    button->colors.fadeDuration = 0.f;
    // Gives the button one update in its normal state, as the baseline for the changes below.
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(image->tint(), eng::Color::White());
    Frame(PointerPhase::Began, kA);
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(image->tint(), button->colors.pressedColor);
    Frame(PointerPhase::Ended, kA);
    // Disabled after the release, so the colour checked next comes from the disabled state and not
    // from a press still held.
    button->SetInteractable(false);
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(image->tint(), button->colors.disabledColor);
    // The state colour lives in tint, separate from color, so the button can change state
    // repeatedly without losing the image's own colour.
    EXPECT_EQ(image->color, eng::Color::White()) << "the transition leaves the authored colour alone";
}

}  // namespace
