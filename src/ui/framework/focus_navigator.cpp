/*
 * Moves a key focus over the buttons of the top screen and presses the focused one through a
 * virtual pointer. Each Update prunes the per-screen memory, reads the keys, adopts a changed top
 * screen and settles a pending primary button; only then does it move, press or release.
 * LateUpdate places the ring from the state this leaves. Each move gathers its candidates afresh
 * by walking the hierarchy and casting rays, so it works on what can be reached at that moment.
 * Screens, buttons and the ring are held as handles, because they can go away between frames.
 */
#include "ui/framework/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/tween/ease.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/pointer_event_system.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_module.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_manager.h"

namespace game {

// --- geometry ------------------------------------------------------------------------------

namespace focus {

eng::Vec2 DirectionVector(eng::NavDirection direction) {
    switch (direction) {
        case eng::NavDirection::Up:
            return {0.f, 1.f};
        case eng::NavDirection::Down:
            return {0.f, -1.f};
        case eng::NavDirection::Left:
            return {-1.f, 0.f};
        case eng::NavDirection::Right:
            return {1.f, 0.f};
        case eng::NavDirection::None:
            break;
    }
    return {0.f, 0.f};
}

namespace {

/// The gap between [a0, a1] and [b0, b1]; 0 when they overlap.
float Gap(float a0, float a1, float b0, float b1) {
    if (b0 > a1) return b0 - a1;
    if (a0 > b1) return a0 - b1;
    return 0.f;
}

}  // namespace

int StepInDirection(std::span<const eng::Rect> rects, int from, eng::Vec2 direction) {
    // A bad start index gives the same −1 as finding nothing ahead, so callers need one check
    // only.
    if (from < 0 || from >= static_cast<int>(rects.size())) return -1;
    const eng::Rect& a = rects[static_cast<size_t>(from)];
    const eng::Vec2 origin = a.center();
    const bool horizontal = std::fabs(direction.x) > std::fabs(direction.y);
    int best = -1;
    float bestScore = std::numeric_limits<float>::infinity();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        if (i == from) continue;
        const eng::Rect& b = rects[static_cast<size_t>(i)];
        const eng::Vec2 offset = b.center() - origin;
        const float ahead = offset.x * direction.x + offset.y * direction.y;
        if (ahead < 0.5f) continue;  // behind, or level with it
        const float side = horizontal ? Gap(a.yMin(), a.yMax(), b.yMin(), b.yMax())
                                      : Gap(a.xMin(), a.xMax(), b.xMin(), b.xMax());
        const float across = horizontal ? std::fabs(offset.y) : std::fabs(offset.x);
        // Example for Right, from a 100x100 rect centred at (0, 0): one of the same size at (200,
        // 0) scores 200. Another at (120, 160) is nearer ahead but has a sideways gap of 60, so it
        // scores 120 + 2 * 60 + 0.25 * 160 = 280 and loses.
        const float score = ahead + kSideWeight * side + kCentreWeight * across;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

std::vector<int> ReadingOrder(std::span<const eng::Rect> rects) {
    std::vector<int> byTop(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) byTop[i] = static_cast<int>(i);
    // Sorting by height comes first and rows are cut afterwards. "In the same row" is not
    // transitive, so a single comparator that mixed rows and x would not be a valid ordering for
    // the sort.
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) {
        return rects[static_cast<size_t>(a)].center().y > rects[static_cast<size_t>(b)].center().y;
    });
    std::vector<int> out;
    out.reserve(rects.size());
    size_t rowStart = 0;
    while (rowStart < byTop.size()) {
        const eng::Rect& first = rects[static_cast<size_t>(byTop[rowStart])];
        size_t rowEnd = rowStart + 1;
        while (rowEnd < byTop.size()) {
            const eng::Rect& r = rects[static_cast<size_t>(byTop[rowEnd])];
            // Each rect is compared with the row's first one, not its neighbour, so a slanting
            // line of buttons cannot chain into one row. With heights of 80 and centres at y 100,
            // 70 and 40, the second joins (30 is within 40) and the third starts a new row (60 is
            // not).
            if (first.center().y - r.center().y > 0.5f * std::min(first.height, r.height)) break;
            ++rowEnd;
        }
        std::stable_sort(byTop.begin() + static_cast<long>(rowStart),
                         byTop.begin() + static_cast<long>(rowEnd), [&](int a, int b) {
                             return rects[static_cast<size_t>(a)].center().x <
                                    rects[static_cast<size_t>(b)].center().x;
                         });
        out.insert(out.end(), byTop.begin() + static_cast<long>(rowStart),
                   byTop.begin() + static_cast<long>(rowEnd));
        // rowEnd is at least rowStart + 1, so each pass consumes a rect and the loop ends.
        rowStart = rowEnd;
    }
    return out;
}

}  // namespace focus

