#pragma once
// Shared fixture of the sound tests: a headless engine with tweens, a sound
// library over tone WAV files written at run time into a private folder,
// and the scene's sound manager. One frame is 1/60 s.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/audio_librairy.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/tween/tween_module.h"
#include "vehicle/sound_manager.h"

namespace sound_test {

inline constexpr float kFrame = 1.f / 60.f;

/// A folder of its own for one test; removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "crestline-sound-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

/// Writes a mono 16-bit 44.1 kHz sine of `seconds` and `amplitude` (of full scale) as a WAV file.
inline void WriteTone(const std::filesystem::path& file, double seconds, double amplitude = 0.5,
                      double hz = 440.0) {
    constexpr uint32_t kRate = 44100;
    const uint32_t frames = static_cast<uint32_t>(std::lround(seconds * kRate));
    std::vector<char> bytes;
    auto put = [&](uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    tag("RIFF");
    put(36 + frames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const double s = amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * i / kRate);
        put(static_cast<uint32_t>(static_cast<int16_t>(std::lround(s))) & 0xffff, 2);
    }
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline game::Sfx Effect(std::string name, std::string file, float volume, bool loop = false) {
    game::Sfx sfx;
    sfx.audioClip = {std::move(name), std::move(file), loop};
    sfx.volume = volume;
    return sfx;
}

/// The library of the sound tests. "Click" is listed twice (the first
/// wins) and "click" once more in lower case.
inline game::AudioLibrairy TestLibrary() {
    game::AudioLibrairy library;
    library.SfxList = {
        Effect("Click", "click_a.wav", 0.5f),     Effect("Click", "click_b.wav", 0.9f),
        Effect("click", "click_lower.wav", 0.7f), Effect("Loop", "loop.wav", 0.8f, true),
        Effect("Hit", "hit.wav", 0.6f),           Effect("Quiet", "quiet.wav", 0.3f),
    };
    return library;
}

class SoundTest : public ::testing::Test {
protected:
    SoundTest() {
        engine.AddModule(&tweens);
        eng::AudioMixer::Main().ResetAll();
        eng::Time::SetTimeScale(1.f);
        WriteTone(folder.root() / "click_a.wav", 0.1);
        WriteTone(folder.root() / "click_b.wav", 0.2);
        WriteTone(folder.root() / "click_lower.wav", 0.3);
        WriteTone(folder.root() / "loop.wav", 1.0);
        WriteTone(folder.root() / "hit.wav", 0.25);
        WriteTone(folder.root() / "quiet.wav", 0.25);
    }
    ~SoundTest() override {
        eng::Time::SetTimeScale(1.f);
        engine.RemoveModule(&tweens);
    }

    /// The scene's sound manager over the test library.
    game::SoundManager* CreateManager() {
        return eng::GameObject::Create("SoundManager")->AddComponent<game::SoundManager>(library, folder.root());
    }
    /// An audio source of its own object, not playing on awake.
    eng::AudioSource* Source(const std::string& name = "Speaker") {
        auto* source = eng::GameObject::Create(name)->AddComponent<eng::AudioSource>();
        source->SetPlayOnAwake(false);
        return source;
    }
    static eng::AudioMixerGroup* SfxGroup() { return eng::AudioMixer::Main().FindGroup("Sfx"); }
    void Frames(int n) { engine.RunFrames(n, kFrame); }

    TempFolder folder;
    game::AudioLibrairy library = TestLibrary();
    eng::Engine engine;
    eng::TweenModule tweens;
};

}  // namespace sound_test
