/*
 * Runs the loading screen as a coroutine whose bar follows elapsed time, not the progress of the
 * load. Start stores the channel and begins Loading, which passes each fill and text to Show. Show
 * keeps both, updates the widgets and raises the event. BuildLoadingPanel makes the widgets first
 * and then links them to the panel through its two handles.
 */
#include "app/loading_panel.h"

#include "app/enums.h"
#include "app/global_date.h"
#include "app/publisher_services.h"
#include "app/ui_text.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"

namespace game {

std::string LoadingPanel::ProgressText(int percent) {
    return eng::Format(UiText("loading.progress", "正在加载中......({0}%)"), percent);
}

void LoadingPanel::Start() {
    GlobalDate::channel = PublisherServices::Current().GetChannel();
    eng::LogInfo("渠道：" + GlobalDate::channel);
    StartSequence(Loading());
}

void LoadingPanel::Show(float fill, std::string text) {
    m_fill = fill;
    m_text = std::move(text);
    // Either widget may be absent; the stored values and the event still follow the progress.
    if (eng::Image* bar = sliderBar.get()) bar->SetFillAmount(m_fill);
    if (eng::Text* label = loadingText.get()) label->text = m_text;
    onProgressChanged.Raise(m_fill, m_text);
}

eng::Sequence LoadingPanel::Loading() {
    Show(kStartFill, ProgressText(5));
    m_asyncLoad = eng::SceneManager::LoadSceneAsync(std::string(SceneName(Scene::MainScene)));
    // Set right after the request, so the main scene cannot switch in before the bar is done. Each
    // use of the load is guarded, so the bar also runs without one.
    if (m_asyncLoad) m_asyncLoad->allowSceneActivation = false;
    co_await eng::WaitRealSeconds(kStartDelay);

    float elapsed = 0.f;
    for (;;) {
        // Halfway, at 2.5 s, the fill is 0.05 + 0.95 * 0.5 = 0.525, and the cast cuts the text to
        // 52%.
        const float p = eng::Lerp(kStartFill, 1.f, elapsed / kFillDuration);
        Show(p, ProgressText(eng::Clamp(static_cast<int>(p * 100.f), 0, 100)));
        elapsed += eng::Time::deltaTime();
        // The fill passes 0.99 at about 4.95 s, so either test can end the loop. p was taken
        // before this frame's time was added, so the text is set to 100 outright while the bar
        // keeps p.
        if (p > 0.99f || elapsed >= kFillDuration) {
            if (m_asyncLoad) m_asyncLoad->allowSceneActivation = true;
            Show(p, ProgressText(100));
            co_return;
        }
        co_await eng::WaitFrame();
    }
}

LoadingPanel* BuildLoadingPanel() {
    eng::GameObject* root = eng::CreateUiObject("LoadingPanel", nullptr);
    root->AddComponent<eng::Canvas>()->screenMatchMode = eng::ScreenMatchMode::Expand;

    eng::GameObject* backdrop = eng::CreateUiObject("Backdrop", root->transform());
    eng::EnsureRectTransform(*backdrop)->SetStretchFull();
    backdrop->AddComponent<eng::Image>()->color = eng::Color::FromHex(0x1E5E8C);

    // The bar sits in the lower third of the portrait reference screen.
    eng::GameObject* frame = eng::CreateUiObject("BarFrame", root->transform());
    eng::EnsureRectTransform(*frame)->SetCentered({760.f, 56.f}, {0.f, -520.f});
    frame->AddComponent<eng::Image>()->color = eng::Color::FromHex(0x0E2F47);

    eng::GameObject* fillObject = eng::CreateUiObject("Bar", frame->transform());
    eng::RectTransform* fillRect = eng::EnsureRectTransform(*fillObject);
    fillRect->SetStretchFull();
    // Insets of 8 on each side leave a 744 by 40 bar inside the 760 by 56 frame, whose edge shows
    // as a border.
    fillRect->SetOffsetMin({8.f, 8.f});
    fillRect->SetOffsetMax({-8.f, -8.f});
    eng::Image* bar = fillObject->AddComponent<eng::Image>();
    bar->color = eng::Color::FromHex(0xFFC53A);  // coin gold
    bar->type = eng::Image::Type::Filled;
    bar->fillMethod = eng::Image::FillMethod::Horizontal;
    bar->fillOrigin = eng::Image::kOriginLeft;
    bar->SetFillAmount(0.f);

    eng::GameObject* textObject = eng::CreateUiObject("LoadingText", root->transform());
    eng::EnsureRectTransform(*textObject)->SetCentered({900.f, 80.f}, {0.f, -610.f});
    eng::Text* label = textObject->AddComponent<eng::Text>();
    label->fontSize = 44;
    label->alignment = eng::TextAnchor::MiddleCenter;
    label->color = eng::Color::White();
    label->raycastTarget = false;

    LoadingPanel* panel = root->AddComponent<LoadingPanel>();
    panel->sliderBar = bar;
    panel->loadingText = label;
    return panel;
}

}  // namespace game