// --- candidates ----------------------------------------------------------------------------

namespace {

// The slot behind Current(): Awake fills it, and OnDestroy empties it if it still holds that
// navigator.
eng::Handle<FocusNavigator>& CurrentNavigator() {
    static eng::Handle<FocusNavigator> current;
    return current;
}

/// Whether a ray cast at `point` lands on `target` (or on an element of it
/// that hands its clicks to it).
bool HitsAt(eng::Vec2 point, const eng::GameObject* target) {
    const std::vector<eng::UiRaycastHit> hits = eng::PointerEventSystem::RaycastAll(point);
    if (hits.empty()) return false;
    // Only the front hit is asked. A blocker lying over the button therefore makes this false,
    // even when the button is further down the list of hits.
    return eng::GetEventHandler<eng::APointerClickHandler>(hits.front().object) == target;
}

void Collect(eng::Transform* t, std::vector<FocusCandidate>& out) {
    eng::GameObject* go = t->gameObject();
    // An inactive object ends the walk for its whole subtree, which also spares the ray casts for
    // the buttons inside it.
    if (!go->activeInHierarchy()) return;
    if (eng::Button* button = go->GetComponent<eng::Button>()) {
        eng::Rect rect;
        if (FocusNavigator::Reachable(button, &rect)) out.push_back({button, rect});
    }
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), out);
}

// Null when the screen has no such button; PrimaryOf then has nothing to pass over.
eng::Button* BackOrCloseOf(eng::Component* screen) {
    if (auto* panel = dynamic_cast<AUIPanel*>(screen)) return panel->backButton();
    if (auto* popup = dynamic_cast<AClosablePopup*>(screen)) return popup->closeButton();
    return nullptr;
}

// For a popup its own primary button wins, and the confirm button is only the fallback. A null
// screen fails each cast and gives null.
eng::Button* DeclaredPrimaryOf(eng::Component* screen) {
    if (auto* panel = dynamic_cast<AUIPanel*>(screen)) return panel->primaryButton();
    if (auto* popup = dynamic_cast<AUIPopup*>(screen)) {
        if (PushButton* primary = popup->primaryButton()) return primary;
        if (auto* confirm = dynamic_cast<AConfirmPopup*>(popup)) return confirm->confirmButton();
    }
    return nullptr;
}

eng::Rect Lerp(const eng::Rect& a, const eng::Rect& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.width + (b.width - a.width) * t,
            a.height + (b.height - a.height) * t};
}

}  // namespace

// The cheap checks run first and the ray casts, up to five of them, last. The rect is written only
// when the result is true, so callers must not read it after a false.
bool FocusNavigator::Reachable(const eng::Button* button, eng::Rect* rectOut) {
    if (!button || button->isDestroying() || !button->IsInteractable()) return false;
    const eng::GameObject* go = button->gameObject();
    const eng::RectTransform* rt = go->GetComponent<eng::RectTransform>();
    if (!rt) return false;
    const eng::Rect rect = rt->ScreenRect();
    if (rect.width < 1.f || rect.height < 1.f) return false;
    if (eng::AlphaGroup::Evaluate(*go).alpha < 0.02f) return false;
    const eng::Vec2 screen = eng::Canvas::ScreenSize();
    const eng::Vec2 centre = rect.center();
    if (centre.x < 0.f || centre.y < 0.f || centre.x >= screen.x || centre.y >= screen.y)
        return false;
    // The centre, else one of four points halfway to the corners (a badge may sit on the centre).
    bool hit = HitsAt(centre, go);
    // The factors apply to the full size: a 200x100 button centred at (300, 200) is probed at x
    // 250 or 350 and y 175 or 225. The loop stops at the first hit, so a clear centre costs one
    // cast.
    for (const eng::Vec2 k : {eng::Vec2(-0.25f, -0.25f), eng::Vec2(0.25f, -0.25f),
                              eng::Vec2(-0.25f, 0.25f), eng::Vec2(0.25f, 0.25f)}) {
        if (hit) break;
        hit = HitsAt(centre + k * rect.size(), go);
    }
    if (!hit) return false;
    if (rectOut) *rectOut = rect;
    return true;
}

