/*
 * Keeps a tree of volume groups, found by name, and converts between decibels and linear gain.
 * SetFloat stores a clamped level on one group; EffectiveGain walks from a group up to its root
 * when asked, so a change to a parent reaches its children without any update step.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.f;
    // Gains multiply up the tree: Sfx at -20 dB under Master at -20 dB gives 0.1 × 0.1 = 0.01.
    for (const AudioMixerGroup* g = this; g != nullptr; g = g->m_parent) {
        gain *= AudioMixer::DecibelsToGain(g->m_volumeDb);
    }
    return gain;
}

AudioMixer& AudioMixer::Main() {
    static AudioMixer* mixer = [] {
        auto* m = new AudioMixer();  // never destroyed: sources may outlive statics
        AudioMixerGroup* master = m->AddGroup("Master", nullptr);
        m->AddGroup("Music", master);
        m->AddGroup("Sfx", master);
        return m;
    }();
    return *mixer;
}

AudioMixerGroup* AudioMixer::AddGroup(std::string_view name, AudioMixerGroup* parent) {
    if (AudioMixerGroup* existing = FindGroup(name)) return existing;
    ENG_ASSERT(parent == nullptr || parent->m_mixer == this,
               "pass a parent group of the same mixer (or nullptr for a root)");
    auto group = std::make_unique<AudioMixerGroup>();
    group->m_name = std::string(name);
    group->m_parent = parent;
    group->m_mixer = this;
    // Groups are held by unique_ptr, so pointers to them survive when the vector grows.
    m_groups.push_back(std::move(group));
    return m_groups.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : m_groups) {
        if (g->m_name == name) return g.get();
    }
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    AudioMixerGroup* group = FindGroup(name);
    if (group == nullptr) {
        LogOnce(LogLevel::Error,
                Str("AudioMixer: no exposed parameter named \"", name, "\" (known: Master, Music, Sfx)"));
        return false;
    }
    if (std::isnan(decibels)) {
        LogOnce(LogLevel::Warning, Str("AudioMixer: NaN set on \"", name, "\"; using ", kMinDb, " dB"));
        decibels = kMinDb;
    }
    // NaN has to be replaced before this line, because clamp would let it through.
    group->m_volumeDb = std::clamp(decibels, kMinDb, kMaxDb);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& out) const {
    const AudioMixerGroup* group = FindGroup(name);
    if (group == nullptr) return false;
    out = group->m_volumeDb;
    return true;
}

void AudioMixer::ResetAll() {
    for (auto& g : m_groups) g->m_volumeDb = 0.f;
}

float AudioMixer::DecibelsToGain(float decibels) {
    if (std::isnan(decibels) || decibels <= kMinDb) return 0.f;
    return std::pow(10.f, std::min(decibels, kMaxDb) / 20.f);
}

float AudioMixer::GainToDecibels(float gain) {
    // Written as a negated test so that NaN, zero and negative gains all end at kMinDb; 1e-4
    // itself is exactly -80 dB.
    if (!(gain > 1e-4f)) return kMinDb;
    return std::clamp(20.f * std::log10(gain), kMinDb, kMaxDb);
}

}  // namespace eng
