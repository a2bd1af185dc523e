/*
 * Drives the currency strip: two figures with their pulses, bursts and slides. Start writes both
 * figures and subscribes to the balance events; a change stores its start amount, difference and
 * elapsed time in members and starts a count sequence unless one is running. The sequence reads
 * those members again each frame, so a change in mid-count redirects it rather than adding a
 * second one. Parts that were not supplied are skipped.
 */
#include "ui/money_top_canvas.h"

#include "app/application_manager.h"
#include "engine/core/time.h"
#include "ui/math_helper.h"

namespace game {

namespace {
// Three digits in all. At least one stands before the point, so at most two decimals appear and
// kDec never cuts further.
constexpr int kSig = 3;
constexpr int kDec = 3;

uint64_t Soft() {
    const GameDatas* datas = ApplicationManager::datas();
    return datas ? datas->softCurrency() : 0;
}
uint64_t Hard() {
    const GameDatas* datas = ApplicationManager::datas();
    return datas ? datas->hardCurrency() : 0;
}
// Writes only a text that differs, as the counts call this each frame while the cut figure often
// stays the same.
void Show(eng::Handle<eng::Text>& label, std::string text) {
    if (eng::Text* t = label.get())
        if (t->text != text) t->text = std::move(text);
}
void Loop(eng::Handle<AutoScaleLoop>& loop, bool start) {
    if (AutoScaleLoop* l = loop.get()) start ? l->StartLoop() : l->StopLoop();
}
}  // namespace

// Needed before Start if the first figures are to reach the labels.
void MoneyTopCanvas::SetParts(const Parts& p) {
    m_coinText = p.coinText;
    m_hardText = p.hardText;
    m_posLerp = p.posLerp;
    m_starPosLerp = p.starPosLerp;
    m_IconAutoScaleLoop = p.iconAutoScaleLoop;
    m_TextAutoScaleLoop = p.textAutoScaleLoop;
    m_coinParticleSystem = p.coinParticleSystem;
    m_hardIconScaleLoop = p.hardIconScaleLoop;
    m_hardTextScaleLoop = p.hardTextScaleLoop;
    m_hardParticleSystem = p.hardParticleSystem;
    m_coinShakeTfm = p.coinShakeTfm;
    m_gemShakeTfm = p.gemShakeTfm;
}

const std::string& MoneyTopCanvas::coinFigure() const {
    // The result is a reference, so the fallback must outlive the call.
    static const std::string none;
    const eng::Text* t = m_coinText.get();
    return t ? t->text : none;
}

const std::string& MoneyTopCanvas::hardFigure() const {
    static const std::string none;
    const eng::Text* t = m_hardText.get();
    return t ? t->text : none;
}

void MoneyTopCanvas::Start() {
    // kIdle (99) lies above kCountDuration (1.75), which makes the "running" tests below read
    // false.
    m_coinT = m_hardT = kIdle;
    m_currentCoin = static_cast<float>(Soft());
    InstantUpdateCoinDisplay();
    m_coinsChange = ApplicationManager::onCoinsChange.Add(
        [this](uint64_t o, uint64_t n) { UpdateCoinsDisplay(o, n); });
    m_hardChange = ApplicationManager::onHardChange.Add(
        [this](uint64_t o, uint64_t n) { UpdateHardDisplay(o, n); });
}

void MoneyTopCanvas::OnDestroy() {
    m_coinsChange.Disconnect();
    m_hardChange.Disconnect();
}

void MoneyTopCanvas::SetVisible(bool value) {
    m_visible = value;
    if (RectTransformPositionsLerp* lerp = m_posLerp.get()) lerp->SetPos(value ? 1 : 0, false);
    // Writes the present balances at once; a count still running overwrites its figure on its next
    // frame.
    InstantUpdateCoinDisplay();
}

void MoneyTopCanvas::SetStarVisible(bool value) {
    m_starVisible = value;
    if (RectTransformPositionsLerp* lerp = m_starPosLerp.get()) lerp->SetPos(value ? 1 : 0, false);
}

void MoneyTopCanvas::InstantUpdateCoinDisplay() {
    Show(m_coinText, MathHelper::ConvertToEngineeringNotation(Soft(), kSig, kDec));
    Show(m_hardText, " " + std::to_string(Hard()));
}

void MoneyTopCanvas::UpdateCoinsDisplay(uint64_t oldCoin, uint64_t currentCoin) {
    m_timer = kCountDuration;
    // Must be read before the reset below, after which a count would look as if it were running.
    const bool running = m_coinT < kCountDuration;
    m_coinT = 0.f;
    m_startCoin = static_cast<float>(oldCoin);
    // Converting before subtracting lets spending come out negative instead of wrapping: 100 to 40
    // gives -60.
    m_incCoin = static_cast<float>(currentCoin) - static_cast<float>(oldCoin);
    if (m_incCoin > 0.f) {
        if (UiBurst* burst = m_coinParticleSystem.get()) burst->Play();
    } else {
        m_timer = kSpendDuration;
        if (UiBurst* burst = m_coinParticleSystem.get()) burst->Stop();
    }
    // A running count picks up the new members by itself, and an inactive object starts none.
    if (!running && gameObject()->activeInHierarchy()) StartSequence(CoinCount());
}

void MoneyTopCanvas::UpdateHardDisplay(uint64_t oldHard, uint64_t currentHard) {
    m_timer = kCountDuration;
    const bool running = m_hardT < kCountDuration;
    m_hardT = 0.f;
    m_startHard = static_cast<float>(oldHard);
    m_incHard = static_cast<float>(currentHard) - static_cast<float>(oldHard);
    // The else branch below still overrides this for a loss.
    if (m_incHard == 1.f) m_timer = kSingleGemDuration;
    if (m_incHard > 0.f) {
        if (UiBurst* burst = m_hardParticleSystem.get()) burst->Play();
    } else {
        m_timer = kSpendDuration;
        if (UiBurst* burst = m_hardParticleSystem.get()) burst->Stop();
    }
    if (!running && gameObject()->activeInHierarchy()) StartSequence(HardCount());
}

eng::Sequence MoneyTopCanvas::CoinCount() {
    Loop(m_IconAutoScaleLoop, true);
    Loop(m_TextAutoScaleLoop, true);
    while (m_coinT < m_timer) {
        // Linear in elapsed time: from 100 to 200 over 1.75 s, the figure at 0.875 s is 150.
        const float value = m_startCoin + m_incCoin * (m_coinT / m_timer);
        m_currentCoin = static_cast<float>(static_cast<int64_t>(value));
        Show(m_coinText, MathHelper::ConvertToEngineeringNotation(
                             static_cast<int64_t>(m_currentCoin), kSig, kDec));
        co_await eng::WaitFrame();
        m_coinT += eng::Time::deltaTime();
    }
    // Marks the count as finished, so that the next change starts a new sequence.
    m_coinT = kIdle;
    // The loop stops short of the full amount and float cannot hold large balances exactly, so the
    // real balance is written last.
    Show(m_coinText, MathHelper::ConvertToEngineeringNotation(Soft(), kSig, kDec));
    Loop(m_IconAutoScaleLoop, false);
    Loop(m_TextAutoScaleLoop, false);
    if (UiBurst* burst = m_coinParticleSystem.get()) burst->Stop();
}

// Works as CoinCount does, on the gem members and widgets.
eng::Sequence MoneyTopCanvas::HardCount() {
    Loop(m_hardIconScaleLoop, true);
    Loop(m_hardTextScaleLoop, true);
    while (m_hardT < m_timer) {
        const float value = m_startHard + m_incHard * (m_hardT / m_timer);
        // Cut to whole gems: going from 5 to 6, the figure stays at 5 until the final write after
        // the loop.
        m_currentHard = static_cast<float>(static_cast<int64_t>(value));
        Show(m_hardText, MathHelper::ConvertToEngineeringNotation(
                             static_cast<int64_t>(m_currentHard), kSig, kDec));
        co_await eng::WaitFrame();
        m_hardT += eng::Time::deltaTime();
    }
    m_hardT = kIdle;
    Show(m_hardText, MathHelper::ConvertToEngineeringNotation(Hard(), kSig, kDec));
    Loop(m_hardIconScaleLoop, false);
    Loop(m_hardTextScaleLoop, false);
    if (UiBurst* burst = m_hardParticleSystem.get()) burst->Stop();
}

void MoneyTopCanvas::ShakeCoinDisplay() {
    if (ShakeRectTfm* shake = m_coinShakeTfm.get()) shake->Shake();
}
void MoneyTopCanvas::ShakeGemDisplay() {
    if (ShakeRectTfm* shake = m_gemShakeTfm.get()) shake->Shake();
}

void OptionsTopCanvas::SetVisible(bool value) {
    m_visible = value;
    // Pose 1 is shown and 0 hidden. m_visible changes even if the slide cannot run, so Visible()
    // tells what was asked, not where the bar stands.
    if (RectTransformPositionsLerp* lerp = m_posLerp.get()) lerp->SetPos(value ? 1 : 0, false);
}

}  // namespace game