std::vector<FocusCandidate> FocusNavigator::CandidatesOf(eng::Component* screen,
                                                         const AUIManager* ui) {
    std::vector<FocusCandidate> out;
    if (!screen || !screen->gameObject()->activeInHierarchy()) return out;
    Collect(screen->transform(), out);
    // Only a panel gets the top canvases' buttons, listed after its own; a popup keeps the focus
    // within itself.
    if (ui && dynamic_cast<AUIPanel*>(screen)) {
        for (AUITopCanvas* bar : ui->topCanvases())
            if (bar->Visible()) Collect(bar->transform(), out);
    }
    return out;
}

eng::Button* FocusNavigator::PrimaryOf(eng::Component* screen,
                                       std::span<const FocusCandidate> candidates) {
    // The declared button counts only if it is among the candidates. While it is still hidden or
    // covered, the choice falls through to reading order.
    if (eng::Button* primary = DeclaredPrimaryOf(screen)) {
        for (const FocusCandidate& c : candidates)
            if (c.button == primary) return primary;
    }
    if (candidates.empty()) return nullptr;
    std::vector<eng::Rect> rects;
    for (const FocusCandidate& c : candidates) rects.push_back(c.rect);
    const eng::Button* leave = BackOrCloseOf(screen);
    const std::vector<int> order = focus::ReadingOrder(rects);
    for (int i : order)
        if (candidates[static_cast<size_t>(i)].button != leave)
            return candidates[static_cast<size_t>(i)].button;
    // Reached only when each candidate is the back or close button: focusing that one is better
    // than focusing nothing.
    return candidates[static_cast<size_t>(order.front())].button;
}

// --- the navigator -------------------------------------------------------------------------

FocusNavigator* FocusNavigator::Current() {
    return CurrentNavigator().get();
}

void FocusNavigator::SetRing(eng::Image* ring,
                             std::function<eng::SpriteRef(float buttonRadius)> spriteFor,
                             float outset) {
    m_ring = ring;
    m_ringSprite = std::move(spriteFor);
    m_ringOutset = outset;
    if (ring) {
        // Reachable casts rays at the button, and a ring that caught them could be the front hit
        // and make the focused button count as covered.
        ring->raycastTarget = false;
        ring->gameObject()->SetActive(false);
    }
}

eng::Component* FocusNavigator::TopScreen() const {
    AUIManager* ui = AUIManager::Current();
    if (!ui || !ui->gameObject()->activeInHierarchy()) return nullptr;
    // Checked before popups and pages, so while the overlay is up the keys reach nothing
    // underneath it.
    if (ProcessingPopup* processing = ui->processingPopup())
        if (processing->gameObject()->activeInHierarchy()) return nullptr;
    if (AUIPopup* popup = ui->activePopup())
        if (popup->gameObject()->activeInHierarchy()) return popup;
    AUIPanel* panel = ui->currentPanel();
    if (panel && panel->gameObject()->activeInHierarchy() && panel->TakesKeyFocus()) return panel;
    return nullptr;
}

std::vector<FocusCandidate> FocusNavigator::Candidates() const {
    return CandidatesOf(TopScreen(), AUIManager::Current());
}

eng::Button* FocusNavigator::focused() const {
    return m_focused.get();
}

bool FocusNavigator::ringVisible() const {
    const eng::Image* ring = m_ring.get();
    return ring && ring->gameObject()->activeSelf();
}

bool FocusNavigator::Focus(eng::Button* button) {
    if (!button || TopScreen() == nullptr) return false;
    for (const FocusCandidate& c : Candidates()) {
        if (c.button != button) continue;
        m_showRing = true;
        // Otherwise the next TryPrimary could take the focus away from the button asked for here.
        m_pendingPrimary = false;
        SetFocused(button);
        return true;
    }
    return false;
}

void FocusNavigator::Awake() {
    CurrentNavigator() = this;
    // Without this start value the first PointerActivity would measure from (0, 0) and take the
    // distance for mouse motion.
    m_lastMouse = eng::Input::mousePosition();
}

void FocusNavigator::OnDestroy() {
    // A navigator that woke later may own the slot by now, and it must stay registered.
    if (CurrentNavigator().get() == this) CurrentNavigator().reset();
}

