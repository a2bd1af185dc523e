#pragma once
// The settings popup of the main scene (a closable popup opened from the home
// page): the player's name (typed through the platform's text input, shown
// in upper case while typing, an empty entry keeps the old name), the home
// flag (opens SelectFlagPopup), vibration and sound switches that act at once
// and are kept in the preferences, the feedback panel (one distribution
// channel only), the legal pages, the language (Chinese or English, at
// once) and the comfort page (ComfortPopup: reduced motion, tap-to-toggle
// drive, low power, the ghost car, and a track code to play). Texts come
// from the strings table.
// Main thread; every change goes through the player data store.

#include <string>

#include "engine/core/object.h"
#include "engine/widgets/image.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/sprite.h"
#include "engine/widgets/text.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_popup.h"

namespace game {

/// The upper-case form of a name: ASCII, Latin-1, Greek and Cyrillic
/// letters; every other character (Chinese, digits, signs) unchanged.
std::string UpperCaseName(const std::string& utf8);

/// What a confirmed name entry does to the stored name.
struct NameEntry {
    enum class Outcome {
        Changed,  ///< `name` is the new name
        Kept,     ///< the entry was empty or only spaces: the old name stays
        Cut       ///< longer than the cap: `name` is its first characters
    };
    Outcome outcome = Outcome::Kept;
    std::string name;  ///< the name to store (the old one when kept)
};

/// The rule of the name field: control characters dropped, spaces around the
/// entry trimmed, upper case, at most SavedDatas::kMaxPlayerNameChars
/// characters; an entry left empty keeps `current`.
NameEntry ReadNameEntry(const std::string& entered, const std::string& current);

class SettingsPopup final : public AClosablePopup {
  public:
    /// The distribution channel on which the feedback button is shown.
    static constexpr const char* kFeedbackChannel = "vivo";

    struct Parts {
        PushButton* inputNameBtn = nullptr;
        eng::InputField* inputNameField = nullptr;
        eng::Text* nameHint = nullptr;  ///< says why an entry was kept or cut
        PushButton* flagChoiceBtn = nullptr;
        eng::Image* miniFlagImg = nullptr;
        PushButton* vibrationBtn = nullptr;
        eng::Text* vibrationText = nullptr;
        eng::Image* vibrationImg = nullptr;
        PushButton* soundBtn = nullptr;
        eng::Text* soundText = nullptr;
        eng::Image* soundImg = nullptr;
        PushButton* feedBackBtn = nullptr;
        eng::GameObject* feedBackPanel = nullptr;
        PushButton* feedBackCloseBtn = nullptr;
        PushButton* privacyBtn = nullptr;
        PushButton* agreementBtn = nullptr;
        PushButton* languageBtn = nullptr;
        PushButton* comfortBtn = nullptr;    ///< opens ComfortPopup
        eng::RectTransform* card = nullptr;  ///< shorter without the feedback row
        float feedbackRowHeight = 0.f;
    };
    void SetParts(const Parts& parts);

    eng::Color m_nameColorOnEdit = eng::Color::FromHex(0xFFC22E);
    eng::SpriteRef m_vibrationON, m_vibrationOFF, m_soundON, m_soundOFF;

    // --- operations -------------------------------------------------------------------
    void OnClickInput();
    /// While typing: the field shows the upper-case form.
    void EditName(const std::string& text);
    /// End of the edit: stores the name by ReadNameEntry, refreshes the nameplates.
    void SetName(const std::string& text);
    void OnClickFlag();
    void SetupMiniFlag();
    void OnClickVibration();
    void OnClickSound();
    void OnClickFeedBack();
    void SetupVibrationText();
    void SetupSoundText();
    void OpenPrivacyPolicy();
    void OpenUserAgreement();
    /// Switches to the other language at once (kept in the preferences).
    void OnClickLanguage();
    void SetupLanguageText();
    /// Opens the comfort page; the settings come back when it closes.
    void OnClickComfort();

    eng::InputField* nameField() const { return m_inputNameField.get(); }
    eng::GameObject* feedBackPanel() const { return m_feedBackPanel.get(); }

