#pragma once
// The currency bar: the player's coins and gems in a strip at the top of the
// main scene. Screens show and hide it through the UI manager; it slides in
// and out. Whenever a balance changes it counts the figure from the old to
// the new amount (1.75 s, 0.5 s for a single gem, 1 s when spending), pulses
// the icon and the figure and bursts for a gain. It keeps counting while
// hidden. The options bar (OptionsTopCanvas) only slides.

#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/widgets/text.h"
#include "ui/framework/top_canvas.h"
#include "ui/presentation.h"
#include "ui/ui_burst.h"

namespace game {

class MoneyTopCanvas final : public AUITopCanvas {
  public:
    static constexpr float kCountDuration = 1.75f;
    static constexpr float kSingleGemDuration = 0.5f;
    static constexpr float kSpendDuration = 1.f;
    static constexpr float kIdle = 99.f;

    struct Parts {
        eng::Text* coinText = nullptr;
        eng::Text* hardText = nullptr;
        RectTransformPositionsLerp* posLerp = nullptr;
        RectTransformPositionsLerp* starPosLerp = nullptr;
        AutoScaleLoop* iconAutoScaleLoop = nullptr;
        AutoScaleLoop* textAutoScaleLoop = nullptr;
        UiBurst* coinParticleSystem = nullptr;
        AutoScaleLoop* hardIconScaleLoop = nullptr;
        AutoScaleLoop* hardTextScaleLoop = nullptr;
        UiBurst* hardParticleSystem = nullptr;
        ShakeRectTfm* coinShakeTfm = nullptr;
        ShakeRectTfm* gemShakeTfm = nullptr;
    };
    void SetParts(const Parts& parts);

    bool Visible() const override { return m_visible; }
    void SetVisible(bool value) override;
    bool StarVisible() const { return m_starVisible; }
    void SetStarVisible(bool value);

    void InstantUpdateCoinDisplay();
    void UpdateCoinsDisplay(uint64_t oldCoin, uint64_t currentCoin);
    void UpdateHardDisplay(uint64_t oldHard, uint64_t currentHard);
    void ShakeCoinDisplay();
    void ShakeGemDisplay();

    // What the bar shows and counts (tests, the UI driver).
    const std::string& coinFigure() const;
    const std::string& hardFigure() const;
    float timer() const { return m_timer; }
    float coinT() const { return m_coinT; }
    float hardT() const { return m_hardT; }
    float currentCoin() const { return m_currentCoin; }
    float currentHard() const { return m_currentHard; }

    void Start() override;
    void OnDestroy() override;

  private:
    eng::Sequence CoinCount();
    eng::Sequence HardCount();

    eng::Handle<eng::Text> m_coinText;
    eng::Handle<eng::Text> m_hardText;
    eng::Handle<RectTransformPositionsLerp> m_posLerp;
    eng::Handle<RectTransformPositionsLerp> m_starPosLerp;
    eng::Handle<AutoScaleLoop> m_IconAutoScaleLoop;
    eng::Handle<AutoScaleLoop> m_TextAutoScaleLoop;
    eng::Handle<UiBurst> m_coinParticleSystem;
    eng::Handle<AutoScaleLoop> m_hardIconScaleLoop;
    eng::Handle<AutoScaleLoop> m_hardTextScaleLoop;
    eng::Handle<UiBurst> m_hardParticleSystem;
    eng::Handle<ShakeRectTfm> m_coinShakeTfm;
    eng::Handle<ShakeRectTfm> m_gemShakeTfm;
    float m_startCoin = 0.f, m_incCoin = 0.f, m_currentCoin = 0.f;
    float m_startHard = 0.f, m_incHard = 0.f, m_currentHard = 0.f;
    float m_timer = kCountDuration;
    float m_coinT = kIdle;
    float m_hardT = kIdle;
    bool m_starVisible = false;
    eng::ScopedConnection m_coinsChange;
    eng::ScopedConnection m_hardChange;
};

class OptionsTopCanvas final : public AUITopCanvas {
  public:
    void SetPosLerp(RectTransformPositionsLerp* lerp) { m_posLerp = lerp; }
    bool Visible() const override { return m_visible; }
    void SetVisible(bool value) override;

  private:
    eng::Handle<RectTransformPositionsLerp> m_posLerp;
};

/// The currency bar and the options bar of the main scene, under `parent`.
MoneyTopCanvas* BuildMoneyTopCanvas(eng::Transform* parent);
OptionsTopCanvas* BuildOptionsTopCanvas(eng::Transform* parent);

}  // namespace game