void FocusNavigator::OnDisable() {
    // A cancelled release, so disabling the navigator while a submit key is held does not end in a
    // click.
    ReleasePress(true);
    if (eng::Image* ring = m_ring.get()) ring->gameObject()->SetActive(false);
    // Makes the ring appear in place the next time it is drawn, not glide from its old position.
    m_ringDrawn = false;
}

void FocusNavigator::SetFocused(eng::Button* button) {
    if (button == m_focused.get()) return;
    if (m_pressed.get()) ReleasePress(true);  // the press was on the button left behind
    m_focused = button;
    // Stored at each change, so the entry already exists when a popup opens over this screen and
    // Update needs it again after the popup closes.
    if (eng::Component* screen = m_screen.get()) Remember(screen, button);
}

// Keeps one entry per screen, overwriting the earlier button; Update drops the entries of hidden
// screens.
void FocusNavigator::Remember(eng::Component* screen, eng::Button* button) {
    for (Memory& m : m_memory) {
        if (m.screen.get() == screen) {
            m.button = button;
            return;
        }
    }
    m_memory.push_back({screen, button});
}

eng::Button* FocusNavigator::Remembered(eng::Component* screen) const {
    for (const Memory& m : m_memory)
        if (m.screen.get() == screen) return m.button.get();
    return nullptr;
}

void FocusNavigator::StartPrimary() {
    m_pendingPrimary = true;
    m_pendingSince = eng::Time::unscaledTimeAsDouble();
    // Zero lets the TryPrimary later in the same Update run at once, without waiting out a retry
    // interval left from before.
    m_nextPrimaryTry = 0.0;
}

// Looks again at most every 0.25 s, since each look walks the screen and casts rays. For a screen
// opened at second 50, it follows the best button found until the declared primary is focused or
// second 60 is reached. A move, tab or submit ends the search earlier, in Update.
void FocusNavigator::TryPrimary() {
    const double now = eng::Time::unscaledTimeAsDouble();
    if (now < m_nextPrimaryTry) return;
    m_nextPrimaryTry = now + kPrimaryRetrySeconds;
    eng::Component* screen = m_screen.get();
    const std::vector<FocusCandidate> candidates = CandidatesOf(screen, AUIManager::Current());
    eng::Button* best = PrimaryOf(screen, candidates);
    if (best) SetFocused(best);
    // Buttons animate in one after another: until the screen's primary
    // button is there (or a while has passed) a better one may still come.
    if ((best && best == DeclaredPrimaryOf(screen)) || now - m_pendingSince >= kPrimaryWaitSeconds)
        m_pendingPrimary = false;
}

bool FocusNavigator::PointerActivity() {
    bool active = eng::Input::GetMouseButtonDown(0) || eng::Input::GetMouseButtonDown(1) ||
                  eng::Input::GetMouseButtonDown(2) ||
                  eng::Input::mouseScrollDelta() != eng::Vec2(0.f);
    // Touches whose source is Keys are left out, so key-made touches do not hide the ring.
    for (const eng::Touch& t : eng::Input::touches())
        active |= t.source != eng::TouchSource::Keys && t.phase == eng::TouchPhase::Began;
    const eng::Vec2 mouse = eng::Input::mousePosition();
    // The reference point moves only once the threshold is reached, so slow motion adds up: 1 px a
    // frame in one direction hides the ring on the fourth frame.
    if (glm::length(mouse - m_lastMouse) >= kMouseMoveHides) {
        active = true;
        m_lastMouse = mouse;
    }
    return active;
}

