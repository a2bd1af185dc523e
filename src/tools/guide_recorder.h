#pragma once
// Records the home page's guide videos from real play (a developer tool,
// --record-guide N DIR): the game plays the clip's level in a window and,
// from the clip's moment on, drives with the clip's touch pattern while a
// hand drawn over the screen shows the finger going down and up; every
// 1/kFps s of game time the rendered frame is taken through the renderer's
// screenshot path, halved to the guide page's size and written as DIR/0000.png,
// 0001.png, ...; at the end DIR/clip.json describes the clip and the game
// quits. The clips:
//   0  the car on its roof, righted by tapping again and again;
//   1  a steep climb taken with light taps;
//   2  an obstacle passed slowly with light taps.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class RectTransform;
}  // namespace eng

namespace game {

struct GuideClipPlan {
    const char* level;     ///< level template played
    float holdSeconds;     ///< finger down in one tap, s
    float releaseSeconds;  ///< finger up between taps, s
    float seconds;         ///< length of the clip, s of game time
};

class GuideRecorder final : public eng::Component {
  public:
    static constexpr int kClips = 3;
    static constexpr float kFps = 12.f;
    static constexpr int kFinger = 6;

    static const GuideClipPlan& Plan(int clip);

    int clip = 0;
    std::string folder;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    enum class Phase { WaitLevel, Approach, Record, Done };
    void SetFinger(bool down);
    void Capture();
    void StoreCapturedFrame();
    void Finish();
    bool ApproachDone();
    void BuildHand();

    Phase m_phase = Phase::WaitLevel;
    double m_phaseStart = 0.0;
    double m_recordStart = 0.0;
    double m_nextCapture = 0.0;
    bool m_fingerDown = false;
    bool m_flipped = false;
    int m_frames = 0;
    std::string m_pending;  // screenshot asked for last frame
    eng::Handle<eng::GameObject> m_handRoot;
    eng::Handle<eng::RectTransform> m_hand;
    eng::Handle<eng::GameObject> m_ring;
};

}  // namespace game
