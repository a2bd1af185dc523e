/*
 * Shows the current car, wheels and flag as a live 3D model inside a UI frame that the menu pages
 * share, and supplies the stat gauges and slide animations around it. BuildCarPreview creates the
 * frame, the stand and the camera, all switched off. SetUp loads the first models, ShowPreview
 * turns the preview on for a page, EquipUnlockableContent swaps single models, and LateUpdate
 * swings the stand and fits the camera to the frame. Models sit in four slots (car, front wheel,
 * back wheel, flag), and the flag hangs from the car model, so a car change has to rescue it.
 */
#include "ui/car_preview.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/application_manager.h"
#include "app/game_assets.h"
#include "app/game_datas.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/renderer_component.h"
#include "engine/render/screen.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "engine/widgets/ui_tweens.h"
#include "ui/look/item_names.h"
#include "ui/look/look.h"
#include "ui/ui_burst.h"
#include "vehicle/car_body.h"
#include "vehicle/car_stats.h"
#include "vehicle/car_template.h"

namespace game {

namespace {

constexpr float kFadeTime = 0.3f;
constexpr float kMoveTime = 0.5f;
constexpr float kColorTime = 0.3f;
// Size in UI units. LateUpdate reads the frame's real screen rectangle, so the camera follows if
// this changes.
constexpr eng::Vec2 kFrameSize{940.f, 540.f};
/// The stand turns to and fro round a three-quarter view of the car.
constexpr float kStandYaw = -28.f;
// Round the middle yaw of -28 this gives a range from -50 to -6 degrees.
constexpr float kStandSwing = 22.f;  ///< degrees either side
constexpr float kSwingPeriod = 9.f;  ///< s

// Returns the slot by reference so that Awake can fill it and OnDestroy can empty it.
CarPreview*& CurrentPreview() {
    static CarPreview* preview = nullptr;
    return preview;
}

template <class T>
T* Get(const eng::Handle<T>& handle) {
    return handle.get();
}

}  // namespace

// --- preview -----------------------------------------------------------------------------------

CarPreview* CarPreview::Current() {
    // Null before a preview has woken and after it is destroyed; ShowCarOnPage tests for that.
    return CurrentPreview();
}

// The order of the parents is fixed: 0 car, 1 front wheel, 2 back wheel. The model slots use the
// same indices, and slot 3, the flag, has no anchor of its own.
void CarPreview::SetParts(const Parts& p) {
    for (size_t i = 0; i < p.meshParents.size(); ++i) m_meshParents[i] = p.meshParents[i];
    m_panelContainerParent = p.panelContainerParent;
    m_carContainerRect = p.carContainerRect;
    m_containerCanvasGroup = p.containerCanvasGroup;
    m_backImg = p.backImg;
    m_glowImg = p.glowImg;
    m_camera = p.camera;
    m_stand = p.stand;
}

// Stays true during the fade-out, because the objects are switched off only when the fade ends.
bool CarPreview::isShown() const {
    const eng::GameObject* area = m_panelContainerParent.get();
    return area && area->activeSelf() && gameObject()->activeSelf();
}

CarBody* CarPreview::carBody() const {
    return m_carBody.get();
}

// 0 is the car, 1 and 2 are the wheels, 3 is the flag. An index out of range gives null, and so
// does a slot whose model could not be made.
eng::GameObject* CarPreview::mesh(int index) const {
    if (index < 0 || index >= static_cast<int>(m_meshes.size())) return nullptr;
    return m_meshes[static_cast<size_t>(index)].get();
}

void CarPreview::Awake() {
    // The scene's first preview stays the one pages use.
    if (!CurrentPreview()) CurrentPreview() = this;
    // This loads nothing while the game data is not there yet. ShowPreview, SetCurrentEquippedGear
    // and EquipUnlockableContent each call SetUp again for that case.
    SetUp();
    // Hidden until a page shows it.
    if (eng::GameObject* area = m_panelContainerParent.get()) area->SetActive(false);
    SetStandActive(false);
    gameObject()->SetActive(false);
}

void CarPreview::OnDestroy() {
    // A second preview must not clear the slot of the first one.
    if (CurrentPreview() == this) CurrentPreview() = nullptr;
    m_containerPosTween.Kill();
    m_backTween.Kill();
    m_glowTween.Kill();
    // This fade's completion callback holds `this`, so it must not outlive the preview.
    m_canvasGroupTween.Kill();
    // The stand is a world object outside the UI tree and would stay behind. m_stand is its
    // turning child, so the parent is destroyed, taking the camera, anchors and models with it.
    if (eng::Transform* stand = m_stand.get())
        eng::Destroy((stand->parent() ? stand->parent() : stand)->gameObject());
}

// Returns null for an empty item or one without a template. Callers store the result as it is,
// which leaves the slot empty.
eng::GameObject* CarPreview::Instantiate(const UnlockableContentPtr& item, eng::Transform* parent) {
    if (!item) return nullptr;
    eng::TemplateRef model = item->contentToLoadGO();
    if (!model) {
        eng::LogError("CarPreview: item '" + item->name + "' has no registered model template");
        return nullptr;
    }
    eng::GameObject* go = model->Instantiate(parent);
    // Identity pose, with the quaternion's w first: placing and scaling are the anchor's job.
    go->transform()->SetLocalPositionAndRotation({0.f, 0.f, 0.f}, eng::Quat(1.f, 0.f, 0.f, 0.f));
    // The preview camera draws this one layer only, so a child left on another layer would be
    // missing from the picture.
    go->SetLayerRecursive(kPreviewLayer);
    return go;
}

void CarPreview::SetUp() {
    if (m_setUp) return;
    const GameDatas* datas = ApplicationManager::datas();
    if (!datas) return;  // set up when first shown
    // Set only once the data exists, so an early call can be repeated. A template missing after
    // this point is not tried again here, only by equipping.
    m_setUp = true;
    // The car, then the wheels, then the flag on the car's mount.
    const UnlockableContentPtr car = datas->GetCurrentUnlockableContent(UnlockableContentType::CAR);
    // The car's layout places all three anchors, so the wheels loaded further down already have
    // their right place and size.
    FitStandTo(car);
    if (eng::GameObject* model = Instantiate(car, m_meshParents[0].get())) {
        m_meshes[0] = model;
        m_shownCar = car;
        m_carBody = model->GetComponentInChildren<CarBody>(true);
        if (CarBody* body = m_carBody.get()) {
            // flagTransform is read only after Init has run; EquipUnlockableContent keeps the same
            // order.
            body->Init();
            m_flagParent = body->flagTransform;
        }
    }
    const UnlockableContentPtr wheel =
        datas->GetCurrentUnlockableContent(UnlockableContentType::WHEEL);
    // One wheel item fills both slots; the anchors give each copy its own place and size.
    for (int i = 1; i <= 2; ++i) {
        m_meshes[static_cast<size_t>(i)] =
            Instantiate(wheel, m_meshParents[static_cast<size_t>(i)].get());
    }
    m_shownWheel = wheel;
    const UnlockableContentPtr flag =
        datas->GetCurrentUnlockableContent(UnlockableContentType::FLAG);
    // The mount is part of the car model, which is why the flag comes last. A car without one
    // carries the flag at its anchor.
    eng::Transform* mount = m_flagParent ? m_flagParent.get() : m_meshParents[0].get();
    m_meshes[3] = Instantiate(flag, mount);
    m_shownFlag = flag;
}

void CarPreview::FitStandTo(const UnlockableContentPtr& car) {
    // The wheels stand where the car's build has them, at its tire size; the
    // car is centred on the turning axis and kept at the standard car's height
    // in the frame (a taller or longer build still fits the frame).
    const CarLayout layout = CarLayoutOf(car);
    const CarLayout standard = PlayerCarLayout();
    // Finds the point halfway between the axles and halfway between the tire bottoms and the
    // highest point of the body. With wheel centres at y -0.4, radius 0.3, a chassis 0.6 high and
    // a cabin reaching 0.9, the bottom is -0.7, the top is 0.9 and the middle is 0.1.
    const auto middle = [](const CarLayout& l) {
        const float bottom = std::min(l.frontWheel.position.y - l.frontWheel.tireOuterRadius,
                                      l.backWheel.position.y - l.backWheel.tireOuterRadius);
        float top = l.chassisSize.y * 0.5f;
        for (eng::Vec2 p : l.cabinOutline) top = std::max(top, p.y);
        return eng::Vec2((l.frontWheel.position.x + l.backWheel.position.x) * 0.5f,
                         (bottom + top) * 0.5f);
    };
    // Moves this build's middle onto the standard car's. If the standard middle is at 0.1 and this
    // one at 0.3, everything drops by 0.2; the standard car itself does not move.
    const eng::Vec2 shift = middle(standard) - middle(layout);
    if (eng::Transform* anchor = m_meshParents[0].get())
        anchor->SetLocalPosition(eng::ToVec3(shift));
    const WheelLayout* wheels[] = {&layout.frontWheel, &layout.backWheel};
    for (int i = 1; i <= 2; ++i)
        if (eng::Transform* anchor = m_meshParents[static_cast<size_t>(i)].get()) {
            const WheelLayout& wheel = *wheels[i - 1];
            // The wheel anchors are siblings of the car anchor, not its children, so they need the
            // shift added too.
            anchor->SetLocalPosition(eng::ToVec3(wheel.position + shift));
            // The wheel model has radius kWheelModelRadius, so a tire twice that size gets scale
            // 2.
            const float scale = wheel.tireOuterRadius / kWheelModelRadius;
            anchor->SetLocalScale({scale, scale, scale});
        }
}

void CarPreview::SetStandActive(bool active) {
    // The turning part hangs from the stand's root, which holds the camera too.
    if (eng::Transform* stand = m_stand.get())
        (stand->parent() ? stand->parent() : stand)->gameObject()->SetActive(active);
}

void CarPreview::ShowPreview(MenuType menuType, const eng::Component* user) {
    SetUp();
    // LateUpdate watches this component and hides the preview when its object goes inactive. With
    // a null user, only a call to HidePreview does that.
    m_user = const_cast<eng::Component*>(user);
    eng::GameObject* area = m_panelContainerParent.get();
    // When both objects are already active, the frame glides to the new page's place from where it
    // stands; otherwise it is placed at once below and faded in.
    if (area && area->activeSelf() && gameObject()->activeSelf()) {
        ChangeCanvasPreview(menuType, true);
        return;
    }
    gameObject()->SetActive(true);
    if (area) area->SetActive(true);
    SetStandActive(true);
    m_currentMenuType = menuType;
    // A tween still running would write over the position and colours set below.
    m_containerPosTween.Kill();
    m_backTween.Kill();
    m_glowTween.Kill();
    m_canvasGroupTween.Kill();
    // The menu type is the index into the position, back colour and glow colour tables, so a new
    // type needs an entry in each.
    const auto look = static_cast<size_t>(menuType);
    if (eng::RectTransform* frame = m_carContainerRect.get())
        frame->SetAnchoredPosition(carPosesArray[look]);
    if (eng::Graphic* back = m_backImg.get()) back->color = backColorArray[look];
    if (eng::Graphic* glow = m_glowImg.get()) glow->color = glowColorArray[look];
    if (eng::AlphaGroup* group = m_containerCanvasGroup.get()) {
        // The fade starts from the group's present alpha, which BuildCarPreview sets to 0 and a
        // finished hide leaves at 0.
        m_canvasGroupTween = eng::UiTween::Fade(group, 1.f, kFadeTime).SetLink(this);
    }
}

// Changes only the frame's place and its two colours; the opacity is not touched.
void CarPreview::ChangeCanvasPreview(MenuType menuType, bool showTween) {
    m_currentMenuType = menuType;
    m_containerPosTween.Kill();
    m_backTween.Kill();
    m_glowTween.Kill();
    const auto look = static_cast<size_t>(menuType);
    eng::RectTransform* frame = m_carContainerRect.get();
    eng::Graphic* back = m_backImg.get();
    eng::Graphic* glow = m_glowImg.get();
    if (showTween) {
        if (frame)
            m_containerPosTween =
                eng::UiTween::AnchorPos(frame, carPosesArray[look], kMoveTime).SetLink(this);
        // LateUpdate copies this colour to the camera each frame, so the camera's background
        // follows the tween although the image itself is disabled.
        if (back)
            m_backTween =
                eng::UiTween::ColorTo(back, backColorArray[look], kColorTime).SetLink(this);
        if (glow)
            m_glowTween =
                eng::UiTween::ColorTo(glow, glowColorArray[look], kColorTime).SetLink(this);
    } else {
        // Without a tween the same three values are set in one step.
        if (frame) frame->SetAnchoredPosition(carPosesArray[look]);
        if (back) back->color = backColorArray[look];
        if (glow) glow->color = glowColorArray[look];
    }
}

void CarPreview::HidePreview() {
    // Forgotten first, so that LateUpdate does not ask for the same hide again while the fade
    // runs.
    m_user.reset();
    m_containerPosTween.Kill();
    m_backTween.Kill();
    m_glowTween.Kill();
    m_canvasGroupTween.Kill();
    eng::AlphaGroup* group = m_containerCanvasGroup.get();
    // Used by both ways out: called directly when there is nothing to fade, or by the fade when it
    // ends.
    auto hide = [this] {
        if (eng::GameObject* area = m_panelContainerParent.get()) area->SetActive(false);
        SetStandActive(false);
        gameObject()->SetActive(false);
    };
    // An object in an inactive hierarchy is not on screen, so a fade would show nothing.
    if (!group || !gameObject()->activeInHierarchy()) {
        hide();
        return;
    }
    m_canvasGroupTween = eng::UiTween::Fade(group, 0.f, kFadeTime).SetLink(this).OnComplete(hide);
}

// The car comes last, and the flag equipped just before is carried over to it. An item that is
// already on the stand is skipped by EquipUnlockableContent, so repeated calls do not rebuild
// models.
void CarPreview::SetCurrentEquippedGear() {
    const GameDatas* datas = ApplicationManager::datas();
    if (!datas) return;
    SetUp();
    EquipUnlockableContent(
        datas->GetUnlockableContent(UnlockableContentType::BODY, datas->selectedBody()));
    EquipUnlockableContent(
        datas->GetUnlockableContent(UnlockableContentType::WHEEL, datas->selectedWheel()));
    EquipUnlockableContent(
        datas->GetUnlockableContent(UnlockableContentType::FLAG, datas->selectedFlag()));
    EquipUnlockableContent(
        datas->GetUnlockableContent(UnlockableContentType::CAR, datas->selectedCar()));
}

void CarPreview::EquipUnlockableContent(const UnlockableContentPtr& content) {
    if (!content) return;
    SetUp();
    switch (content->contentType) {
        case UnlockableContentType::BODY:
            // A body item brings no model of its own; the car on the stand is initialised again
            // instead.
            if (CarBody* body = m_carBody.get()) body->Init();
            break;
        case UnlockableContentType::WHEEL: {
            // The slot is tested too, so an item whose model is missing gets another try. Slot 1
            // speaks for both wheels, since they are replaced together.
            if (content == m_shownWheel && m_meshes[1]) break;  // already on the stand
            for (int i = 1; i <= 2; ++i) {
                auto& slot = m_meshes[static_cast<size_t>(i)];
                // Destroyed at once, so that the old and the new wheel never share the anchor.
                if (eng::GameObject* old = slot.get()) eng::DestroyImmediate(old);
                slot = Instantiate(content, m_meshParents[static_cast<size_t>(i)].get());
            }
            m_shownWheel = content;
            break;
        }
        case UnlockableContentType::FLAG: {
            if (content == m_shownFlag && m_meshes[3]) break;
            if (eng::GameObject* old = m_meshes[3].get()) eng::DestroyImmediate(old);
            // The same mount rule as in SetUp: the car's flag transform, else the car anchor.
            eng::Transform* mount = m_flagParent ? m_flagParent.get() : m_meshParents[0].get();
            m_meshes[3] = Instantiate(content, mount);
            m_shownFlag = content;
            break;
        }
        case UnlockableContentType::CAR: {
            if (content == m_shownCar && m_meshes[0]) break;
            // The flag rides over to the new model.
            eng::GameObject* flag = m_meshes[3].get();
            // The flag is a child of the old car model and would be destroyed with it, so it is
            // parked under the preview until the new mount is known.
            if (flag) flag->transform()->SetParent(transform(), false);
            if (eng::GameObject* old = m_meshes[0].get()) eng::DestroyImmediate(old);
            // Both handles point into the model just destroyed. Clearing them also makes a new car
            // without a body fall back to the car anchor.
            m_carBody.reset();
            m_flagParent.reset();
            // The wheel models stay; only their anchors move and scale to suit the new build.
            FitStandTo(content);
            eng::GameObject* model = Instantiate(content, m_meshParents[0].get());
            m_meshes[0] = model;
            // Recorded even when no model could be made; the slot test at the top of this case
            // lets the next call try again.
            m_shownCar = content;
            if (model) {
                m_carBody = model->GetComponentInChildren<CarBody>(true);
                if (CarBody* body = m_carBody.get()) {
                    body->Init();
                    m_flagParent = body->flagTransform;
                }
            }
            eng::Transform* mount = m_flagParent ? m_flagParent.get() : m_meshParents[0].get();
            if (flag && mount) {
                flag->transform()->SetParent(mount, false);
                // The old local position has no meaning on another car's mount.
                flag->transform()->SetLocalPosition({0.f, 0.f, 0.f});
            }
            break;
        }
        case UnlockableContentType::FX:
        default:
            break;  // trails are not shown on the preview
    }
}

void CarPreview::LateUpdate() {
    if (m_user) {
        const eng::Component* user = m_user.get();
        // Covers a page that closes without hiding the preview. While a fade is running this
        // waits, and acts in the first frame after it.
        if ((!user || !user->gameObject()->activeInHierarchy()) && !m_canvasGroupTween.IsActive() &&
            isShown()) {
            m_user.reset();
            HidePreview();
        }
    }
    // Unscaled time keeps the car turning while game time is slowed or stopped.
    m_turn += eng::Time::unscaledDeltaTime();
    if (eng::Transform* stand = m_stand.get()) {
        // The yaw is -28 at the start, reaches -6 after 2.25 s, a quarter of the period, and -50
        // after 6.75 s.
        const float yaw =
            kStandYaw + kStandSwing * std::sin(m_turn * 2.f * eng::kPi / kSwingPeriod);
        stand->SetLocalEulerAngles({0.f, yaw, 0.f});
    }
    eng::Camera* camera = m_camera.get();
    eng::RectTransform* frame = m_carContainerRect.get();
    if (!camera || !frame) return;
    // The camera draws into the frame's rectangle, cleared to the back colour
    // faded with the group: the world shows through while the frame fades.
    const eng::Rect px = frame->ScreenRect();
    // At least 1, so that a screen size of zero does not lead to a division by zero.
    const float w = static_cast<float>(std::max(eng::Screen::width(), 1));
    const float h = static_cast<float>(std::max(eng::Screen::height(), 1));
    // The camera takes fractions of the screen: on a screen 1080 pixels wide, a frame 940 wide
    // starting at 70 gives x 0.065 and width 0.87.
    camera->rect = eng::Rect(px.x / w, px.y / h, px.width / w, px.height / h);
    const eng::AlphaGroup* group = m_containerCanvasGroup.get();
    const float alpha = group ? group->alpha : 1.f;
    const eng::Graphic* back = m_backImg.get();
    eng::Color clear = back ? back->color : eng::Color::Black();
    // The clear colour is opaque whatever alpha the back colour has; the group's fade reaches the
    // camera only through the switch below.
    clear.a = 1.f;
    camera->backgroundColor = clear;
    // Below half opacity the frame is on its way: the camera stops drawing.
    const bool draw = alpha >= 0.5f && px.width > 1.f && px.height > 1.f;
    // Called only when the state changes, not in each frame.
    if (camera->enabled() != draw) camera->SetEnabled(draw);
}

// --- frame ring --------------------------------------------------------------------------------

void FrameRing::PopulateMesh(std::vector<eng::UiVertex>& out) const {
    // Draws a hollow rectangle from four bars, with y pointing up, so r.y is the bottom edge.
    eng::RectTransform* rt = rectTransform();
    if (!rt) return;
    const eng::Rect r = rt->rect();
    // At most half the shorter side, so opposite bars meet but do not cross: in a 100 by 40
    // rectangle a thickness of 30 becomes 20, and the side bars shrink to height 0.
    const float t = std::min(thickness, std::min(r.width, r.height) * 0.5f);
    const eng::Rect uv(0.f, 0.f, 1.f, 1.f);
    AddQuad(out, eng::Rect(r.x, r.y + r.height - t, r.width, t), uv, color);  // top
    AddQuad(out, eng::Rect(r.x, r.y, r.width, t), uv, color);                 // bottom
    // The side bars stop short of the top and bottom ones, so no corner is painted twice; with a
    // translucent colour the overlap would show.
    AddQuad(out, eng::Rect(r.x, r.y + t, t, r.height - 2.f * t), uv, color);  // left
    AddQuad(out, eng::Rect(r.x + r.width - t, r.y + t, t, r.height - 2.f * t), uv, color);
}

void FrameVeil::PopulateMesh(std::vector<eng::UiVertex>& out) const {
    // Covers the rectangle except for the hole, using up to four strips. The hole is given in the
    // same local coordinates as rect(). A hole at (100, 1200), 800 by 500, in a 1000 by 2000
    // rectangle at the origin leaves 300 above, 1200 below and 100 at each side.
    eng::RectTransform* rt = rectTransform();
    if (!rt) return;
    const eng::Rect r = rt->rect();
    const eng::Rect uv(0.f, 0.f, 1.f, 1.f);
    const float holeTop = hole.y + hole.height, holeRight = hole.x + hole.width;
    const float top = r.y + r.height, right = r.x + r.width;
    // Each test drops a strip that would have no extent or a negative one, as when the hole
    // reaches or passes that edge.
    if (top > holeTop) AddQuad(out, eng::Rect(r.x, holeTop, r.width, top - holeTop), uv, color);
    if (hole.y > r.y) AddQuad(out, eng::Rect(r.x, r.y, r.width, hole.y - r.y), uv, color);
    // The side strips are only as high as the hole, because the strips above and below already
    // span the full width.
    if (hole.x > r.x) AddQuad(out, eng::Rect(r.x, hole.y, hole.x - r.x, hole.height), uv, color);
    if (right > holeRight)
        AddQuad(out, eng::Rect(holeRight, hole.y, right - holeRight, hole.height), uv, color);
}

// --- stat gauge --------------------------------------------------------------------------------

void CarStatGauge::SetParts(const Parts& p) {
    m_titleTxt = p.titleTxt;
    m_currentGaugeRect = p.currentGaugeRect;
    m_previewGaugeRect = p.previewGaugeRect;
    m_upgradeMovingGradientImg = p.upgradeMovingGradientImg;
    m_upgradeWhiteImg = p.upgradeWhiteImg;
    m_upgradeFx = p.upgradeFx;
}

void CarStatGauge::Awake() {
    // ShowFx fades the title back to this colour after its white flash.
    if (eng::Text* title = m_titleTxt.get()) m_titleColor = title->color;
}

// A value of 1 fills the track. Nothing is clamped here, so 1.2 gives a bar a fifth longer than
// the track. The height is read back and kept.
void CarStatGauge::SetGaugeLvl(float currentLvl) {
    m_currentLvl = currentLvl;
    if (eng::RectTransform* bar = m_currentGaugeRect.get())
        bar->SetSizeDelta({currentLvl * kUnitsPerValue, bar->sizeDelta().y});
}

// Uses the same scale and the same left anchor as the current bar, so the two can be compared
// directly. A value of 0 leaves no bar.
void CarStatGauge::SetGaugePreviewLvl(float previewLvl) {
    m_previewLvl = previewLvl;
    if (eng::RectTransform* bar = m_previewGaugeRect.get())
        bar->SetSizeDelta({previewLvl * kUnitsPerValue, bar->sizeDelta().y});
}

void CarStatGauge::ShowFx() {
    if (eng::GameObject* fx = m_upgradeFx.get())
        if (UiBurst* burst = fx->GetComponent<UiBurst>()) {
            // Stopped first so that a second upgrade in quick succession starts the burst afresh.
            burst->Stop();
            burst->Play();
        }
    if (eng::Text* title = m_titleTxt.get()) {
        // Each of the three flashes kills its old tween before setting the start colour; otherwise
        // two tweens would write the same colour.
        m_titleTween.Kill();
        title->color = eng::Color::White();
        m_titleTween = eng::UiTween::ColorTo(title, m_titleColor, 0.5f).SetLink(this);
    }
    if (eng::Image* white = m_upgradeWhiteImg.get()) {
        m_whiteTween.Kill();
        white->color = eng::Color::White();
        m_whiteTween = eng::UiTween::Fade(white, 0.f, 0.5f).SetLink(this);
    }
    if (eng::Image* gradient = m_upgradeMovingGradientImg.get()) {
        m_movingGradientTween.Kill();
        // The same yellow that BuildCarStatGauge gives it, now at full alpha. It fades evenly over
        // 2 s and so outlasts the two half-second flashes.
        gradient->color = eng::Color(1.f, 235.f / 255.f, 4.f / 255.f, 1.f);
        m_movingGradientTween =
            eng::UiTween::Fade(gradient, 0.f, 2.f).SetEase(eng::Ease::Linear).SetLink(this);
    }
}

// --- layouts -----------------------------------------------------------------------------------

CarPreview* BuildCarPreview(eng::Transform* uiParent) {
    using namespace look;
    // Two nested objects: the root carries the CarPreview component, and the area below it carries
    // the opacity group. ShowPreview and HidePreview switch both.
    eng::GameObject* root = eng::CreateUiObject("CarPreview", uiParent);
    eng::EnsureRectTransform(*root)->SetStretchFull();
    eng::GameObject* area = eng::CreateUiObject("CarPreviewArea", root->transform());
    eng::EnsureRectTransform(*area)->SetStretchFull();
    eng::AlphaGroup* group = area->AddComponent<eng::AlphaGroup>();
    // Starts invisible; the first ShowPreview fades it in.
    group->alpha = 0.f;
    // The preview spans the whole parent, so it must let clicks through to the page.
    group->blocksRaycasts = false;

    eng::GameObject* frame =
        Element("CarPreviewFrame", area->transform(), {0.5f, 0.5f}, kFrameSize, {0.f, 370.f});
    // The back colour is the camera's: this element only carries it.
    eng::Image* back = frame->AddComponent<eng::Image>();
    back->raycastTarget = false;
    back->SetEnabled(false);
    eng::GameObject* glowGo = eng::CreateUiObject("CarPreviewGlow", frame->transform());
    eng::RectTransform* glowRect = eng::EnsureRectTransform(*glowGo);
    glowRect->SetStretchFull();
    // The glow reaches 12 units beyond the frame on each side. With a ring 14 thick, its inner
    // edge lies 2 units inside the frame and leaves no gap.
    glowRect->SetOffsetMin({-12.f, -12.f});
    glowRect->SetOffsetMax({12.f, 12.f});
    FrameRing* glow = glowGo->AddComponent<FrameRing>();
    glow->raycastTarget = false;
    glow->thickness = 14.f;

    // The stand: car and wheel anchors at the player car's wheel places.
    const CarLayout chassis = PlayerCarLayout();
    // Created without a parent, so it stands in the world and not in the UI; OnDestroy has to
    // remove it separately.
    eng::GameObject* stand = eng::GameObject::Create("CarPreviewStand");
    stand->transform()->SetPosition({0.f, CarPreview::kStandY, 0.f});
    eng::GameObject* carAnchor = eng::GameObject::Create("CarAnchor", stand->transform());
    carAnchor->transform()->SetLocalPosition({0.f, 0.f, 0.f});
    eng::GameObject* frontAnchor = eng::GameObject::Create("FrontWheelAnchor", stand->transform());
    // These wheel places hold only until FitStandTo moves the anchors for the car actually shown.
    frontAnchor->transform()->SetLocalPosition(eng::ToVec3(chassis.frontWheel.position));
    eng::GameObject* backAnchor = eng::GameObject::Create("BackWheelAnchor", stand->transform());
    backAnchor->transform()->SetLocalPosition(eng::ToVec3(chassis.backWheel.position));

    // The camera: a little above the car, looking slightly down at it.
    eng::GameObject* cameraGo = eng::GameObject::Create("CarPreviewCamera");
    // From 6.2 back and 1.55 up, a pitch of 9 degrees drops the view line by about 0.98 on its way
    // to the stand, so it passes about 0.57 above the stand's origin.
    cameraGo->transform()->SetPosition({0.f, CarPreview::kStandY + 1.55f, -6.2f});
    cameraGo->transform()->SetLocalEulerAngles({9.f, 0.f, 0.f});
    // The pose above was given in world coordinates, so the parenting keeps the world pose.
    cameraGo->transform()->SetParent(stand->transform(), true);
    // Keep the camera still while the stand turns: it hangs from the stand's
    // root object, the turning happens on a child.
    eng::GameObject* turn = eng::GameObject::Create("CarPreviewTurn", stand->transform());
    // The turning object sits at the stand's origin without rotation, so keeping the local
    // positions leaves the anchors where they were.
    for (eng::GameObject* anchor : {carAnchor, frontAnchor, backAnchor})
        anchor->transform()->SetParent(turn->transform(), false);
    eng::Camera* camera = cameraGo->AddComponent<eng::Camera>();
    camera->fieldOfView = 30.f;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 40.f;
    camera->depth = 5.f;
    // One bit for each layer: layer 3, for instance, would give the mask 8.
    camera->cullingMask = 1u << CarPreview::kPreviewLayer;
    camera->clearFlags = eng::CameraClearFlags::SolidColor;
    // Covers only what exists now; models added later get the layer in CarPreview::Instantiate.
    stand->SetLayerRecursive(CarPreview::kPreviewLayer);
    // Nothing draws until a page shows the preview and the frame is placed.
    camera->SetEnabled(false);
    // ShowPreview activates the stand. The camera is enabled separately by LateUpdate, once the
    // frame is at least half opaque and has a size on screen.
    stand->SetActive(false);

    CarPreview* preview = root->AddComponent<CarPreview>();
    CarPreview::Parts parts;
    // Car, front, back: the order that SetUp and FitStandTo index by.
    parts.meshParents = {carAnchor->transform(), frontAnchor->transform(), backAnchor->transform()};
    parts.panelContainerParent = area;
    parts.carContainerRect = eng::EnsureRectTransform(*frame);
    parts.containerCanvasGroup = group;
    parts.backImg = back;
    parts.glowImg = glow;
    parts.camera = camera;
    // The turning child and not the stand itself. LateUpdate rotates it, while SetStandActive and
    // OnDestroy climb to its parent.
    parts.stand = turn->transform();
    preview->SetParts(parts);
    return preview;
}

CarStatGauge* BuildCarStatGauge(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                                eng::Vec2 size, eng::Vec2 position, const std::string& title) {
    using namespace look;
    eng::GameObject* root = Element(name, parent, anchor, size, position);
    const float titleWidth = 230.f;
    eng::GameObject* titleGo =
        Element(name + "Title", root->transform(), {0.f, 0.5f}, {titleWidth, size.y}, {0.f, 0.f});
    eng::Text* titleTxt = Label(titleGo, title, 44, kWhite, true, eng::TextAnchor::MiddleLeft);

    // The title takes 230 units and the track gets the rest, so a gauge 830 wide has a track of
    // 600. The width passed in must be more than 230.
    const float trackWidth = size.x - titleWidth;
    const float barHeight = size.y * 0.5f;
    eng::GameObject* track = Element(name + "Track", root->transform(), {1.f, 0.5f},
                                     {trackWidth, barHeight}, {0.f, 0.f});
    eng::Image* trackImg = track->AddComponent<eng::Image>();
    trackImg->color = kTrack;
    trackImg->raycastTarget = false;
    // The bars are sized in statistic units (a value of 1 fills the track):
    // their parent scales kUnitsPerValue units to the track's width.
    eng::GameObject* bars = Element(name + "Bars", track->transform(), {0.f, 0.5f},
                                    {CarStatGauge::kUnitsPerValue, barHeight}, {0.f, 0.f});
    // With a track of 600, a value of 0.5 is half of kUnitsPerValue wide before scaling and 300
    // after it, whatever kUnitsPerValue is.
    bars->transform()->SetLocalScale({trackWidth / CarStatGauge::kUnitsPerValue, 1.f, 1.f});
    auto bar = [&](const std::string& barName, eng::Color color) {
        // Starts with zero width; SetGaugeLvl and SetGaugePreviewLvl change the width alone.
        eng::GameObject* go =
            Element(barName, bars->transform(), {0.f, 0.5f}, {0.f, barHeight}, {0.f, 0.f});
        eng::Image* img = go->AddComponent<eng::Image>();
        img->color = color;
        img->raycastTarget = false;
        return go;
    };
    eng::GameObject* previewBar = bar(name + "Preview", kGo);
    eng::GameObject* currentBar = bar(name + "Current", kGold);
    // The two flash overlays hang from the track and not from the scaled bars object, so they are
    // sized in plain units and cover the full track.
    eng::GameObject* white = Element(name + "White", track->transform(), {0.5f, 0.5f},
                                     {trackWidth, barHeight}, {0.f, 0.f});
    eng::Image* whiteImg = white->AddComponent<eng::Image>();
    // Alpha 0 keeps the overlay unseen until ShowFx raises it; the gradient below starts the same
    // way.
    whiteImg->color = eng::Color(1.f, 1.f, 1.f, 0.f);
    whiteImg->raycastTarget = false;
    eng::GameObject* gradient = Element(name + "Gradient", track->transform(), {0.5f, 0.5f},
                                        {trackWidth, barHeight}, {0.f, 0.f});
    eng::Image* gradientImg = gradient->AddComponent<eng::Image>();
    gradientImg->color = eng::Color(1.f, 235.f / 255.f, 4.f / 255.f, 0.f);
    gradientImg->raycastTarget = false;
    // The burst plays at the track's right end, 20 units in from the edge, wherever the bar itself
    // ends.
    eng::GameObject* fx =
        Element(name + "Fx", track->transform(), {1.f, 0.5f}, {10.f, 10.f}, {-20.f, 0.f});
    UiBurst* burst = fx->AddComponent<UiBurst>();
    burst->sprite = IconSprite(Icon::Crown);

    CarStatGauge* gauge = root->AddComponent<CarStatGauge>();
    CarStatGauge::Parts parts;
    parts.titleTxt = titleTxt;
    parts.currentGaugeRect = eng::EnsureRectTransform(*currentBar);
    parts.previewGaugeRect = eng::EnsureRectTransform(*previewBar);
    parts.upgradeMovingGradientImg = gradientImg;
    parts.upgradeWhiteImg = whiteImg;
    parts.upgradeFx = fx;
    gauge->SetParts(parts);
    return gauge;
}

// --- car pages ---------------------------------------------------------------------------------

std::string CarPageTitle(const UnlockableContentScriptable& car, int level) {
    std::string upper = ShownItemName(car);
    // toupper is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII, hence the cast.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Levels count from 0 but are shown from 1: a car named Buggy at level 2 reads "BUGGY Lvl 3".
    return upper + " Lvl " + std::to_string(level + 1);
}

void ShowCarOnPage(const UnlockableContentPtr& car, int level, eng::Text* name,
                   const std::vector<eng::Handle<CarStatGauge>>& gauges, const CarStats* behind) {
    // Without a car the page keeps what it was showing.
    if (!car) return;
    if (name) name->text = CarPageTitle(*car, level);
    // Repeated calls for the same car, such as after an upgrade, keep the model already on the
    // stand.
    if (CarPreview* preview = CarPreview::Current()) preview->EquipUnlockableContent(car);
    const CarStats current = GetCarStat(car->carDatas, level);
    for (size_t i = 0; i < gauges.size(); ++i) {
        CarStatGauge* gauge = gauges[i].get();
        if (!gauge) continue;
        // Gauge i shows statistic i. A gauge beyond the end of the list drops to 0 and does not
        // keep the previous car's value.
        gauge->SetGaugeLvl(i < current.listStats.size() ? current.listStats[i] : 0.f);
        // Without `behind` the second bar is set to 0, which clears a comparison left from an
        // earlier call.
        gauge->SetGaugePreviewLvl(behind && i < behind->listStats.size() ? behind->listStats[i]
                                                                         : 0.f);
    }
}

// Each part is first put at its hidden place and then moved in, so the slide runs its full length
// wherever the part was. Parts that are not set are skipped.
void CarPageSlides::SlideIn(eng::Component* link) {
    if (eng::RectTransform* rect = bottom.get()) {
        bottomTween.Kill();
        rect->SetAnchoredPositionY(kBottomHiddenY);
        bottomTween = eng::UiTween::AnchorPosY(rect, kBottomShownY, 0.5f)
                          .SetEase(eng::Ease::OutQuad)
                          .SetLink(link);
    }
    if (eng::RectTransform* rect = stats.get()) {
        statsTween.Kill();
        rect->SetAnchoredPositionY(kStatsHiddenY);
        statsTween = eng::UiTween::AnchorPosY(rect, kStatsShownY, 0.7f)
                         .SetEase(eng::Ease::OutQuad)
                         .SetLink(link);
    }
    if (eng::RectTransform* rect = back.get()) {
        backTween.Kill();
        // The hidden place is the shown one mirrored: a button shown at x 80 starts at -80.
        rect->SetAnchoredPositionX(-backShown.x);
        backTween = eng::UiTween::AnchorPosX(rect, backShown.x, 0.3f)
                        .SetEase(eng::Ease::OutQuad)
                        .SetLink(link);
    }
}

// The parts leave from where they are now, so a page closed in the middle of its slide-in turns
// back without a jump.
void CarPageSlides::SlideOut(eng::Component* link, std::function<void()> done) {
    if (eng::RectTransform* rect = bottom.get()) {
        bottomTween.Kill();
        bottomTween = eng::UiTween::AnchorPosY(rect, kBottomHiddenY, 0.5f)
                          .SetEase(eng::Ease::OutQuad)
                          .SetLink(link);
    }
    if (eng::RectTransform* rect = back.get()) {
        backTween.Kill();
        backTween = eng::UiTween::AnchorPosX(rect, -backShown.x, 0.3f)
                        .SetEase(eng::Ease::OutQuad)
                        .SetLink(link);
    }
    // `done` hangs on this slide because it is the longest, at 0.7 s against 0.5 and 0.3, so the
    // other parts are out by then. Without a stats part `done` runs at once, before the others
    // have finished.
    if (eng::RectTransform* rect = stats.get()) {
        statsTween.Kill();
        statsTween = eng::UiTween::AnchorPosY(rect, kStatsHiddenY, 0.7f)
                         .SetEase(eng::Ease::OutQuad)
                         .SetLink(link)
                         .OnComplete(std::move(done));
    } else if (done) {
        done();
    }
}

void CarPageSlides::Kill() {
    bottomTween.Kill();
    statsTween.Kill();
    backTween.Kill();
}

}  // namespace game