void FocusNavigator::Update() {
    // Screens that were hidden forget their focus: opened again, they start
    // on their primary button.
    std::erase_if(m_memory, [](const Memory& m) {
        const eng::Component* screen = m.screen.get();
        return !screen || !screen->gameObject()->activeInHierarchy();
    });

    // Read before the early returns, so the input gets its delta time on each frame, even with no
    // screen or during an edit.
    const eng::NavigationFrame nav = m_input.Read(eng::Time::unscaledDeltaTime());
    const bool editing = eng::InputField::focused() != nullptr;
    // The frame an edit ends, its Return or Escape was the field's.
    const bool keysAreTheField = editing || m_editedText;
    // Stored after its use above, so that test saw the previous frame's value. If an edit ends in
    // frame 9, the keys are still the field's in frame 9 and navigate again from frame 10.
    m_editedText = editing;

    eng::Component* screen = TopScreen();
    if (screen != m_screen.get()) {
        // Must come before the screen and focus change, so a press begun on the old screen is
        // cancelled and cannot click while another one is on top.
        ReleasePress(true);
        m_screen = screen;
        // Set directly, not through SetFocused: the value comes from the memory and needs no
        // storing. A null here leads to StartPrimary below.
        m_focused = screen ? Remembered(screen) : nullptr;
        m_pendingPrimary = false;
        if (screen && !m_focused.get()) StartPrimary();
        m_input.StopRepeat();
    }
    if (!screen) return;
    // A focused button that went away (hidden, covered by a page inside the
    // screen) hands the focus on to the screen's primary one.
    const double now = eng::Time::unscaledTimeAsDouble();
    // Limited to one look per interval because Reachable casts rays. A null focus counts as
    // unreachable too, so the search starts again after a wait that ended with nothing focused.
    if (!m_pendingPrimary && now >= m_nextFocusCheck) {
        m_nextFocusCheck = now + kPrimaryRetrySeconds;
        if (!Reachable(m_focused.get())) StartPrimary();
    }
    if (m_pendingPrimary) TryPrimary();

    // Runs before the keys are handled: a move key in the same frame as mouse motion finds the
    // ring hidden and brings it back.
    if (PointerActivity()) m_showRing = false;
    if (keysAreTheField) {
        ReleasePress(true);
        return;
    }

    if (nav.any()) m_pendingPrimary = false;  // the player took over
    if (nav.move != eng::NavDirection::None || nav.tab != 0) {
        // The first move key after pointer input only shows where the focus is; the next one moves
        // it. If the focused button cannot be reached there is nothing to show, so Move runs at
        // once and picks a new one.
        const bool revealOnly = !m_showRing;
        m_showRing = true;
        if (!revealOnly || !Reachable(m_focused.get())) Move(nav.move, nav.tab);
    }
    if (nav.submitDown) {
        m_showRing = true;
        PressFocused();
    }
    // Handled after submitDown, so when both arrive in one frame the press is still made before
    // its release.
    if (nav.submitUp) ReleasePress(false);
}

void FocusNavigator::Move(eng::NavDirection direction, int tab) {
    const std::vector<FocusCandidate> candidates = Candidates();
    if (candidates.empty()) return;
    int from = -1;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].button == m_focused.get()) from = static_cast<int>(i);
    if (from < 0) {
        // Nothing reachable was focused (it went away): start over.
        m_pendingPrimary = false;
        SetFocused(PrimaryOf(m_screen.get(), candidates));
        return;
    }
    if (direction == eng::NavDirection::Left || direction == eng::NavDirection::Right) {
        const int step = direction == eng::NavDirection::Left ? -1 : 1;
        bool taken = false;
        // Tab carries no direction and never gets here, so it can leave a slider that takes both
        // Left and Right. The |= keeps a true answer if more than one handler is called.
        eng::ExecuteHierarchy<AFocusAdjustHandler>(
            m_focused->gameObject(),
            [&](AFocusAdjustHandler& h) { taken |= h.OnFocusAdjust(step); });
        if (taken) return;
    }
    std::vector<eng::Rect> rects;
    rects.reserve(candidates.size());
    for (const FocusCandidate& c : candidates) rects.push_back(c.rect);
    int to = -1;
    // A direction wins when a Tab arrives in the same frame.
    if (direction != eng::NavDirection::None) {
        to = focus::StepInDirection(rects, from, focus::DirectionVector(direction));
    } else if (tab != 0) {
        const std::vector<int> order = focus::ReadingOrder(rects);
        const auto at = std::find(order.begin(), order.end(), from);
        const int n = static_cast<int>(order.size());
        const int pos = static_cast<int>(at - order.begin());
        // Wraps at both ends. C++ keeps the sign in %, hence the added n: with 4 buttons, position
        // 0 and tab −1, (−1 + 4) % 4 = 3, the last one.
        to = order[static_cast<size_t>(((pos + tab) % n + n) % n)];
    }
    // With nothing ahead the focus stays where it is; directions do not wrap as Tab does.
    if (to >= 0) SetFocused(candidates[static_cast<size_t>(to)].button);
}

void FocusNavigator::PressFocused() {
    eng::UiModule* module = eng::UiModule::TryGet();
    eng::Button* button = m_focused.get();
    eng::Rect rect;
    if (!module || !Reachable(button, &rect)) return;
    // The virtual pointer has a single id, so a press still held is cancelled before the next one
    // starts.
    ReleasePress(true);
    module->PressVirtualPointer(eng::UiModule::kFocusPointerId, rect.center());
    m_pressed = button;
}

