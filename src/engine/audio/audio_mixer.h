#pragma once
// Mixer groups and their exposed volume parameters, in decibels.
// Owns the group tree "Master" ← "Music", "Master" ← "Sfx" of the main mixer
// and the dB → gain mapping (gain = 10^(dB/20); −80 dB and below is exactly 0).
// It must not talk to OpenAL: the audio system reads EffectiveGain() of each
// source's group when it pushes source gains (every frame, phase 5).
// Settings code calls SetFloat at any time, with or without an audio device.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioMixer;

/// One node of the mixer tree. Its volume multiplies into every child.
class AudioMixerGroup {
public:
    const std::string& name() const { return m_name; }
    AudioMixerGroup* parent() const { return m_parent; }
    AudioMixer* mixer() const { return m_mixer; }
    float volumeDb() const { return m_volumeDb; }  ///< dB, in [kMinDb, kMaxDb]
    /// Product of the linear gains of this group and all its ancestors.
    float EffectiveGain() const;

private:
    friend class AudioMixer;
    std::string m_name;
    AudioMixerGroup* m_parent = nullptr;
    AudioMixer* m_mixer = nullptr;
    float m_volumeDb = 0.f;
};

class AudioMixer {
public:
    static constexpr float kMinDb = -80.f;  ///< silent: gain exactly 0
    static constexpr float kMaxDb = 20.f;   ///< +20 dB = gain 10

    /// The engine's mixer with groups "Master", "Music" and "Sfx" (the last two
    /// under Master), each exposing a volume parameter of the same name at 0 dB.
    static AudioMixer& Main();

    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// Adds a group under `parent` (nullptr: a root) and exposes its volume
    /// under the parameter name `name`. Returns the existing group if the name
    /// is taken. Groups live as long as the mixer (pointers stay valid).
    AudioMixerGroup* AddGroup(std::string_view name, AudioMixerGroup* parent);
    AudioMixerGroup* FindGroup(std::string_view name) const;

    /// Sets the exposed parameter `name` in dB, clamped to [kMinDb, kMaxDb].
    /// Returns false (and logs once) when no parameter has that name.
    bool SetFloat(std::string_view name, float decibels);
    /// Reads the exposed parameter `name` in dB into `out`; false if unknown
    /// (`out` is left untouched then).
    bool GetFloat(std::string_view name, float& out) const;
    /// Puts every parameter back to 0 dB.
    void ResetAll();

    /// Linear gain of `decibels`: 10^(dB/20), exactly 0 at or below kMinDb,
    /// capped at kMaxDb; NaN maps to 0.
    static float DecibelsToGain(float decibels);
    /// Inverse of DecibelsToGain: 20·log10(gain), kMinDb for gain ≤ 10^-4.
    static float GainToDecibels(float gain);

private:
    std::vector<std::unique_ptr<AudioMixerGroup>> m_groups;
};

}  // namespace eng
