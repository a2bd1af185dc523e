/*
 * Builds the objects that stand on a track, and its celebrations, from generated meshes, trigger
 * colliders, widgets and particle systems. The checkpoint, diamond and finish builders add a
 * gameplay component and store the parts they create in its fields, which is how the component
 * reaches them. Four builders go to the template library under fixed names, while the finish line
 * is built by a direct call and creates its own root. One-shot bursts stay silent until something
 * plays them.
 */
#include "level/track_objects.h"

#include "app/ui_text.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/particle_system.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "level/checkpoint.h"
#include "level/diamond.h"
#include "level/end_level_trigger.h"
#include "level/internal/mesh_objects.h"
#include "level/level_tags.h"

namespace game {
namespace {

using eng::MeshBuilder;
using internal::FlatColor;
using internal::MeshChild;

const eng::Color kGateWhite = eng::Color::FromHex(0xF4F1EA);
const eng::Color kGateRed = eng::Color::FromHex(0xE8423B);
const eng::Color kFlagYellow = eng::Color::FromHex(0xFFC83D);
const eng::Color kGemCyan = eng::Color::FromHex(0x35E0F0);
const eng::Color kGemDeep = eng::Color::FromHex(0x1497C9);
const eng::Color kGold = eng::Color::FromHex(0xFFC83D);

/// A one-shot burst of coloured bits, played by whoever owns it.
eng::ParticleSystem* Burst(eng::GameObject& parent, const std::string& name, eng::Vec3 local,
                           eng::Color color, int count, float speed) {
    eng::GameObject* go = eng::GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(local);
    go->transform()->SetLocalEulerAngles(
        {-90.f, 0.f, 0.f});  // emit upwards (+z of the cone turned to +y)
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    // Nothing comes out until Play is called, and one Play gives one burst, since looping is off
    // and the steady rate below is zero.
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = 1.f;
    ps->startLifetime = {0.6f, 1.2f};
    ps->startSpeed = {speed * 0.5f, speed};
    ps->startSize = {0.12f, 0.25f};
    ps->startColor = color;
    ps->gravityModifier = 0.6f;
    ps->rateOverTime = 0.f;
    ps->bursts = {eng::ParticleBurst{0.f, count, 1, 0.01f}};
    ps->shape = eng::ParticleShape::Cone;
    ps->shapeAngle = 35.f;
    ps->shapeRadius = 0.2f;
    // World space leaves bits already in the air where they are when the parent moves.
    ps->simulationSpace = eng::ParticleSimulationSpace::World;
    ps->maxParticles = count;
    return ps;
}

void TriggerBox(eng::GameObject& go, eng::Vec2 size, eng::Vec2 offset) {
    go.SetLayer(kTrackTriggerLayer);
    auto* box = go.AddComponent<eng::BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(offset);
    box->SetIsTrigger(true);
}

void BuildCheckpoint(eng::GameObject& root) {
    auto* checkpoint = root.AddComponent<Checkpoint>();
    // The box is moved up by half its height so that it starts at the root: y 0 to 12, x -0.75 to
    // 0.75. The height catches a car that jumps through the gate.
    TriggerBox(root, {1.5f, 12.f}, {0.f, 6.f});
    eng::GameObject* anchor = eng::GameObject::Create("VehicleTFM", root.transform());
    anchor->transform()->SetLocalPosition({0.f, 3.f, 0.f});
    checkpoint->vehicleTFM = anchor->transform();

    const float postHeight = 4.6f;
    auto white = FlatColor("Checkpoint White", kGateWhite);
    auto red = FlatColor("Checkpoint Red", kGateRed);
    auto yellow = FlatColor("Checkpoint Flag", kFlagYellow);
    // The side is also the index into m_listAnim and m_listPS, so a flag and its confetti stay a
    // pair.
    for (int side = 0; side < 2; ++side) {
        const float z = side == 0 ? -2.3f : 2.3f;
        MeshChild(root, "Post", MeshBuilder::Box({0.22f, postHeight, 0.22f}),
                  side == 0 ? white : red, {0.f, postHeight * 0.5f, z});
        eng::GameObject* flag =
            eng::GameObject::Create(side == 0 ? "FlagLeft" : "FlagRight", root.transform());
        // The flag's origin is the top of the post and the cloth hangs beside it as a child, its
        // near edge at 0.6 - 0.55 = 0.05. Turning the flag object therefore swings the cloth
        // around the post.
        flag->transform()->SetLocalPosition({0.f, postHeight, z});
        MeshChild(*flag, "Cloth", MeshBuilder::Box({1.1f, 0.7f, 0.05f}), yellow,
                  {0.6f, -0.4f, 0.f});
        checkpoint->m_listAnim[static_cast<size_t>(side)] = flag->transform();
        checkpoint->m_listPS[static_cast<size_t>(side)] =
            Burst(root, "Confetti", {0.f, postHeight + 0.2f, z}, side == 0 ? kFlagYellow : kGateRed,
                  40, 6.f);
    }
    MeshChild(root, "Banner", MeshBuilder::Box({0.3f, 0.45f, 4.8f}), red,
              {0.f, postHeight - 0.2f, 0.f});
}

void BuildDiamond(eng::GameObject& root) {
    auto* diamond = root.AddComponent<Diamond>();
    root.SetLayer(kTrackTriggerLayer);
    auto* trigger = root.AddComponent<eng::CircleCollider2D>();
    trigger->SetRadius(0.75f);
    trigger->SetIsTrigger(true);

    eng::GameObject* gem = eng::GameObject::Create("Gem", root.transform());
    MeshChild(*gem, "Crown", MeshBuilder::Cone(0.42f, 0.3f, 6, "GemCrown"),
              FlatColor("Diamond", kGemCyan), {0.f, 0.f, 0.f});
    // The lower cone has the crown's radius and six sides and is turned over by 180 degrees about
    // x, so the two halves read as one stone.
    MeshChild(*gem, "Pavilion", MeshBuilder::Cone(0.42f, 0.6f, 6, "GemPavilion"),
              FlatColor("Diamond Deep", kGemDeep), {0.f, 0.f, 0.f}, {180.f, 0.f, 0.f});
    diamond->m_diamondTFM = gem;

    auto satellite = MeshBuilder::Sphere(0.1f, 6, 4, "Satellite");
    auto white = FlatColor("Diamond Satellite", kGateWhite);
    diamond->m_diamondChildLeft =
        MeshChild(root, "SatelliteLeft", satellite, white, {-0.75f, 0.f, 0.f});
    diamond->m_diamondChildRight =
        MeshChild(root, "SatelliteRight", satellite, white, {0.75f, 0.f, 0.f});

    eng::GameObject* special = eng::GameObject::Create("SpecialHalo", root.transform());
    for (int i = 0; i < 6; ++i) {
        // Six sparks at 60 degree steps on a circle of radius 0.95, outside the satellites at
        // 0.75. Spark 1 sits at about (0.48, 0.82).
        const float a = static_cast<float>(i) * 60.f * eng::kDeg2Rad;
        MeshChild(*special, "Spark", MeshBuilder::Box(eng::Vec3(0.14f), "Spark"),
                  FlatColor("Diamond Gold", kGold), {std::cos(a) * 0.95f, std::sin(a) * 0.95f, 0.f},
                  {0.f, 0.f, 45.f});
    }
    diamond->m_specialLevelSpecificGO = special;

    eng::GameObject* sparkleObject = eng::GameObject::Create("Sparkle", root.transform());
    auto* sparkle = sparkleObject->AddComponent<eng::ParticleSystem>();
    sparkle->looping = true;
    sparkle->startLifetime = {0.4f, 0.8f};
    sparkle->startSpeed = {0.2f, 0.5f};
    sparkle->startSize = {0.06f, 0.14f};
    sparkle->startColor = eng::Color(0.85f, 1.f, 1.f, 0.9f);
    // Six bits a second living at most 0.8 s leave about five alive, well under the cap of 12.
    sparkle->rateOverTime = 6.f;
    sparkle->shape = eng::ParticleShape::Sphere;
    sparkle->shapeRadius = 0.5f;
    sparkle->maxParticles = 12;
    diamond->m_basePS = sparkle;
    diamond->m_collectPS = Burst(root, "Collect", {0.f, 0.f, 0.f}, kGemCyan, 25, 4.f);
}

void BuildCheckpointText(eng::GameObject& root) {
    eng::RectTransform* rect = root.AddComponent<eng::RectTransform>();
    // Both anchors are the same point, so the size delta is the banner's real size, 900 by 200.
    rect->SetAnchors({0.5f, 0.75f}, {0.5f, 0.75f});
    rect->SetSizeDelta({900.f, 200.f});
    rect->SetAnchoredPosition({0.f, 0.f});
    root.AddComponent<eng::AlphaGroup>()->blocksRaycasts = false;
    eng::GameObject* label = eng::GameObject::Create("Text", root.transform());
    eng::RectTransform* labelRect = label->AddComponent<eng::RectTransform>();
    // Anchors at opposite corners with a zero size delta make the label fill the banner and follow
    // its size.
    labelRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    labelRect->SetSizeDelta({0.f, 0.f});
    auto* text = label->AddComponent<eng::Text>();
    text->text = UiText("hud.checkpoint", kCheckpointBannerText);
    text->fontSize = 110;
    text->alignment = eng::TextAnchor::MiddleCenter;
    text->color = kFlagYellow;
    text->raycastTarget = false;
}

void BuildWinEffect(eng::GameObject& root) {
    // Under the main camera: confetti falling in front of the view.
    root.transform()->SetLocalPosition({0.f, 7.f, 14.f});
    // One colour for each system made below; the loop count must match this array.
    const eng::Color colors[] = {kFlagYellow, kGateRed, kGemCyan, eng::Color::FromHex(0x7CD35B)};
    for (int i = 0; i < 4; ++i) {
        eng::GameObject* go = eng::GameObject::Create("Confetti", root.transform());
        go->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});  // the box emits along −y
        auto* ps = go->AddComponent<eng::ParticleSystem>();
        ps->looping = false;
        ps->duration = 2.5f;
        ps->startLifetime = {2.f, 3.f};
        ps->startSpeed = {0.5f, 2.f};
        ps->startSize = {0.12f, 0.22f};
        ps->startColor = colors[i];
        ps->gravityModifier = 0.15f;
        ps->rateOverTime = 0.f;
        // Each colour starts 0.05 s after the one before, from 0 to 0.15 s. Three cycles of 30
        // bits make the 90 that maxParticles allows.
        ps->bursts = {eng::ParticleBurst{0.05f * static_cast<float>(i), 30, 3, 0.4f}};
        ps->shape = eng::ParticleShape::Box;
        ps->shapeBoxSize = {16.f, 6.f, 0.2f};
        // Local space carries the confetti along with the camera, so it stays in view while the
        // camera moves.
        ps->simulationSpace = eng::ParticleSimulationSpace::Local;
        ps->maxParticles = 90;
    }
}

}  // namespace