// Does nothing when no press is held. The module is asked as well as m_pressed, because a button
// destroyed while held leaves the handle empty with the pointer still down, and that pointer must
// be let go.
void FocusNavigator::ReleasePress(bool cancel) {
    eng::UiModule* module = eng::UiModule::TryGet();
    if (!m_pressed.get() && !(module && module->virtualPointerDown(eng::UiModule::kFocusPointerId)))
        return;
    // Read before the reset below clears the handle. If the pressed button is gone or no longer
    // focused, the release becomes a cancel even when the caller asked for a click.
    const bool stillThere = m_pressed.get() && m_pressed.get() == m_focused.get();
    m_pressed.reset();
    if (module)
        module->ReleaseVirtualPointer(eng::UiModule::kFocusPointerId, cancel || !stillThere);
}

void FocusNavigator::LateUpdate() {
    UpdateRing();
}

void FocusNavigator::UpdateRing() {
    eng::Image* ring = m_ring.get();
    if (!ring) return;
    eng::Button* button = m_focused.get();
    eng::Rect target;
    // TopScreen is compared again because a screen may have opened or closed since Update.
    // Reachable comes last and fills target, which is therefore valid whenever show is true.
    const bool show =
        m_showRing && m_screen.get() && TopScreen() == m_screen.get() && Reachable(button, &target);
    if (!show) {
        if (ring->gameObject()->activeSelf()) ring->gameObject()->SetActive(false);
        m_ringDrawn = false;
        return;
    }
    eng::RectTransform* rt = ring->rectTransform();
    eng::Canvas* canvas = rt->rootCanvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.f;
    // The outset is in reference units and the rect in screen px: an outset of 6 at scale 2 gives
    // 12 px on each side, so a 200 px wide button gets a 224 px ring.
    const float gap = m_ringOutset * scale;
    target = {target.x - gap, target.y - gap, target.width + 2.f * gap, target.height + 2.f * gap};
    if (!m_ringDrawn) {
        // The first draw after being hidden puts the ring straight on the button, with the glide
        // already finished.
        m_ringShown = m_ringFrom = target;
        m_ringT = 1.f;
        m_ringTarget = button;
    } else if (m_ringTarget.get() != button) {
        // Starts from where the ring is now, not from the previous button, so changing the focus
        // in mid-glide causes no jump.
        m_ringFrom = m_ringShown;
        m_ringT = 0.f;
        m_ringTarget = button;
    }
    m_ringT = std::min(1.f, m_ringT + eng::Time::unscaledDeltaTime() / kRingEaseSeconds);
    // Eases towards this frame's target, so once m_ringT is 1 the ring sits exactly on a button
    // that keeps moving. A 0.035 s frame adds 0.25 to m_ringT, which OutCubic turns into about 58%
    // of the way.
    m_ringShown = Lerp(m_ringFrom, target, eng::EaseFunction(eng::Ease::OutCubic, m_ringT));
    m_ringDrawn = true;

    // The button's corners: round buttons are circles, the others cards.
    const float w = (target.width - 2.f * gap) / scale;
    const float h = (target.height - 2.f * gap) / scale;
    // Worked on the button's own size, without the outset, in reference units: 100x100 gives 50, a
    // full circle; 300x80 gives 28; 300x120 would give 42 and is capped at 36.
    const float radius = std::round(std::fabs(w - h) < 2.f ? w * 0.5f : std::min(36.f, h * 0.35f));
    // The sprite is asked for only when the rounded radius changes, not on each frame. The initial
    // −1 matches no real radius, so the first draw sets it.
    if (radius != m_ringRadius && m_ringSprite) {
        ring->sprite = m_ringSprite(radius);
        ring->type = eng::Image::Type::Sliced;
        m_ringRadius = radius;
    }
    // With anchors and pivot at the bottom left, the position is simply the rect's lower corner in
    // canvas units: (240, 120) px at scale 2 becomes (120, 60).
    rt->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    rt->SetPivot({0.f, 0.f});
    rt->SetAnchoredPosition(m_ringShown.min() / scale);
    rt->SetSizeDelta(m_ringShown.size() / scale);
    // Shown last, once sprite and placement are set, so it does not appear at its old spot.
    if (!ring->gameObject()->activeSelf()) ring->gameObject()->SetActive(true);
}

}  // namespace game
