/*
 * Builds two screen-space car labels and keeps each one above its car. The template builders at
 * the end create the widgets and hand them to the component through SetParts; Init then picks a
 * car and fills in name and flag, and LateUpdate moves the label to the car's projected position
 * in each frame. Both labels share the flag lookup, the projection helper and one generated round
 * sprite. Parts, target and camera are held as handles and tested before use, so a missing widget
 * or camera skips that step only.
 */
#include "opponents/fake_id.h"

#include <cmath>

#include "app/game_assets.h"
#include "app/game_datas.h"
#include "app/ui_text.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "level/play_content.h"
#include "opponents/flag_pictures.h"
#include "opponents/nickname_generator.h"
#include "vehicle/car_controller.h"

namespace game {

namespace {

/// A white disc with soft edges: a round badge, or a pill when sliced.
eng::SpriteRef RoundSprite() {
    // Built on the first call and then shared by every pill and badge; the colour comes from the
    // image's tint, so the pixels stay white.
    static const eng::SpriteRef sprite = [] {
        constexpr int kSize = 64;
        std::vector<uint8_t> rgba(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - kSize / 2.f;
                const float dy = static_cast<float>(y) + 0.5f - kSize / 2.f;
                // Distance from the pixel's centre inwards to the rim, clamped to 0..1 as alpha,
                // which gives a rim about one pixel soft. Pixel (0, 32) has dx -31.5 and dy 0.5,
                // so edge is about 0.496 and alpha 126; a corner pixel is negative and becomes 0.
                const float edge = kSize / 2.f - std::sqrt(dx * dx + dy * dy);
                uint8_t* px = &rgba[static_cast<size_t>((y * kSize + x) * 4)];
                px[0] = px[1] = px[2] = 255;
                px[3] = static_cast<uint8_t>(std::lround(eng::Clamp01(edge) * 255.f));
            }
        // Borders of 31 on a 64-pixel disc leave a 2-pixel middle to stretch, so a sliced image
        // keeps its round ends at any width.
        return eng::Sprite::Create(eng::Texture::Create(kSize, kSize, rgba.data()),
                                   {0.f, 0.f, 1.f, 1.f}, eng::Vec4(31.f), "Round");
    }();
    return sprite;
}

eng::GameObject* Widget(eng::GameObject& parent, const char* name, eng::Vec2 size, eng::Vec2 at) {
    eng::GameObject* go = eng::GameObject::Create(name, parent.transform());
    eng::EnsureRectTransform(*go)->SetCentered(size, at);
    return go;
}

eng::Image* Pill(eng::GameObject& go, eng::Color color) {
    eng::Image* image = go.AddComponent<eng::Image>();
    image->sprite = RoundSprite();
    image->type = eng::Image::Type::Sliced;
    image->color = color;
    image->raycastTarget = false;
    return image;
}

// Text runs past its box instead of wrapping unless the caller changes the overflow mode, as the
// nickname does.
eng::Text* Label(eng::GameObject& go, int size, eng::TextAnchor alignment, eng::Color color) {
    eng::Text* text = go.AddComponent<eng::Text>();
    text->fontSize = size;
    text->alignment = alignment;
    text->color = color;
    text->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    text->raycastTarget = false;
    return text;
}

eng::Camera* MainCamera() {
    return eng::Camera::main();
}

// One nation index can address two lists: the selection list or the full nation list. Each is
// checked against its own size, and a negative or too large index gives no sprite.
eng::SpriteRef NationFlag(const GameAssets& assets, int nation, bool selectPicture) {
    if (nation < 0) return nullptr;
    const auto index = static_cast<size_t>(nation);
    if (selectPicture)
        return index < assets.listNationToSelectSprites.size()
                   ? FlagPictures::Find(assets.listNationToSelectSprites[index].name)
                   : nullptr;
    return index < assets.listNationInfos.size()
               ? FlagPictures::Find(assets.listNationInfos[index].flagSprite.name)
               : nullptr;
}

}  // namespace

// The offset is added after projection, so it is in screen pixels and does not change with the
// camera's zoom.
eng::Vec3 LabelScreenPosition(const eng::Camera& camera, eng::Vec3 world, eng::Vec2 offset) {
    const eng::Vec3 screen = camera.WorldToScreenPoint(world);
    return {screen.x + offset.x, screen.y + offset.y, 0.f};
}

// Bytes of multi-byte UTF-8 characters lie outside a..z, so names in other scripts pass through
// intact.
std::string ToUpperInvariant(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// --- FakeId -------------------------------------------------------------------------------

void FakeId::SetParts(const Parts& parts) {
    m_nickname = parts.nickname;
    m_originFlag = parts.originFlag;
    m_rankText = parts.rankText;
    m_rankImage = parts.rankImage;
}

void FakeId::Awake() {
    m_mainCamera = MainCamera();
}

void FakeId::Init(CarController& car) {
    const PlayContent content = CurrentPlayContent();
    eng::Text* name = m_nickname.get();
    eng::Image* flag = m_originFlag.get();
    if (car.IsOpponent()) {
        const int nations =
            content.assets ? static_cast<int>(content.assets->listNationInfos.size()) : 0;
        // -1 stands for no nation, when the assets are absent or the list is empty; the flag
        // lookup turns it into no sprite.
        const int origin = nations > 0 ? eng::Random::Range(0, nations) : -1;
        m_nation = origin;
        if (flag && content.assets) flag->sprite = NationFlag(*content.assets, origin, true);
        if (name) name->text = ToUpperInvariant(NicknameGenerator::GetRandomNickname());
        // The car gets the same index as the label, so both go by one draw.
        car.InitOpponentFlag(origin);
    } else {
        // Absent player data and a player without a chosen nation both give -1 and end at the
        // default nation.
        int nation = content.datas ? content.datas->selectedNationIndex() : -1;
        if (nation == -1) nation = kDefaultPlayerNation;
        m_nation = nation;
        if (flag && content.assets) flag->sprite = NationFlag(*content.assets, nation, false);
        if (name && content.datas) name->text = ShownPlayerName(content.datas->playerName());
    }
    m_target = &car;
    // Lets LateUpdate tell a label that never had a car, which waits, from one whose car was
    // destroyed, which goes too.
    m_hasTarget = true;
    // Places the label at once instead of leaving it at its template position until the next late
    // update.
    LateUpdate();
}

std::string FakeId::shownName() const {
    const eng::Text* name = m_nickname.get();
    return name ? name->text : std::string();
}

// The text is rewritten on every call, but the badge bounces only on a change. The rank starts at
// 0, so calls with 3, 3, 2 bounce on the first and the last.
void FakeId::UpdateRank(int rank) {
    const int previous = m_rank;
    m_rank = rank;
    if (eng::Text* text = m_rankText.get()) text->text = "#" + std::to_string(rank);
    if (rank == previous) return;
    // The template's curve is 1 at 0.45 and 0 at both ends, so the badge peaks at 1.3 after about
    // 0.135 of its 0.3 seconds.
    if (eng::Image* badge = m_rankImage.get())
        eng::Tween::Scale(badge->transform(), kBounceScale, kBounceSeconds)
            .SetEase(m_bounceCurve)
            .SetLink(badge->gameObject());
}

void FakeId::LateUpdate() {
    CarController* car = m_target.get();
    if (!car) {
        // The car was destroyed: its label goes with it.
        if (m_hasTarget) eng::Destroy(gameObject());
        return;
    }
    // Looks the camera up again when the cached one is gone; with none at all the label keeps its
    // last position.
    if (!m_mainCamera) m_mainCamera = MainCamera();
    if (const eng::Camera* camera = m_mainCamera.get())
        transform()->SetPosition(
            LabelScreenPosition(*camera, car->transform()->position(), m_offset));
}

// --- PlayerNameplate -----------------------------------------------------------------------

void PlayerNameplate::SetParts(const Parts& parts) {
    m_nameText = parts.nameText;
    m_rankText = parts.rankText;
    m_flagImg = parts.flagImg;
}

void PlayerNameplate::Init(CarController& car) {
    m_target = &car;
    Follow();
    SetupPlayerNameplateInfos();
    nameplateInit = true;
}

// Can be called again to refresh the plate after the player data changes; without data or assets
// the widgets keep what they show.
void PlayerNameplate::SetupPlayerNameplateInfos() {
    const PlayContent content = CurrentPlayContent();
    if (!content.datas || !content.assets) return;
    if (eng::Text* name = m_nameText.get())
        name->text = ShownPlayerName(content.datas->playerName());
    if (eng::Text* points = m_rankText.get())
        points->text =
            UiText("nameplate.points", kPointsLabel) + std::to_string(content.datas->playerRank());
    if (eng::Image* flag = m_flagImg.get()) {
        // A chosen nation is looked up in the selection list, the default one in the full nation
        // list.
        const int nation = content.datas->selectedNationIndex();
        flag->sprite = nation == -1
                           ? NationFlag(*content.assets, FakeId::kDefaultPlayerNation, false)
                           : NationFlag(*content.assets, nation, true);
    }
}

void PlayerNameplate::Follow() {
    const CarController* car = m_target.get();
    const eng::Camera* camera = MainCamera();
    if (car && camera)
        transform()->SetPosition(
            LabelScreenPosition(*camera, car->transform()->position(), m_offset));
}

void PlayerNameplate::LateUpdate() {
    // Unlike FakeId, the plate stays when its car is gone: it only stops following until Init
    // gives it another car.
    if (!m_target) {
        nameplateInit = false;
        return;
    }
    if (nameplateInit) Follow();
}

// --- templates -------------------------------------------------------------------------------

void RegisterFakeIdTemplate(const std::string& name) {
    eng::TemplateLibrary::Register(name, [](eng::GameObject& root) {
        eng::EnsureRectTransform(root)->SetCentered({330.f, 64.f});
        Pill(root, eng::Color(0.06f, 0.08f, 0.12f, 0.55f));

        eng::GameObject* flagObject = Widget(root, "Flag", {54.f, 36.f}, {-125.f, 0.f});
        eng::Image* flag = flagObject->AddComponent<eng::Image>();
        flag->raycastTarget = false;

        eng::GameObject* nameObject = Widget(root, "Nickname", {190.f, 56.f}, {-2.f, 0.f});
        eng::Text* nickname =
            Label(*nameObject, 28, eng::TextAnchor::MiddleLeft, eng::Color::White());
        nickname->fontStyle = eng::FontStyle::Bold;
        // Best fit shrinks a long nickname from 28 down to 16; Wrap, set below in place of Label's
        // Overflow, makes the box width a limit.
        nickname->resizeTextForBestFit = true;
        nickname->resizeTextMinSize = 16;
        nickname->resizeTextMaxSize = 28;
        nickname->horizontalOverflow = eng::HorizontalWrapMode::Wrap;

        // The root reaches 165 to the right and the badge 140 + 35 = 175, so the badge sticks out
        // by 10.
        eng::GameObject* badgeObject = Widget(root, "RankBadge", {70.f, 70.f}, {140.f, 0.f});
        eng::Image* badge = Pill(*badgeObject, eng::Color::FromHex(0xFFB51E));
        badge->type = eng::Image::Type::Simple;
        // A child of the badge, so the number scales with it during the bounce.
        eng::GameObject* rankObject = Widget(*badgeObject, "Rank", {70.f, 60.f}, {0.f, 0.f});
        eng::Text* rank =
            Label(*rankObject, 30, eng::TextAnchor::MiddleCenter, eng::Color::FromHex(0x3A2000));
        rank->fontStyle = eng::FontStyle::Bold;

        FakeId* id = root.AddComponent<FakeId>();
        // The order must match the fields of Parts: swapping the two texts or the two images would
        // still compile.
        id->SetParts({nickname, flag, rank, badge});
        // Grows to the full bounce half-way and settles back at rest.
        id->m_bounceCurve =
            eng::Curve({{0.f, 0.f, 0.f, 4.f}, {0.45f, 1.f, 0.f, 0.f}, {1.f, 0.f, -2.f, 0.f}});
    });
}

void RegisterPlayerNameplateTemplate(const std::string& name) {
    eng::TemplateLibrary::Register(name, [](eng::GameObject& root) {
        eng::EnsureRectTransform(root)->SetCentered({340.f, 96.f});
        Pill(root, eng::Color(0.06f, 0.08f, 0.12f, 0.6f));
        eng::GameObject* flagObject = Widget(root, "Flag", {66.f, 44.f}, {-122.f, 0.f});
        eng::Image* flag = flagObject->AddComponent<eng::Image>();
        flag->raycastTarget = false;
        eng::GameObject* nameObject = Widget(root, "Name", {210.f, 44.f}, {18.f, 16.f});
        eng::Text* nameText =
            Label(*nameObject, 32, eng::TextAnchor::MiddleLeft, eng::Color::White());
        nameText->fontStyle = eng::FontStyle::Bold;
        eng::GameObject* pointsObject = Widget(root, "Points", {210.f, 36.f}, {18.f, -20.f});
        eng::Text* points =
            Label(*pointsObject, 26, eng::TextAnchor::MiddleLeft, eng::Color::FromHex(0xFFD45A));
        // The points text fills the rankText field, which SetupPlayerNameplateInfos writes the
        // points into.
        root.AddComponent<PlayerNameplate>()->SetParts({nameText, points, flag});
    });
}

}  // namespace game