void RegisterTrackObjectTemplates() {
    eng::TemplateLibrary::Register(kCheckpointTemplate, BuildCheckpoint);
    eng::TemplateLibrary::Register(kDiamondTemplate, BuildDiamond);
    eng::TemplateLibrary::Register(kCheckpointTextTemplate, BuildCheckpointText);
    eng::TemplateLibrary::Register(kWinEffectTemplate, BuildWinEffect);
}

EndLevelTrigger* BuildFinishLine(eng::GameObject& parent, const std::string& name) {
    eng::GameObject* root = eng::GameObject::Create(name, parent.transform());
    auto* finish = root->AddComponent<EndLevelTrigger>();
    // The box runs from y -6 to 34 (centre 14, half height 20), so a car flying high over the line
    // or dipping below the road still touches it.
    TriggerBox(*root, {1.f, 40.f}, {0.f, 14.f});
    const float height = 6.f;
    auto white = FlatColor("Finish White", kGateWhite);
    auto black = FlatColor("Finish Black", eng::Color::FromHex(0x26262B));
    for (float z : {-2.6f, 2.6f})
        MeshChild(*root, "Post", MeshBuilder::Box({0.3f, height, 0.3f}), white,
                  {0.f, height * 0.5f, z});
    // A checkered banner across the top.
    for (int i = 0; i < 8; ++i) {
        for (int row = 0; row < 2; ++row) {
            // Neighbouring squares differ by one in i + row, so the colours alternate in both
            // directions.
            const bool dark = (i + row) % 2 == 0;
            // Eight squares 0.65 wide, with centres from -2.28 to 2.27, cover z -2.6 to 2.6, the
            // distance between the posts. The second row lies one square's height lower.
            MeshChild(*root, "Check", MeshBuilder::Box({0.32f, 0.35f, 0.65f}), dark ? black : white,
                      {0.f, height - 0.2f - 0.35f * static_cast<float>(row),
                       -2.28f + 0.65f * static_cast<float>(i)});
        }
    }
    finish->m_listPS.emplace_back(
        Burst(*root, "Celebration", {0.f, height, -2.6f}, kFlagYellow, 60, 9.f));
    finish->m_listPS.emplace_back(
        Burst(*root, "Celebration", {0.f, height, 2.6f}, kGateRed, 60, 9.f));
    return finish;
}

}  // namespace game
