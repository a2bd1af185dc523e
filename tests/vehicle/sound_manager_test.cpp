// The sound manager: lookup by clip name, the unknown-name error line,
// volume factors, loops and one-shots on given sources, ambience, fades and
// the one-instance rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sound_test_support.h"

namespace {

using game::SoundManager;
using sound_test::SoundTest;

// Drives the sound manager by effect name and checks what arrives at the audio sources. A name is
// looked up in the library; a hit is routed to the effects group and played as a loop, a once clip
// or a one-shot at the effect's volume times a factor, while a miss logs the line built here,
// compared character for character. The first tests read source state alone. SoundMixTest adds a
// loopback audio system to measure rendered samples, because a one-shot's volume does not show on
// its source. The last test builds its own engine over the shipped sound list.
std::string MissingLine(const std::string& name) { return "There is no SFX named " + name + " in the Audio Librairy"; }

TEST_F(SoundTest, LookupTakesTheFirstExactCaseSensitiveMatch) {
    SoundManager* sounds = CreateManager();
    struct Case {
        std::string name;
        std::string file;  ///< "" = not found
        float volume;
    };
    const std::vector<Case> cases = {
        {"Click", "click_a.wav", 0.5f},      // listed twice: the first entry wins
        {"click", "click_lower.wav", 0.7f},  // case matters
        {"CLICK", "", 0.f},
        {"Click ", "", 0.f},  // no trimming
        {"Clic", "", 0.f},    // no prefix match
        {"", "", 0.f},
    };
    for (const Case& c : cases) {
        // A fresh capture per case starts the count at zero, so a miss must log exactly one line
        // and a hit none.
        eng::LogCapture log;
        const game::Sfx* sfx = sounds->GetSfxByName(c.name);
        if (c.file.empty()) {
            EXPECT_EQ(sfx, nullptr) << "'" << c.name << "'";
            EXPECT_EQ(log.Count(eng::LogLevel::Error, MissingLine(c.name)), 1) << "'" << c.name << "'";
            continue;
        }
        ASSERT_NE(sfx, nullptr) << "'" << c.name << "'";
        EXPECT_EQ(sfx->audioClip.file, c.file);
        EXPECT_FLOAT_EQ(sfx->volume, c.volume);
        // The clip is named after the library entry and not its file: click_a.wav becomes a clip
        // called "Click".
        EXPECT_EQ(sounds->GetClip(*sfx)->name(), c.name) << "clips carry the library's name";
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(SoundTest, UnknownNameLogsOncePerRequestAndLeavesEverySourceAsItWas) {
    SoundManager* sounds = CreateManager();
    eng::AudioSource* motor = Source("Motor");
    sounds->PlaySfxLoopOnSource(motor, "Loop", 0.5f);
    sounds->PlayAmbiance("Loop", 1.f);
    // Ten frames move the loop's position away from zero; otherwise a restart could not be told
    // from an undisturbed loop.
    Frames(10);
    const eng::AudioClipPtr motorClip = motor->clip();
    const float motorTime = motor->time();

    eng::AudioSource* untouched = Source("Untouched");  // silent, straight to the output
    // Capturing starts after the valid calls above, so the total of six lines belongs to the six
    // failed requests below.
    eng::LogCapture log;
    sounds->PlaySfx("Nope");
    sounds->PlaySfx("Nope", 0.5f);
    sounds->PlaySfxLoopOnSource(motor, "Nope", 1.f);
    sounds->PlaySfxOnSource(motor, "Nope", 1.f, false);
    sounds->PlaySfxOnSource(untouched, "Nope", 1.f, true);
    sounds->PlayAmbiance("Nope", 1.f);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, MissingLine("Nope")), 6);
    EXPECT_EQ(log.lines().size(), 6u);

    EXPECT_EQ(sounds->sfxSource()->oneShotCount(), 0);
    EXPECT_EQ(motor->clip(), motorClip);
    // Still the effect's 0.8 times the 0.5 of the first call, and not the factor 1 passed with the
    // unknown name.
    EXPECT_FLOAT_EQ(motor->volume(), 0.4f);
    EXPECT_TRUE(motor->loop());
    EXPECT_TRUE(motor->isPlaying());
    // No frame runs between the two readings, so the position must be unchanged.
    EXPECT_FLOAT_EQ(motor->time(), motorTime) << "the loop was not restarted";
    EXPECT_EQ(motor->oneShotCount(), 0);
    EXPECT_EQ(untouched->outputAudioMixerGroup(), nullptr) << "not even routed";
    EXPECT_FALSE(untouched->isPlaying());
    EXPECT_EQ(sounds->ambianceSource()->clip()->name(), "Loop");
    EXPECT_TRUE(sounds->ambianceSource()->isPlaying());
}

TEST_F(SoundTest, LoopOnSourceRoutesToTheEffectsGroupAndRestartsFromTheStart) {
    SoundManager* sounds = CreateManager();
    ASSERT_EQ(sounds->sfxSource()->outputAudioMixerGroup(), SfxGroup());
    eng::AudioSource* motor = Source("Motor");
    // The call returns the source it was given. A factor of 0 makes the loop silent but still
    // starts it, so its volume can be raised later without a new play call.
    EXPECT_EQ(sounds->PlaySfxLoopOnSource(motor, "Loop", 0.f), motor);
    EXPECT_EQ(motor->outputAudioMixerGroup(), SfxGroup());
    EXPECT_FLOAT_EQ(motor->volume(), 0.f) << "the car starts its loops silent";
    EXPECT_EQ(motor->clip()->name(), "Loop");
    EXPECT_TRUE(motor->loop());
    EXPECT_TRUE(motor->isPlaying());

    Frames(90);  // 1.5 s: a one-second loop keeps going
    EXPECT_TRUE(motor->isPlaying());
    // After 1.5 s a one-second loop has wrapped once and stands near 0.5 s.
    EXPECT_GT(motor->time(), 0.4f);
    sounds->PlaySfxLoopOnSource(motor, "Loop", 0.5f);
    EXPECT_FLOAT_EQ(motor->volume(), 0.8f * 0.5f);
    // Asking for the clip that is already looping starts it over, so repeated calls would keep
    // jumping back to the beginning; to change only the volume, leave the loop running.
    EXPECT_FLOAT_EQ(motor->time(), 0.f);
}

TEST_F(SoundTest, OnceIsDroppedOnAPlayingSourceAndNotOnceLayersAOneShot) {
    SoundManager* sounds = CreateManager();
    eng::AudioSource* rock = Source("Rock");

    sounds->PlaySfxOnSource(rock, "Hit", 0.5f, true);  // silent source: clip, volume, play
    EXPECT_EQ(rock->outputAudioMixerGroup(), SfxGroup());
    EXPECT_EQ(rock->clip()->name(), "Hit");
    EXPECT_FLOAT_EQ(rock->volume(), 0.6f * 0.5f);
    EXPECT_TRUE(rock->isPlaying());

    // A dropped once request changes nothing on the source: the clip stays Hit instead of becoming
    // Quiet.
    sounds->PlaySfxOnSource(rock, "Quiet", 1.f, true);  // still playing: dropped
    EXPECT_EQ(rock->clip()->name(), "Hit");
    EXPECT_FLOAT_EQ(rock->volume(), 0.3f);

    sounds->PlaySfxOnSource(rock, "Quiet", 1.f, false);  // layered on top
    sounds->PlaySfxOnSource(rock, "Hit", 1.f, false);
    EXPECT_EQ(rock->oneShotCount(), 2);
    EXPECT_EQ(rock->clip()->name(), "Hit") << "a one-shot leaves the main clip";
    EXPECT_FLOAT_EQ(rock->volume(), 0.3f) << "and the source volume";

    Frames(20);  // 0.33 s: every 0.25 s sound has ended
    EXPECT_FALSE(rock->isPlaying());
    // With the source idle again the once request is accepted: the clip changes to Quiet and the
    // volume becomes 0.3 × 1.
    sounds->PlaySfxOnSource(rock, "Quiet", 1.f, true);
    EXPECT_EQ(rock->clip()->name(), "Quiet");
    EXPECT_FLOAT_EQ(rock->volume(), 0.3f);
    EXPECT_TRUE(rock->isPlaying());
}

TEST_F(SoundTest, AmbienceLoopsOnItsOwnSourceAtTheEffectsVolumeTimesTheFactor) {
    SoundManager* sounds = CreateManager();
    sounds->PlayAmbiance("Loop", 0.8f);
    eng::AudioSource* ambience = sounds->ambianceSource();
    // Ambience needs a source of its own, so that effects and the background loop can run side by
    // side.
    EXPECT_NE(ambience, sounds->sfxSource());
    EXPECT_EQ(ambience->outputAudioMixerGroup(), SfxGroup());
    EXPECT_EQ(ambience->clip()->name(), "Loop");
    EXPECT_FLOAT_EQ(ambience->volume(), 0.8f * 0.8f);
    EXPECT_TRUE(ambience->loop());
    // Two seconds outlast the one-second clip, so it can only still be playing because it loops.
    Frames(120);
    EXPECT_TRUE(ambience->isPlaying());
    EXPECT_FALSE(sounds->sfxSource()->isPlaying());
}

TEST_F(SoundTest, OneShotsGoToTheEffectsSource) {
    SoundManager* sounds = CreateManager();
    sounds->PlaySfx("Click");
    sounds->PlaySfx("Hit", 0.5f);
    EXPECT_EQ(sounds->sfxSource()->oneShotCount(), 2);
    EXPECT_EQ(sounds->sfxSource()->clip(), nullptr) << "one-shots only";
    EXPECT_FALSE(sounds->ambianceSource()->isPlaying());
}

TEST_F(SoundTest, FadesRunOnScaledTimeReplaceEachOtherAndDieWithTheSource) {
    SoundManager* sounds = CreateManager();
    eng::AudioSource* motor = Source("Motor");
    // The effect's 0.8 times 1.25 starts the source at volume 1, so a linear one-second fade to 0
    // should be at 0.5 after 30 frames. The tolerance of 0.02 is a little more than one frame's
    // step of 1/60.
    sounds->PlaySfxLoopOnSource(motor, "Loop", 1.25f);  // volume 1
    SoundManager::FadeVolume(motor, 0.f, 1.f, eng::Ease::Linear);
    Frames(30);
    EXPECT_NEAR(motor->volume(), 0.5f, 0.02f);

    eng::Time::SetTimeScale(0.f);  // a paused game holds the fade
    Frames(60);
    EXPECT_NEAR(motor->volume(), 0.5f, 0.02f);
    // The scale is global, so it has to be back at 1 before the next fade can advance.
    eng::Time::SetTimeScale(1.f);

    eng::Tween up = SoundManager::FadeVolume(motor, 0.3f, 0.5f, eng::Ease::OutBack);
    // Half a second is 30 frames; one more carries the tween past its end, so the volume is
    // exactly the target even though OutBack overshoots on the way.
    Frames(31);
    EXPECT_FALSE(up.IsActive());
    EXPECT_FLOAT_EQ(motor->volume(), 0.3f) << "the first fade no longer pulls the volume down";
    // A further second covers the rest of the first fade, which would have drawn the volume
    // towards 0 had it survived.
    Frames(60);
    EXPECT_FLOAT_EQ(motor->volume(), 0.3f);

    eng::Tween down = SoundManager::FadeVolume(motor, 0.f, 1.f);
    // The fade still has its full second to run, so it can only be inactive two frames later
    // because its source is gone.
    eng::Destroy(motor->gameObject());
    Frames(2);
    EXPECT_FALSE(down.IsActive());
}

TEST_F(SoundTest, ASecondManagerDestroysItsOwnObject) {
    SoundManager* first = CreateManager();
    ASSERT_EQ(SoundManager::Instance(), first);
    EXPECT_EQ(first->sfxSource()->gameObject()->transform()->parent(), first->transform());
    SoundManager* second = CreateManager();
    // A handle turns false once its object is destroyed, whereas the raw `second` pointer would
    // dangle after the next frame.
    const eng::Handle<eng::GameObject> secondObject(second->gameObject());
    Frames(1);
    EXPECT_FALSE(secondObject) << "the duplicate's object is gone";
    EXPECT_EQ(SoundManager::Instance(), first);
    first->PlaySfx("Click");
    EXPECT_EQ(first->sfxSource()->oneShotCount(), 1);
}

TEST_F(SoundTest, AuthoredSourcesAreUsedAndKeepTheirGroups) {
    eng::AudioSource* sfx = Source("AuthoredSfx");
    eng::AudioSource* music = Source("AuthoredMusic");
    music->SetOutputAudioMixerGroup(eng::AudioMixer::Main().FindGroup("Master"));
    eng::GameObject* go = eng::GameObject::Create("SoundManager");
    // The object stays inactive until SetSources has run, so the manager starts with the authored
    // sources in place. It fills in only the one passed as null, the ambience source.
    go->SetActive(false);
    auto* sounds = go->AddComponent<SoundManager>(library, folder.root());
    sounds->SetSources(sfx, nullptr, music);
    go->SetActive(true);
    EXPECT_EQ(sounds->sfxSource(), sfx);
    EXPECT_EQ(sfx->outputAudioMixerGroup(), SfxGroup()) << "an unrouted source goes to Sfx";
    EXPECT_EQ(music->outputAudioMixerGroup(), eng::AudioMixer::Main().FindGroup("Master"));
    ASSERT_NE(sounds->ambianceSource(), nullptr);
    EXPECT_EQ(sounds->ambianceSource()->gameObject()->name, "AmbianceSource");

    // A routed source played through the manager follows the effects source's group.
    eng::AudioSource* rock = Source("Rock");
    rock->SetOutputAudioMixerGroup(eng::AudioMixer::Main().FindGroup("Music"));
    sounds->PlaySfxOnSource(rock, "Hit", 1.f, false);
    EXPECT_EQ(rock->outputAudioMixerGroup(), SfxGroup());
}

TEST_F(SoundTest, AnUnreadableClipFilePlaysSilentlyAndIsReportedOnce) {
    // The entry must be in the library before the manager is created, and the log capture must
    // already be running, because the clips are loaded at that point.
    library.SfxList.push_back(sound_test::Effect("Broken", "missing.wav", 0.8f));
    eng::LogCapture log;
    SoundManager* sounds = CreateManager();  // loads every clip on creation
    EXPECT_EQ(log.CountContaining("missing.wav"), 1);
    sounds->PlaySfx("Broken");
    sounds->PlaySfxOnSource(Source(), "Broken", 1.f, true);
    EXPECT_EQ(log.CountContaining("missing.wav"), 1) << "the clip is loaded once";
    EXPECT_FALSE(sounds->sfxSource()->isPlaying());
}

// --- what one hears: the real OpenAL Soft mixer rendering into memory ------------------

class SoundMixTest : public SoundTest {
protected:
    SoundMixTest() : audio(eng::AudioSystemConfig{eng::AudioOutput::Loopback, 44100}) {
        engine.AddModule(&audio);
        eng::GameObject::Create("Listener")->AddComponent<eng::AudioListener>();
    }
    // `audio` belongs to this class and is destroyed before the engine in the base class, so the
    // engine has to let go of it here.
    ~SoundMixTest() override { engine.RemoveModule(&audio); }