    /// Not in the frame an edit ended: Escape ends the edit, a second one closes.
    bool IsClosable() const override;

    // --- lifecycle --------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void ShowHint(const std::string& text);

    eng::Handle<PushButton> m_inputNameBtn;
    eng::Handle<eng::InputField> m_inputNameField;
    eng::Handle<eng::Text> m_nameHint;
    eng::Handle<PushButton> m_flagChoiceBtn;
    eng::Handle<eng::Image> m_miniFlagImg;
    eng::Handle<PushButton> m_vibrationBtn;
    eng::Handle<eng::Text> m_vibrationText;
    eng::Handle<eng::Image> m_vibrationImg;
    eng::Handle<PushButton> m_soundBtn;
    eng::Handle<eng::Text> m_soundText;
    eng::Handle<eng::Image> m_soundImg;
    eng::Handle<PushButton> m_feedBackBtn;
    eng::Handle<eng::GameObject> m_feedBackPanel;
    eng::Handle<PushButton> m_feedBackCloseBtn;
    eng::Handle<PushButton> m_privacyBtn;
    eng::Handle<PushButton> m_agreementBtn;
    eng::Handle<PushButton> m_languageBtn;
    eng::Handle<PushButton> m_comfortBtn;
    eng::ScopedConnection m_connections[13];
    int64_t m_editEndedFrame = -1;
    eng::Handle<eng::RectTransform> m_card;
    float m_cardHeight = 0.f;
    float m_feedbackRowHeight = 0.f;
};

/// The comfort page of the settings: switches for reduced motion, tap-to-
/// toggle drive, low-power mode and the ghost car, each acting at once and
/// kept (ComfortSettings; the ghost switch in the best-time records), and a
/// track code field with a play button: a valid code plays that generated
/// track from the home page, a wrong one is explained under the field and
/// nothing else happens.
class ComfortPopup final : public AClosablePopup {
  public:
    struct Parts {
        PushButton* motionBtn = nullptr;
        PushButton* toggleDriveBtn = nullptr;
        PushButton* lowPowerBtn = nullptr;
        PushButton* ghostBtn = nullptr;
        PushButton* codeBtn = nullptr;  ///< over the code field: starts the edit
        eng::InputField* codeField = nullptr;
        PushButton* playBtn = nullptr;
        eng::Text* codeHint = nullptr;  ///< says why a code was refused
    };
    void SetParts(const Parts& parts);

    void OnClickReducedMotion();
    void OnClickToggleDrive();
    void OnClickLowPower();
    void OnClickGhosts();
    void OnClickCode();
    /// Plays the code in the field (see PlayCode).
    void OnClickPlay();
    /// A valid code closes the page and plays its track (true); a wrong or
    /// empty one shows why in the player's language and changes nothing.
    bool PlayCode(const std::string& code);
    void SetupTexts();

    eng::InputField* codeField() const { return m_codeField.get(); }
    /// Not in the frame an edit ended: Escape ends the edit, a second one closes.
    bool IsClosable() const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void ShowHint(const std::string& text);

    eng::Handle<PushButton> m_motionBtn, m_toggleDriveBtn, m_lowPowerBtn, m_ghostBtn;
    eng::Handle<PushButton> m_codeBtn, m_playBtn;
    eng::Handle<eng::InputField> m_codeField;
    eng::Handle<eng::Text> m_codeHint;
    eng::ScopedConnection m_connections[9];
    int64_t m_editEndedFrame = -1;
};

/// Plays the generated track of `seed` as `--track` does: the level behind
/// the home page is replaced by that track, which starts once it is built.
/// False (nothing done) while no level can be loaded.
bool PlayTrackFromHome(uint32_t seed);

/// Refreshes every player nameplate of the scene from the player data.
void RefreshPlayerNameplates();

SettingsPopup* BuildSettingsPopup(eng::Transform* parent);
ComfortPopup* BuildComfortPopup(eng::Transform* parent);

}  // namespace game
