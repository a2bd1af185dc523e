#include "app/loading_panel.h"

#include "app/enums.h"
#include "app/global_date.h"
#include "app/publisher_services.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"

namespace game {

std::string LoadingPanel::ProgressText(int percent) { return eng::Str("正在加载中......(", percent, "%)"); }

void LoadingPanel::Start() {
    GlobalDate::channel = PublisherServices::Current().GetChannel();
    eng::LogInfo("渠道：" + GlobalDate::channel);
    StartSequence(Loading());
}

void LoadingPanel::Show(float fill, std::string text) {
    m_fill = fill;
    m_text = std::move(text);
    onProgressChanged.Raise(m_fill, m_text);
}

eng::Sequence LoadingPanel::Loading() {
    Show(kStartFill, ProgressText(5));
    m_asyncLoad = eng::SceneManager::LoadSceneAsync(std::string(SceneName(Scene::MainScene)));
    if (m_asyncLoad) m_asyncLoad->allowSceneActivation = false;
    co_await eng::WaitRealSeconds(kStartDelay);

    float elapsed = 0.f;
    for (;;) {
        const float p = eng::Lerp(kStartFill, 1.f, elapsed / kFillDuration);
        Show(p, ProgressText(eng::Clamp(static_cast<int>(p * 100.f), 0, 100)));
        elapsed += eng::Time::deltaTime();
        if (p > 0.99f || elapsed >= kFillDuration) {
            if (m_asyncLoad) m_asyncLoad->allowSceneActivation = true;
            Show(p, ProgressText(100));
            co_return;
        }
        co_await eng::WaitFrame();
    }
}

}  // namespace game
