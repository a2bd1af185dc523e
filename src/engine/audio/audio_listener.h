#pragma once
// The ears of the scene. Sound reaches the output only while at least one
// AudioListener is shown (enabled and active); with none the mix is silent,
// and with two a warning is logged once. The global listener volume scales
// everything. The audio system reads these once per frame (phase 8).

#include "engine/core/component.h"

namespace eng {

class AudioListener : public Component {
public:
    AudioListener() = default;
    ~AudioListener() override;

    /// Global output gain, 0..1 (1 by default).
    static float volume();
    static void SetVolume(float volume);
    /// Number of listeners shown now.
    static int shownCount();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_counted = false;
};

}  // namespace eng
