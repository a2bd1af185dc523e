#pragma once
// The loading screen of the first scene: reads the distribution channel, then
// loads the main scene in the background with its switch-in held while the
// bar fills over about five seconds, and lets it in when the bar is full.
// The panel keeps the bar's fill and the text; its widgets (when present:
// scene, sliderBar and loadingText) show them. BuildLoadingPanel makes the
// panel with its canvas, bar and text. Runs as a timed sequence.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"

namespace game {

class LoadingPanel final : public eng::Component {
public:
    static constexpr float kStartFill = 0.05f;  ///< fraction shown first
    static constexpr float kFillDuration = 5.f; ///< s of scaled time from kStartFill to full
    static constexpr float kStartDelay = 0.5f;  ///< s of real time before the bar moves

    void Start() override;

    eng::Handle<eng::Image> sliderBar;  ///< the progress picture, drawn filled to fill()
    eng::Handle<eng::Text> loadingText;  ///< the progress text

    /// The bar's fill, 0..1.
    float fill() const { return m_fill; }
    /// The progress text.
    const std::string& text() const { return m_text; }
    /// Raised with (fill, text) each time the panel shows new progress.
    eng::Event<float, const std::string&> onProgressChanged;

    /// The background load of the main scene, once started.
    const std::shared_ptr<eng::AsyncLoad>& async_AsyncMessage() const { return m_asyncLoad; }

    int32_t sceneIDToLoad = 1;  ///< declared; the sequence always loads scene 1
    int curProgressValue = 0;   ///< declared, unused
    bool loadingScence = false; ///< declared, unused

    /// "正在加载中......(N%)".
    static std::string ProgressText(int percent);

private:
    eng::Sequence Loading();
    void Show(float fill, std::string text);

    float m_fill = 0.f;
    std::string m_text;
    std::shared_ptr<eng::AsyncLoad> m_asyncLoad;
};

/// Makes the loading panel: a root canvas with a full-screen backdrop, the
/// bar's frame, the filled bar and the text, and the LoadingPanel on it.
LoadingPanel* BuildLoadingPanel();

}  // namespace game