    /// Peak of the first 0.2 s of mix after `play` (the sources are silenced first).
    float PeakOf(const std::function<void()>& play) {
        for (eng::AudioSource* s : eng::AudioSource::All()) s->Stop();
        // A tick of zero length passes the stops on to the audio system without advancing time, so
        // nothing from the previous case reaches the new peak.
        engine.Tick(0.f);
        play();
        engine.Tick(0.f);
        float peak = 0.f;
        // 8820 samples at 44100 per second are 0.2 s. Absolute values are taken because the wave
        // swings to both sides of zero.
        for (float v : audio.RenderLoopback(8820)) peak = std::max(peak, std::fabs(v));
        return peak;
    }

    eng::AudioSystem audio;
};

TEST_F(SoundMixTest, OneShotVolumeIsTheEffectsVolumeTimesTheFactor) {
    ASSERT_EQ(audio.output(), eng::AudioOutput::Loopback) << "OpenAL Soft lacks loopback";
    SoundManager* sounds = CreateManager();
    eng::AudioSource* rock = Source("Rock");
    // Dividing by Hit's volume of 0.6 gives the peak at gain 1, so a later peak divided by this
    // reference is the gain itself.
    const float reference = PeakOf([&] { sounds->PlaySfx("Hit"); }) / 0.6f;  // gain 0.6
    // A silent mix would make the reference zero and the divisions below meaningless, so the test
    // stops here.
    ASSERT_GT(reference, 0.05f);
    struct Case {
        const char* what;
        std::function<void()> play;
        float gain;
    };
    // Quiet is measured against Hit's reference, which works only while both clips peak at the
    // same level. Factors above 1 are not capped: 0.3 × 2 gives 0.6.
    const std::vector<Case> cases = {
        {"PlaySfx Hit × 0.5", [&] { sounds->PlaySfx("Hit", 0.5f); }, 0.6f * 0.5f},
        {"PlaySfx Quiet", [&] { sounds->PlaySfx("Quiet"); }, 0.3f},
        {"PlaySfx Quiet × 2", [&] { sounds->PlaySfx("Quiet", 2.f); }, 0.6f},
        {"one-shot on a source, Hit × 0.25", [&] { sounds->PlaySfxOnSource(rock, "Hit", 0.25f, false); },
         0.6f * 0.25f},
        {"once on a source, Quiet × 0.5", [&] { sounds->PlaySfxOnSource(rock, "Quiet", 0.5f, true); }, 0.15f},
    };
    for (const Case& c : cases) EXPECT_NEAR(PeakOf(c.play) / reference, c.gain, 0.01f) << c.what;
}

TEST_F(SoundMixTest, TheEffectsGroupVolumeScalesSoundsPlayedOnGivenSources) {
    ASSERT_EQ(audio.output(), eng::AudioOutput::Loopback) << "OpenAL Soft lacks loopback";
    SoundManager* sounds = CreateManager();
    eng::AudioSource* motor = Source("Motor");
    const float full = PeakOf([&] { sounds->PlaySfxLoopOnSource(motor, "Loop", 1.f); });
    ASSERT_GT(full, 0.05f);
    eng::AudioMixer::Main().SetFloat("Sfx", -80.f);  // the player turned effects down
    // This is an EXPECT so that the mixer is still reset below when it fails; the mixer is shared,
    // and later tests would otherwise run with effects turned down.
    EXPECT_LT(PeakOf([&] { sounds->PlaySfxLoopOnSource(motor, "Loop", 1.f); }), 1e-4f);
    eng::AudioMixer::Main().ResetAll();
}

// --- the shipped sounds --------------------------------------------------------------------

TEST(ShippedSounds, EveryNameTheCodePlaysHasAClipThatLoadsAndTheMotorLoopsLoop) {
    const std::filesystem::path folder = std::filesystem::path(CRESTLINE_DATA_DIR) / "sounds";
    std::ifstream in(folder / "sounds.json");
    ASSERT_TRUE(in) << "sounds.json";
    // Malformed JSON throws here, and a missing key throws in the loop below; either one fails the
    // test.
    const nlohmann::json list = nlohmann::json::parse(in);
    game::AudioLibrairy library;
    for (const auto& entry : list)
        library.SfxList.push_back(sound_test::Effect(entry.at("name"), entry.at("file"), 0.8f, entry.at("loop")));

    // This test has no fixture, so it makes its own engine before creating any object.
    eng::Engine engine;
    auto* sounds = eng::GameObject::Create("SoundManager")->AddComponent<SoundManager>(library, folder);
    eng::LogCapture log;
    // The names come from the code's own list, so one that is missing from sounds.json fails here
    // with that name.
    for (std::string_view name : game::kCodeSoundNames) {
        const game::Sfx* sfx = sounds->GetSfxByName(name);
        ASSERT_NE(sfx, nullptr) << name;
        const eng::AudioClipPtr clip = sounds->GetClip(*sfx);
        EXPECT_GT(clip->length(), 0.05f) << name;
        EXPECT_EQ(clip->name(), name);
    }
    EXPECT_TRUE(log.lines().empty());
    eng::AudioSource* motor = eng::GameObject::Create("Motor")->AddComponent<eng::AudioSource>();
    for (const char* loop : {"Motor Idle low", "Motor Idle high 2", "Tire on Rocks"}) {
        EXPECT_TRUE(sounds->GetSfxByName(loop)->audioClip.loop) << loop;
        sounds->PlaySfxLoopOnSource(motor, loop, 1.f);
        // Two seconds of frames: a clip shorter than that can only still be playing if it has
        // wrapped.
        engine.RunFrames(120, 1.f / 60.f);
        EXPECT_TRUE(motor->isPlaying()) << loop;
    }
}

}  // namespace
