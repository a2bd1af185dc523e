// Real frames of a race through SDL's offscreen video driver and Mesa: once
// the smart bot has the opponents in view, the picture shows each of them,
// the labels over them and the leader's crown. Each is found by drawing the
// same frame again without it and comparing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/authored_content.h"
#include "engine/core/time.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "opponents/opponents.h"
#include "play_session.h"

namespace {

class RaceWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureContent();
        m_saved = game::Authored().config.game.cohortFakeMulti;
        game::Authored().config.game.cohortFakeMulti = 1;
    }
    void TearDown() override { game::Authored().config.game.cohortFakeMulti = m_saved; }

    eng::Bitmap Capture(test::PlaySession& session, const std::string& name) {
        return test::CaptureFrame(session, name);
    }
    static bool OnScreen(const eng::Bitmap& shot, eng::Vec2 s) {
        return s.x >= 8.f && s.y >= 8.f && s.x < static_cast<float>(shot.width - 8) &&
               s.y < static_cast<float>(shot.height - 8);
    }
    static eng::Color Pixel(const eng::Bitmap& shot, eng::Vec2 s) {
        const int x = std::clamp(static_cast<int>(s.x), 0, shot.width - 1);
        const int y = std::clamp(shot.height - 1 - static_cast<int>(s.y), 0, shot.height - 1);
        return shot.GetPixel(x, y);
    }
    static float Difference(eng::Color a, eng::Color b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    static eng::Vec2 Screen(eng::Vec3 world) {
        const eng::Vec3 s = eng::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static void ShowMeshes(game::CarController* car, bool show) {
        for (eng::MeshRenderer* r : car->GetComponentsInChildren<eng::MeshRenderer>(true))
            r->SetEnabled(show);
    }

  private:
    int32_t m_saved = 0;
};

TEST_F(RaceWindow, OpponentsTheirLabelsAndTheCrownAreDrawn) {
    test::PlaySession session({true, "smart", ""}, true);
    ASSERT_NE(eng::Renderer::TryGet(), nullptr)
        << "no renderer: the offscreen driver opened no window";
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel(20.0));
    ASSERT_TRUE(
        session.RunUntil([&] { return session.gm()->gameState == game::GameState::InGame; }, 1.0));
    game::Level* level = session.level();
    std::vector<game::CarController*> opponents;
    for (const auto& h : level->cars)
        if (h && h->IsOpponent()) opponents.push_back(h.get());
    ASSERT_EQ(opponents.size(), 3u);

    // Run until the bot has at least two opponents in the picture, labels too.
    const eng::Vec2 screen = eng::Vec2(eng::Screen::width(), eng::Screen::height());
    auto inView = [&] {
        int n = 0;
        for (game::CarController* o : opponents) {
            const eng::Vec2 s = Screen(o->transform()->position());
            const auto* label = o->fakeId.get();
            const eng::Vec3 l = label ? label->transform()->position() : eng::Vec3(-1.f);
            n += s.x > 40.f && s.x < screen.x - 40.f && s.y > 40.f && s.y < screen.y - 40.f &&
                 l.x > 60.f && l.x < screen.x - 60.f && l.y < screen.y - 30.f;
        }
        return n >= 2;
    };
    ASSERT_TRUE(session.RunUntil(inView, 30.0)) << "the opponents never came into view";
    session.Frames(2);
    eng::Time::SetTimeScale(0.f);  // hold the scene still for the comparison frames
    const eng::Bitmap shot = Capture(session, "race.png");

    // Without the opponents' meshes, then without the labels.
    for (game::CarController* o : opponents) ShowMeshes(o, false);
    const eng::Bitmap noCars = Capture(session, "race-without-opponents.png");
    for (game::CarController* o : opponents) ShowMeshes(o, true);
    eng::GameObject* labels = level->fakeIdContainer()->gameObject();
    labels->SetActive(false);
    const eng::Bitmap noLabels = Capture(session, "race-without-labels.png");
    labels->SetActive(true);

    int carsSeen = 0, labelsSeen = 0;
    for (game::CarController* o : opponents) {
        const eng::Vec2 body = Screen(o->transform()->position() + o->transform()->up() * 0.3f);
        if (OnScreen(shot, body)) {
            EXPECT_GT(Difference(Pixel(shot, body), Pixel(noCars, body)), 0.05f)
                << "no opponent drawn at " << body.x << ", " << body.y;
            ++carsSeen;
        }
        // The flag at the label's left end: a bright picture on the dark plate.
        const auto* id = dynamic_cast<game::FakeId*>(o->fakeId.get());
        ASSERT_NE(id, nullptr);
        const eng::Vec3 f = id->originFlag()->transform()->position();
        const eng::Vec2 flag{f.x, f.y};
        if (OnScreen(shot, flag)) {
            EXPECT_GT(Difference(Pixel(shot, flag), Pixel(noLabels, flag)), 0.1f)
                << "no label drawn at " << flag.x << ", " << flag.y;
            ++labelsSeen;
        }
    }
    EXPECT_GE(carsSeen, 2);
    EXPECT_GE(labelsSeen, 2);

    // The crown over the leader of the race order.
    game::CarController* leader = level->cars.back().get();
    ASSERT_TRUE(leader->crown()->activeSelf());
    const eng::Vec2 crown =
        Screen(leader->crown()->transform()->position() + leader->transform()->up() * 0.12f);
    ASSERT_TRUE(OnScreen(shot, crown)) << "the leader's crown is out of the picture";
    leader->crown()->SetActive(false);
    labels->SetActive(false);
    const eng::Bitmap noCrown = Capture(session, "race-without-crown.png");
    float most = 0.f;  // the crown is small: look around its middle
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const eng::Vec2 p = crown + eng::Vec2(dx, dy);
            most = std::max(most, Difference(Pixel(noLabels, p), Pixel(noCrown, p)));
        }
    EXPECT_GT(most, 0.1f) << "no crown drawn over the leader at " << crown.x << ", " << crown.y;
    eng::Time::SetTimeScale(1.f);
}

}  // namespace
