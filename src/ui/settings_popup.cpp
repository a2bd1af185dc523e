/*
 * Holds two closable pages, settings and comfort, with their builders and the rule for player
 * names. A typed name passes through ReadNameEntry as code points, and SetName stores the result
 * and shows it in the field and on the nameplates. The switches share one path: flip the stored
 * value, then write the label from it. The flag and comfort popups opened from the settings get a
 * close callback that brings the settings back a frame later; a valid track code clears that
 * callback and starts a race instead. SetParts must run before Awake, which binds only what it
 * finds.
 */
#include "ui/settings_popup.h"

#include <cstdint>

#include "ads/pay_manager.h"
#include "app/application_manager.h"
#include "app/authored_content.h"
#include "app/comfort_settings.h"
#include "app/game_assets.h"
#include "app/game_datas.h"
#include "app/global_date.h"
#include "app/saved_datas.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/level_choice.h"
#include "level/level_records.h"
#include "level/level_run.h"
#include "level/track_code.h"
#include "opponents/fake_id.h"
#include "opponents/flag_pictures.h"
#include "ui/dialog_card.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/look/look.h"
#include "ui/look/settings_icons.h"
#include "ui/select_flag_popup.h"
#include "ui/ui_find.h"

namespace game {

// --- the name rule ----------------------------------------------------------------------------

namespace {

/// Decodes one code point at `i` (advancing it); U+FFFD for a broken sequence.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    // `i` must lie inside the string. The high bits of the first byte give the length of the
    // sequence; a stray continuation byte, or 0xF8 and above, gives 0. Each way out moves `i` by
    // at least one, so the callers' loops come to an end.
    const auto lead = static_cast<unsigned char>(s[i]);
    const int length = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 0;
    // Only one byte is used up when the string ends too early, and the rest is looked at again: a
    // final E2 82 yields U+FFFD twice.
    if (length == 0 || i + static_cast<size_t>(length) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. E2 82 AC starts as 0x2, becomes 0x82 with the second byte and 0x20AC with the
    // third.
    uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        // Steps over the first byte only, so a good character right after a broken one survives:
        // C3 41 gives U+FFFD and then "A".
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(length);
    return cp;
}

// The reverse of NextCodePoint: the value picks the length, and the bits are dealt out six at a
// time from the low end. 0x20AC is below 0x10000, so it becomes three bytes: E0 | 2 = E2, 80 | 2 =
// 82 and 80 | 2C = AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// One code point goes in and one comes out, so the number of characters does not change. Letters
// outside these ranges pass as they are, such as ß, whose usual capital form is two letters. The
// results lie outside the tested ranges, so a second pass changes nothing; the edit handlers
// depend on that.
uint32_t UpperCodePoint(uint32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 0x20;
    // 0xF7 is the division sign, not a letter. ÿ (0xFF) is left out because its capital is not
    // 0x20 below it.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;     // Latin-1 à..þ
    // 0x3C2 - 0x20 would be 0x3A2, which has no character.
    if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2) return cp - 0x20;  // Greek α..ω (not final ς)
    if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;                 // Cyrillic а..я
    // This block lies 0x50 above its capitals, not 0x20: ё (0x451) becomes Ё (0x401).
    if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;                 // Cyrillic ѐ..џ
    if (cp >= 0xFF41 && cp <= 0xFF5A) return cp - 0x20;               // full-width ａ..ｚ
    return cp;
}

// Takes in the no-break space, the ideographic space and the run up to the zero-width space, so a
// name made only of invisible characters counts as blank. Tabs and line breaks are left to
// IsControl.
bool IsSpace(uint32_t cp) {
    return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B);
}

bool IsControl(uint32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
}

}  // namespace

std::string UpperCaseName(const std::string& utf8) {
    std::string out;
    // Only a first guess: a broken byte comes out as the three bytes of U+FFFD, so the result can
    // be longer than the input.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) AppendUtf8(out, UpperCodePoint(NextCodePoint(utf8, i)));
    return out;
}

NameEntry ReadNameEntry(const std::string& entered, const std::string& current) {
    // Trimming and cutting work on whole code points, so the cap counts characters and a cut
    // cannot split one in the middle of its bytes.
    std::vector<uint32_t> points;
    for (size_t i = 0; i < entered.size();) {
        const uint32_t cp = NextCodePoint(entered, i);
        // Control characters go from anywhere in the name, and before the trim, so a space that
        // stood behind a line break at the edge is trimmed too.
        if (!IsControl(cp)) points.push_back(UpperCodePoint(cp));
    }
    size_t first = 0;
    size_t last = points.size();
    while (first < last && IsSpace(points[first])) ++first;
    while (last > first && IsSpace(points[last - 1])) --last;
    NameEntry entry;
    // Nothing is left after the trim, so the current name is handed back unchanged.
    if (first == last) {
        entry.outcome = NameEntry::Outcome::Kept;
        entry.name = current;
        return entry;
    }
    const size_t cap = SavedDatas::kMaxPlayerNameChars;
    // Decided on the trimmed length before `last` is moved. A name exactly at the cap is Changed,
    // not Cut, and so is one equal to the current name; SetName makes that comparison itself.
    entry.outcome = last - first > cap ? NameEntry::Outcome::Cut : NameEntry::Outcome::Changed;
    // points[first] is not a space, so the second trim below cannot empty the name.
    if (last - first > cap) last = first + cap;
    // Spaces left at the end of a cut name go as well.
    while (last > first && IsSpace(points[last - 1])) --last;
    for (size_t k = first; k < last; ++k) AppendUtf8(entry.name, points[k]);
    return entry;
}

// Asks each nameplate found in the scene to set itself up again, so callers need not hold
// references to them.
void RefreshPlayerNameplates() {
    for (PlayerNameplate* plate : eng::SceneManager::FindObjectsOfType<PlayerNameplate>(true))
        plate->SetupPlayerNameplateInfos();
}

// --- the popup --------------------------------------------------------------------------------

void SettingsPopup::SetParts(const Parts& p) {
    m_inputNameBtn = p.inputNameBtn;
    m_inputNameField = p.inputNameField;
    m_nameHint = p.nameHint;
    m_flagChoiceBtn = p.flagChoiceBtn;
    m_miniFlagImg = p.miniFlagImg;
    m_vibrationBtn = p.vibrationBtn;
    m_vibrationText = p.vibrationText;
    m_vibrationImg = p.vibrationImg;
    m_soundBtn = p.soundBtn;
    m_soundText = p.soundText;
    m_soundImg = p.soundImg;
    m_feedBackBtn = p.feedBackBtn;
    m_feedBackPanel = p.feedBackPanel;
    m_feedBackCloseBtn = p.feedBackCloseBtn;
    m_privacyBtn = p.privacyBtn;
    m_agreementBtn = p.agreementBtn;
    m_languageBtn = p.languageBtn;
    m_comfortBtn = p.comfortBtn;
    m_card = p.card;
    // The full height is noted once as the base. OnEnable works from it and not from the card's
    // present height, so repeated openings do not shrink the card further and further.
    m_cardHeight = p.card ? p.card->sizeDelta().y : 0.f;
    m_feedbackRowHeight = p.feedbackRowHeight;
}

void SettingsPopup::Awake() {
    AClosablePopup::Awake();
    if (eng::InputField* field = m_inputNameField.get()) {
        // The frame is noted before the name is stored, for IsClosable to compare against.
        m_connections[0] = field->onEndEdit.Add([this](const std::string& t) {
            m_editEndedFrame = eng::Time::frameCount();
            SetName(t);
        });
        m_connections[1] = field->onValueChanged.Add([this](const std::string& t) { EditName(t); });
        // Filled in without notice, so the stored name is not taken for typing and sent through
        // EditName.
        if (const GameDatas* datas = ApplicationManager::datas())
            field->SetTextWithoutNotify(datas->playerName());
    }
    // Gives back an empty connection when the button is not set, so optional buttons need no
    // special case. Each slot of m_connections is used once, and OnDestroy runs over the whole
    // array.
    auto bind = [](eng::Handle<PushButton>& button, std::function<void()> action) {
        eng::ScopedConnection out;
        if (PushButton* b = button.get()) out = b->onClick.Add(std::move(action));
        return out;
    };
    m_connections[2] = bind(m_inputNameBtn, [this] { OnClickInput(); });
    m_connections[3] = bind(m_flagChoiceBtn, [this] { OnClickFlag(); });
    m_connections[4] = bind(m_vibrationBtn, [this] { OnClickVibration(); });
    m_connections[5] = bind(m_soundBtn, [this] { OnClickSound(); });
    m_connections[6] = bind(m_feedBackBtn, [this] { OnClickFeedBack(); });
    m_connections[7] = bind(m_feedBackCloseBtn, [this] {
        if (eng::GameObject* panel = m_feedBackPanel.get()) panel->SetActive(false);
    });
    m_connections[8] = bind(m_privacyBtn, [this] { OpenPrivacyPolicy(); });
    m_connections[9] = bind(m_agreementBtn, [this] { OpenUserAgreement(); });
    m_connections[10] = bind(m_languageBtn, [this] { OnClickLanguage(); });
    m_connections[12] = bind(m_comfortBtn, [this] { OnClickComfort(); });
    // Texts put together from several keys are put together again.
    m_connections[11] = Strings::onLanguageChanged.Add([this] {
        SetupVibrationText();
        SetupSoundText();
        SetupLanguageText();
        // A name that happens to read like a table text is a name, not a label.
        RefreshPlayerNameplates();
        // A field being edited is left alone, so a change of language does not overwrite what the
        // player is typing.
        if (eng::InputField* field = m_inputNameField.get(); field && !field->isFocused())
            if (const GameDatas* datas = ApplicationManager::datas()) {
                field->SetTextWithoutNotify("");
                field->SetTextWithoutNotify(datas->playerName());
            }
    });
}

void SettingsPopup::OnDestroy() {
    for (eng::ScopedConnection& c : m_connections) c.Disconnect();
    AClosablePopup::OnDestroy();
}

void SettingsPopup::OnEnable() {
    AClosablePopup::OnEnable();
    // The feedback button belongs to one channel only. Elsewhere it is hidden and the card loses
    // the height of its row: with the builder's numbers 1500 - 140 = 1360.
    const bool feedback = GlobalDate::channel == kFeedbackChannel;
    if (PushButton* button = m_feedBackBtn.get()) button->gameObject()->SetActive(feedback);
    if (eng::RectTransform* card = m_card.get())
        card->SetSizeDelta(
            {card->sizeDelta().x, m_cardHeight - (feedback ? 0.f : m_feedbackRowHeight)});
    if (eng::GameObject* panel = m_feedBackPanel.get()) panel->SetActive(false);
    ShowHint("");
    SetupVibrationText();
    SetupSoundText();
    SetupLanguageText();
    SetupMiniFlag();
    // The stored name takes the same path as a typed one, so one that breaks the rule is put right
    // and saved; a good one causes no save. This comes after the hint is emptied, so a message
    // about a cut name stays visible.
    if (const GameDatas* datas = ApplicationManager::datas()) SetName(datas->playerName());
}

void SettingsPopup::OnDisable() {
    // Closing the popup in the middle of an edit ends it (and stores the name).
    if (eng::InputField* field = m_inputNameField.get(); field && field->isFocused())
        field->DeactivateInputField();
    AClosablePopup::OnDisable();
}

// Refuses to close in the very frame an edit ended, so the input that ends the edit does not also
// close the popup.
bool SettingsPopup::IsClosable() const {
    return eng::Time::frameCount() != m_editEndedFrame;
}

void SettingsPopup::OnClickInput() {
    eng::InputField* field = m_inputNameField.get();
    if (!field) return;
    field->ActivateInputField();
    // The edit begins with an empty field, and without notice, so EditName does not run. If the
    // player types nothing, SetName receives "" and the old name comes back without a hint. The
    // edit colour set below lasts until SetName puts white back.
    field->SetTextWithoutNotify("");
    if (eng::Text* text = field->textComponent.get()) text->color = m_nameColorOnEdit;
    ShowHint("");
}

void SettingsPopup::EditName(const std::string& text) {
    eng::InputField* field = m_inputNameField.get();
    if (!field) return;
    const std::string upper = UpperCaseName(text);
    // Setting the text can bring this handler up again through onValueChanged. That ends after one
    // more round, because text already in capitals comes out the same.
    if (upper != text) field->SetText(upper);
    // The field stops taking characters at the cap: say why.
    const bool full =
        field->characterLimit > 0 && eng::CodePointCount(field->text()) >= field->characterLimit;
    ShowHint(full ? Strings::Get("settings.name.cut") : "");
}

void SettingsPopup::SetName(const std::string& text) {
    GameDatas* datas = ApplicationManager::datas();
    if (!datas) return;
    const NameEntry entry = ReadNameEntry(text, datas->playerName());
    // Stores and saves only a real change, so opening the popup does not write the save data each
    // time.
    if (entry.name != datas->playerName()) {
        datas->SetPlayerName(entry.name);
        ApplicationManager::SaveGameDatas();
    }
    // The blank hint is for input that had something in it, such as spaces, but left no name. An
    // empty field stays silent, because that is simply an edit begun and left.
    if (entry.outcome == NameEntry::Outcome::Cut)
        ShowHint(Strings::Get("settings.name.cut"));
    else if (entry.outcome == NameEntry::Outcome::Kept && !text.empty())
        ShowHint(Strings::Get("settings.name.blank"));
    RefreshPlayerNameplates();
    if (eng::InputField* field = m_inputNameField.get()) {
        // Shows what was stored, which may be shorter than what was typed or may be the old name.
        // Without notice, or EditName would run and replace the hint just shown.
        field->SetTextWithoutNotify(datas->playerName());
        if (eng::Text* t = field->textComponent.get()) t->color = look::kWhite;
    }
}

namespace {

/// The settings come back once the flag choice has closed, unless another
/// popup took its place.
eng::Sequence ReopenSettings() {
    // The frame's wait lets the closing finish and gives another popup the chance to open; only
    // then does the check for an active popup mean anything.
    co_await eng::WaitFrame();
    if (AUIManager* ui = AUIManager::Current(); ui && !ui->activePopup())
        ui->OpenPopup<SettingsPopup>();
}

}  // namespace

void SettingsPopup::OnClickFlag() {
    AUIManager* ui = UIManager.get();
    if (!ui) return;
    SelectFlagPopup* flags = ui->OpenPopup<SelectFlagPopup>();
    // The callback holds a handle and not a raw pointer, so it does nothing if the manager is gone
    // when the flags close. The sequence runs on the manager because this popup may be inactive by
    // then.
    eng::Handle<AUIManager> manager(ui);
    flags->onClosed.push_back([manager] {
        if (AUIManager* m = manager.get(); m && m->gameObject()->activeInHierarchy())
            m->StartSequence(ReopenSettings());
    });
}

// The same return path as for the flags. ComfortPopup::PlayCode cancels it by clearing onClosed
// before it closes.
void SettingsPopup::OnClickComfort() {
    AUIManager* ui = UIManager.get();
    if (!ui) return;
    ComfortPopup* comfort = ui->OpenPopup<ComfortPopup>();
    eng::Handle<AUIManager> manager(ui);
    comfort->onClosed.push_back([manager] {
        if (AUIManager* m = manager.get(); m && m->gameObject()->activeInHierarchy())
            m->StartSequence(ReopenSettings());
    });
}

void SettingsPopup::SetupMiniFlag() {
    eng::Image* flag = m_miniFlagImg.get();
    const GameDatas* datas = ApplicationManager::datas();
    const GameAssets* assets = ApplicationManager::assets();
    if (!flag || !datas || !assets) return;
    const int nation = datas->selectedNationIndex();
    // Covers both no choice (-1) and a stored index beyond the end of the present list.
    if (nation < 0 || static_cast<size_t>(nation) >= assets->listNationToSelectSprites.size()) {
        // Transparent, but it keeps its place in the row.
        flag->color = eng::Color{1.f, 1.f, 1.f, 0.f};
        return;
    }
    flag->sprite =
        FlagPictures::Find(assets->listNationToSelectSprites[static_cast<size_t>(nation)].name);
    // Needed each time: an earlier call without a nation may have left the image transparent, and
    // the new flag would stay unseen.
    flag->color = eng::Color::White();
}

void SettingsPopup::OnClickVibration() {
    GameDatas* datas = ApplicationManager::datas();
    if (!datas) return;
    datas->SetIsVibrationActive(!datas->isVibrationActive());
    // The haptics layer has a switch of its own, so it is told at once; otherwise the stored
    // setting and the actual vibration would differ.
    eng::Haptics::SetEnabled(datas->isVibrationActive());
    ApplicationManager::SaveGameDatas();
    SetupVibrationText();
}

void SettingsPopup::OnClickSound() {
    GameDatas* datas = ApplicationManager::datas();
    if (!datas) return;
    datas->SetIsSoundActive(!datas->isSoundActive());
    ApplicationManager::SaveGameDatas();
    SetupSoundText();
}

void SettingsPopup::OnClickFeedBack() {
    if (eng::GameObject* panel = m_feedBackPanel.get()) panel->SetActive(true);
}

void SettingsPopup::SetupVibrationText() {
    const GameDatas* datas = ApplicationManager::datas();
    // Missing player data reads as off, for the label and for the picture.
    const bool on = datas && datas->isVibrationActive();
    const std::string text =
        Strings::Get("settings.vibration") + Strings::Get(on ? "settings.on" : "settings.off");
    if (PushButton* button = m_vibrationBtn.get()) button->SetText(text);
    if (eng::Text* t = m_vibrationText.get()) t->text = text;
    if (eng::Image* img = m_vibrationImg.get()) img->sprite = on ? m_vibrationON : m_vibrationOFF;
}

void SettingsPopup::SetupSoundText() {
    const GameDatas* datas = ApplicationManager::datas();
    const bool on = datas && datas->isSoundActive();
    const std::string text =
        Strings::Get("settings.sound") + Strings::Get(on ? "settings.on" : "settings.off");
    if (PushButton* button = m_soundBtn.get()) button->SetText(text);
    if (eng::Text* t = m_soundText.get()) t->text = text;
    if (eng::Image* img = m_soundImg.get()) img->sprite = on ? m_soundON : m_soundOFF;
}

void SettingsPopup::OpenPrivacyPolicy() {
    Qd::PayManager::Instance().OpenPrivacyPolicy();
}

void SettingsPopup::OpenUserAgreement() {
    Qd::PayManager::Instance().OpenUserAgreementByWeb();
}

void SettingsPopup::OnClickLanguage() {
    // The hint was written in the old language, so it is removed and not translated. The handler
    // bound in Awake to onLanguageChanged rewrites the labels, so nothing is redrawn here.
    ShowHint("");
    Strings::SetLanguage(Strings::language() == "zh" ? "en" : "zh");
}

// The current language becomes part of the key: "en" looks up "language.en".
void SettingsPopup::SetupLanguageText() {
    if (PushButton* button = m_languageBtn.get())
        button->SetText(Strings::Get("settings.language") +
                        Strings::Get("language." + Strings::language()));
}

void SettingsPopup::ShowHint(const std::string& text) {
    if (eng::Text* hint = m_nameHint.get()) hint->text = text;
}

// --- layout -----------------------------------------------------------------------------------

namespace {

constexpr eng::Vec2 kCardSize{900.f, 1500.f};
// The name row fills the 780 between the side margins of 60: 200 for the flag, 540 for the name
// and 40 between them.
constexpr eng::Vec2 kFlagButtonSize{200.f, 136.f};
constexpr eng::Vec2 kNameBoxSize{540.f, 136.f};
constexpr float kRowX = 60.f;
constexpr float kNameRowY = -150.f;
constexpr eng::Vec2 kHintSize{780.f, 64.f};
constexpr float kHintY = -298.f;
constexpr eng::Vec2 kSwitchSize{780.f, 150.f};
// Rows are measured downward from the card's top edge in steps of 180, which is a button of 150
// and a gap of 30.
constexpr float kVibrationY = -380.f;
constexpr float kSoundY = -560.f;
constexpr float kLanguageY = -740.f;
constexpr float kComfortY = -920.f;
constexpr float kFeedbackY = -1100.f;
// These are placed from the bottom edge, so they move up with it when OnEnable shortens the card.
constexpr eng::Vec2 kLegalSize{370.f, 124.f};
constexpr float kLegalY = 70.f;
constexpr int kSwitchFont = 56;
// 93 + 24 = 117. The 150 repeats the height in kSwitchSize, so the two have to change together.
constexpr float kSwitchIcon = 150.f * 0.62f + 24.f;  ///< the icon's width and a gap
constexpr int kLegalFont = 46;
const eng::Color kSwitchColor = eng::Color::FromHex(0x2E8BEA);
const eng::Color kLegalColor = eng::Color::FromHex(0x8AA0C2);
const eng::Color kNameBox = eng::Color::FromHex(0x17284A);

/// A wide button with an icon at its left; `text` and `icon` receive its label and icon image.
PushButton* SwitchButton(const std::string& name, eng::Transform* parent, float y, eng::Color color,
                         eng::Text** text, eng::Image** icon) {
    // Passed so that the button is built with an icon. It stays unless a later SetIcon or a sprite
    // set by the popup replaces it.
    const look::Icon placeholder = look::Icon::Settings;
    PushButton* button = look::ActionButton(name, parent, {0.5f, 1.f}, kSwitchSize, {0.f, y}, color,
                                            "", kSwitchFont, &placeholder);
    // The icon at the left edge and the label in the room right of it, so a
    // long label never runs under the icon.
    const float margin = kSwitchSize.y * 0.3f;
    // The content begins at 45 + 117 = 162, and the icon box is moved 117 back into the room this
    // leaves. The pieces are found by name, so the suffixes must match those ActionButton gives; a
    // piece that is not found is left as it was.
    if (eng::GameObject* content = FindObjectNamed(button->gameObject(), name + "Content"))
        eng::EnsureRectTransform(*content)->SetOffsetMin({margin + kSwitchIcon, 0.f});
    if (eng::GameObject* iconBox = FindObjectNamed(button->gameObject(), name + "IconBox"))
        eng::EnsureRectTransform(*iconBox)->SetAnchoredPositionX(-kSwitchIcon);
    // Callers that do not change the label or icon image later pass null here.
    if (text) *text = FindComponentNamed<eng::Text>(button->gameObject(), name + "ContentText");
    if (icon) *icon = FindComponentNamed<eng::Image>(button->gameObject(), name + "IconBoxIcon");
    return button;
}

}  // namespace

SettingsPopup* BuildSettingsPopup(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("SettingsPopup", parent);
    eng::GameObject* card = DialogCard(root, kCardSize);
    DialogTitle(card, Strings::Get("settings.title"), kSky);
    PushButton* close = DialogCloseButton(card, "SettingsCloseButton");

    // The name row: the home flag, then the name.
    PushButton* flagBtn = ActionButton("SettingsFlagButton", card->transform(), {0.f, 1.f},
                                       kFlagButtonSize, {kRowX, kNameRowY}, kInk, "", 40);
    // A faint flag under the mini flag says what the button is for while none is chosen.
    eng::GameObject* flagHint = Element("SettingsFlagHint", flagBtn->transform()->GetChild(0),
                                        {0.5f, 0.5f}, {96.f, 96.f}, {0.f, 0.f});
    IconImage(flagHint, Icon::Flag, eng::Color{1.f, 1.f, 1.f, 0.45f});
    // Lies over the faint hint: a chosen flag covers it, and the transparent image of
    // SetupMiniFlag lets it show through.
    eng::GameObject* flagBox = Element("SettingsMiniFlag", flagBtn->transform()->GetChild(0),
                                       {0.5f, 0.5f}, {150.f, 100.f}, {0.f, 0.f});
    eng::Image* miniFlag = flagBox->AddComponent<eng::Image>();
    miniFlag->raycastTarget = false;

    eng::GameObject* nameBox = Element("SettingsNameBox", card->transform(), {1.f, 1.f},
                                       kNameBoxSize, {-kRowX, kNameRowY});
    CardBackground(nameBox, kNameBox, 30.f, false);
    eng::GameObject* fieldGo = Element("SettingsNameField", nameBox->transform(), {0.f, 0.5f},
                                       {430.f, 120.f}, {24.f, 0.f});
    eng::Text* nameText = Label(fieldGo, "", 58, kWhite, true, eng::TextAnchor::MiddleLeft);
    // A name is shown letter for letter; markup typed into it must not change how it looks.
    nameText->supportRichText = false;
    eng::InputField* field = fieldGo->AddComponent<eng::InputField>();
    field->textComponent = nameText;
    // The same cap as in ReadNameEntry, so typing stops where storing would cut. ReadNameEntry
    // still has to cut names that did not come through this field.
    field->characterLimit = static_cast<int>(SavedDatas::kMaxPlayerNameChars);
    eng::GameObject* pen =
        Element("SettingsNamePen", nameBox->transform(), {1.f, 0.5f}, {80.f, 80.f}, {-20.f, 0.f});
    eng::Image* penIcon = pen->AddComponent<eng::Image>();
    penIcon->sprite = SettingsIconSprite(SettingsIcon::Pen);
    penIcon->raycastTarget = false;
    // The button over the name starts the edit.
    eng::GameObject* nameBtnGo =
        Element("SettingsNameButton", nameBox->transform(), {0.5f, 0.5f}, kNameBoxSize, {0.f, 0.f});
    // A fully clear image gives the button an area to be clicked while the name below stays
    // readable. The transition is switched off so that hovering or pressing does not tint it.
    nameBtnGo->AddComponent<eng::Image>()->color = eng::Color::Clear();
    PushButton* nameBtn = nameBtnGo->AddComponent<PushButton>();
    nameBtn->targetGraphic = nameBtnGo->GetComponent<eng::Image>();
    nameBtn->transition = eng::SelectionTransition::None;

    eng::GameObject* hintGo =
        Element("SettingsNameHint", card->transform(), {0.5f, 1.f}, kHintSize, {0.f, kHintY});
    eng::Text* hint = Label(hintGo, "", 36, kLeave, false);

    eng::Text* vibrationText = nullptr;
    eng::Image* vibrationImg = nullptr;
    PushButton* vibration = SwitchButton("SettingsVibrationButton", card->transform(), kVibrationY,
                                         kSwitchColor, &vibrationText, &vibrationImg);
    eng::Text* soundText = nullptr;
    eng::Image* soundImg = nullptr;
    PushButton* sound = SwitchButton("SettingsSoundButton", card->transform(), kSoundY,
                                     kSwitchColor, &soundText, &soundImg);
    PushButton* language = SwitchButton("SettingsLanguageButton", card->transform(), kLanguageY,
                                        kSwitchColor, nullptr, nullptr);
    language->SetIcon(SettingsIconSprite(SettingsIcon::Globe));
    PushButton* comfort = SwitchButton("SettingsComfortButton", card->transform(), kComfortY,
                                       kSwitchColor, nullptr, nullptr);
    comfort->SetText(Strings::Get("settings.comfort"));
    comfort->SetIcon(SettingsIconSprite(SettingsIcon::Pen));
    PushButton* feedback = SwitchButton("SettingsFeedbackButton", card->transform(), kFeedbackY,
                                        kGo, nullptr, nullptr);
    feedback->SetText(Strings::Get("settings.feedback"));
    feedback->SetIcon(SettingsIconSprite(SettingsIcon::Letter));

    PushButton* privacy =
        ActionButton("SettingsPrivacyButton", card->transform(), {0.f, 0.f}, kLegalSize,
                     {kRowX, kLegalY}, kLegalColor, Strings::Get("settings.privacy"), kLegalFont);
    PushButton* agreement = ActionButton("SettingsAgreementButton", card->transform(), {1.f, 0.f},
                                         kLegalSize, {-kRowX, kLegalY}, kLegalColor,
                                         Strings::Get("settings.agreement"), kLegalFont);

    // The feedback panel covers the card while shown.
    eng::GameObject* feedbackPanel = Element("SettingsFeedbackPanel", card->transform(),
                                             {0.5f, 0.5f}, {820.f, 700.f}, {0.f, -40.f});
    CardBackground(feedbackPanel, kInk);
    eng::GameObject* fbTitle = Element("SettingsFeedbackTitle", feedbackPanel->transform(),
                                       {0.5f, 1.f}, {740.f, 110.f}, {0.f, -40.f});
    Label(fbTitle, Strings::Get("settings.feedback"), 60, kWhite, true);
    eng::GameObject* fbBody = Element("SettingsFeedbackBody", feedbackPanel->transform(),
                                      {0.5f, 1.f}, {720.f, 330.f}, {0.f, -160.f});
    eng::Text* body = Label(fbBody, Strings::Get("settings.feedback.body"), 42, kWhite, false);
    body->horizontalOverflow = eng::HorizontalWrapMode::Wrap;
    PushButton* fbClose =
        ActionButton("SettingsFeedbackCloseButton", feedbackPanel->transform(), {0.5f, 0.f},
                     {420.f, 130.f}, {0.f, 50.f}, kGo, Strings::Get("common.close"), 54);
    feedbackPanel->SetActive(false);

    SettingsPopup* popup = root->AddComponent<SettingsPopup>();
    popup->SetCloseButton(close);
    // These pictures have to be there before the popup is first shown, since SetupVibrationText
    // and SetupSoundText choose between them.
    popup->m_vibrationON = SettingsIconSprite(SettingsIcon::VibrationOn);
    popup->m_vibrationOFF = SettingsIconSprite(SettingsIcon::VibrationOff);
    popup->m_soundON = SettingsIconSprite(SettingsIcon::SoundOn);
    popup->m_soundOFF = SettingsIconSprite(SettingsIcon::SoundOff);
    SettingsPopup::Parts parts;
    parts.inputNameBtn = nameBtn;
    parts.inputNameField = field;
    parts.nameHint = hint;
    parts.flagChoiceBtn = flagBtn;
    parts.miniFlagImg = miniFlag;
    parts.vibrationBtn = vibration;
    parts.vibrationText = vibrationText;
    parts.vibrationImg = vibrationImg;
    parts.soundBtn = sound;
    parts.soundText = soundText;
    parts.soundImg = soundImg;
    parts.feedBackBtn = feedback;
    parts.feedBackPanel = feedbackPanel;
    parts.feedBackCloseBtn = fbClose;
    parts.privacyBtn = privacy;
    parts.agreementBtn = agreement;
    parts.languageBtn = language;
    parts.comfortBtn = comfort;
    parts.card = card->GetComponent<eng::RectTransform>();
    // -920 + 1100 - 40 = 140, which is one row step of 180 less the 40 that is kept.
    parts.feedbackRowHeight = kComfortY - kFeedbackY - 40.f;  // a gap stays above the legal row
    popup->SetParts(parts);
    return popup;
}

// --- the comfort page -------------------------------------------------------------------------

void ComfortPopup::SetParts(const Parts& p) {
    m_motionBtn = p.motionBtn;
    m_toggleDriveBtn = p.toggleDriveBtn;
    m_lowPowerBtn = p.lowPowerBtn;
    m_ghostBtn = p.ghostBtn;
    m_codeBtn = p.codeBtn;
    m_codeField = p.codeField;
    m_playBtn = p.playBtn;
    m_codeHint = p.codeHint;
}

void ComfortPopup::Awake() {
    AClosablePopup::Awake();
    auto bind = [](eng::Handle<PushButton>& button, std::function<void()> action) {
        eng::ScopedConnection out;
        if (PushButton* b = button.get()) out = b->onClick.Add(std::move(action));
        return out;
    };
    m_connections[0] = bind(m_motionBtn, [this] { OnClickReducedMotion(); });
    m_connections[1] = bind(m_toggleDriveBtn, [this] { OnClickToggleDrive(); });
    m_connections[2] = bind(m_lowPowerBtn, [this] { OnClickLowPower(); });
    m_connections[3] = bind(m_ghostBtn, [this] { OnClickGhosts(); });
    m_connections[4] = bind(m_codeBtn, [this] { OnClickCode(); });
    m_connections[5] = bind(m_playBtn, [this] { OnClickPlay(); });
    if (eng::InputField* field = m_codeField.get()) {
        // Noted for IsClosable, as in the settings popup.
        m_connections[6] = field->onEndEdit.Add(
            [this](const std::string&) { m_editEndedFrame = eng::Time::frameCount(); });
        // Codes read the same in any case: shown as printed on the win popup.
        m_connections[7] = field->onValueChanged.Add([this](const std::string& text) {
            // As in EditName, setting the capitals may call this handler once more and then
            // settles. The hint goes with any change, so a refusal does not stand beside a code it
            // was not about.
            if (eng::InputField* f = m_codeField.get()) {
                const std::string upper = UpperCaseName(text);
                if (upper != text) f->SetText(upper);
            }
            ShowHint("");
        });
    }
    m_connections[8] = Strings::onLanguageChanged.Add([this] { SetupTexts(); });
}

void ComfortPopup::OnDestroy() {
    for (eng::ScopedConnection& c : m_connections) c.Disconnect();
    AClosablePopup::OnDestroy();
}

void ComfortPopup::OnEnable() {
    AClosablePopup::OnEnable();
    ShowHint("");
    // The labels are read anew at each showing, so values changed while the page was closed appear
    // correctly.
    SetupTexts();
}

void ComfortPopup::OnDisable() {
    // Ends an edit still in progress before the base class takes the popup down, so the field is
    // not left focused while hidden.
    if (eng::InputField* field = m_codeField.get(); field && field->isFocused())
        field->DeactivateInputField();
    AClosablePopup::OnDisable();
}

bool ComfortPopup::IsClosable() const {
    return eng::Time::frameCount() != m_editEndedFrame;
}

void ComfortPopup::OnClickReducedMotion() {
    ComfortSettings::SetReducedMotion(!ComfortSettings::reducedMotion());
    SetupTexts();
}

void ComfortPopup::OnClickToggleDrive() {
    ComfortSettings::SetToggleDrive(!ComfortSettings::toggleDrive());
    SetupTexts();
}

void ComfortPopup::OnClickLowPower() {
    ComfortSettings::SetLowPower(!ComfortSettings::lowPower());
    SetupTexts();
}

void ComfortPopup::OnClickGhosts() {
    // This switch is kept with the level records, unlike the three above, which live in
    // ComfortSettings.
    LevelRecords& records = LevelRecords::Current();
    records.SetGhostsEnabled(!records.ghostsEnabled());
    SetupTexts();
}

void ComfortPopup::OnClickCode() {
    eng::InputField* field = m_codeField.get();
    // A click during an edit is ignored; otherwise it would wipe the half-typed code.
    if (!field || field->isFocused()) return;
    field->ActivateInputField();
    field->SetTextWithoutNotify("");  // a new code, as the name edit begins empty
    ShowHint("");
}

void ComfortPopup::OnClickPlay() {
    eng::InputField* field = m_codeField.get();
    if (!field) return;
    // Ends the edit first, so the text read next is the finished entry.
    if (field->isFocused()) field->DeactivateInputField();
    PlayCode(field->text());
}

bool ComfortPopup::PlayCode(const std::string& code) {
    // Spaces and dashes alone count as no code, as does an empty string, and get a hint of their
    // own instead of the one for a wrong code.
    bool blank = true;
    for (char c : code)
        if (c != ' ' && c != '-') blank = false;
    if (blank) {
        ShowHint(Strings::Get("comfort.code.empty"));
        return false;
    }
    const TrackCodeRead read = TrackCode::Decode(code);
    // The exact reason goes to the log, while the player sees one general message. The popup stays
    // open for another try.
    if (!read.seed) {
        eng::LogInfo("Track code \"" + code + "\" refused: " + read.error);
        ShowHint(Strings::Get("comfort.code.bad"));
        return false;
    }
    // The track takes the place of the settings: they do not come back.
    onClosed.clear();
    // Comes after the clearing, or ReopenSettings would put the settings over the starting race.
    // From here on the hint is gone with the popup, so a failed load can only be logged.
    Close();
    if (!PlayTrackFromHome(*read.seed)) {
        eng::LogWarning("Track code \"" + code + "\": no level can be loaded now");
        return false;
    }
    return true;
}

void ComfortPopup::SetupTexts() {
    auto show = [](eng::Handle<PushButton>& button, const char* key, bool on) {
        if (PushButton* b = button.get())
            b->SetText(Strings::Get(key) + Strings::Get(on ? "settings.on" : "settings.off"));
    };
    show(m_motionBtn, "comfort.motion", ComfortSettings::reducedMotion());
    show(m_toggleDriveBtn, "comfort.toggle", ComfortSettings::toggleDrive());
    show(m_lowPowerBtn, "comfort.lowpower", ComfortSettings::lowPower());
    show(m_ghostBtn, "comfort.ghost", LevelRecords::Current().ghostsEnabled());
}

void ComfortPopup::ShowHint(const std::string& text) {
    if (eng::Text* hint = m_codeHint.get()) hint->text = text;
}

namespace {

/// Starts the track on the home page once the new level is built.
eng::Sequence StartTrackWhenBuilt(eng::Handle<Level> previous) {
    // Unscaled time, so the limit of 30 s also runs out while game time is slowed or stopped.
    const float until = eng::Time::unscaledTime() + 30.f;
    while (eng::Time::unscaledTime() < until) {
        co_await eng::WaitFrame();
        // Fetched again after each wait, because the scene may have changed while the sequence was
        // suspended.
        GameManager* gm = GameManager::Instance();
        if (!gm) co_return;
        Level* level = gm->currentLevel.get();
        // `previous` stays set until the old level is destroyed, so the level still on its way out
        // is not started by mistake. After that the new one must have its vehicle, with no load or
        // fade pending and the game back in the menu.
        if (previous || !level || !level->vehicle() || gm->isLoading() ||
            gm->levelChangeWaitingForFade() || gm->gameState != GameState::InMenu)
            continue;
        // As the home page's start button starts a race, without the offers before it.
        AUIManager* ui = AUIManager::Current();
        if (!ui) co_return;
        // The race panel is opened and made the root before the level starts, so the race begins
        // with its own page in place of the home page.
        ui->OpenPanel<GamePanel>(true, false);
        ui->SetCurrentPanelAsRoot();
        gm->StartLevel();
        co_return;
    }
    eng::LogWarning("The track of the code was not built in time: it waits on the home page");
}

}  // namespace

bool PlayTrackFromHome(uint32_t seed) {
    GameManager* gm = GameManager::Instance();
    AUIManager* ui = AUIManager::Current();
    // Refused while another load is under way, since the seed and the waiting sequence would then
    // meet the wrong level.
    if (!gm || !ui || gm->isLoading() || gm->levelChangeWaitingForFade()) return false;
    const std::string level = Authored().assets.randomLevel.name();
    // Set before the load, which is the run it is meant for. The same level name goes to the seed
    // and to the template, and the two must agree.
    RunSeed::ForceNext(seed, level);
    // The handle is taken before LoadLevel, while currentLevel is still the old one. Taken later
    // it could hold the new level, and the sequence would wait for that to vanish until its time
    // ran out.
    ui->StartSequence(StartTrackWhenBuilt(eng::Handle<Level>(gm->currentLevel.get())));
    gm->LoadLevel(NamedTemplate(level), kTemplateLevelIndex);
    return true;
}

namespace {

constexpr eng::Vec2 kComfortCardSize{900.f, 1260.f};
constexpr float kMotionY = -170.f;
constexpr float kToggleDriveY = -350.f;
constexpr float kLowPowerY = -530.f;
constexpr float kGhostY = -710.f;
constexpr eng::Vec2 kCodeLabelSize{780.f, 70.f};
constexpr float kCodeLabelY = -890.f;
// The code row fills the same 780: 500 for the box, 250 for the play button and 30 between them.
constexpr eng::Vec2 kCodeBoxSize{500.f, 136.f};
constexpr eng::Vec2 kPlaySize{250.f, 136.f};
constexpr float kCodeRowY = -980.f;
constexpr float kCodeHintY = -1140.f;

}  // namespace

ComfortPopup* BuildComfortPopup(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("ComfortPopup", parent);
    eng::GameObject* card = DialogCard(root, kComfortCardSize);
    DialogTitle(card, Strings::Get("comfort.title"), kSky);
    PushButton* close = DialogCloseButton(card, "ComfortCloseButton");

    // The four switches are built without text; SetupTexts writes their labels when the page is
    // shown.
    PushButton* motion = SwitchButton("ComfortMotionButton", card->transform(), kMotionY,
                                      kSwitchColor, nullptr, nullptr);
    PushButton* toggleDrive = SwitchButton("ComfortToggleDriveButton", card->transform(),
                                           kToggleDriveY, kSwitchColor, nullptr, nullptr);
    PushButton* lowPower = SwitchButton("ComfortLowPowerButton", card->transform(), kLowPowerY,
                                        kSwitchColor, nullptr, nullptr);
    PushButton* ghost = SwitchButton("ComfortGhostButton", card->transform(), kGhostY, kSwitchColor,
                                     nullptr, nullptr);
    // The other three keep the settings icon that SwitchButton gives them.
    ghost->SetIcon(SettingsIconSprite(SettingsIcon::Globe));

    eng::GameObject* labelGo = Element("ComfortCodeLabel", card->transform(), {0.5f, 1.f},
                                       kCodeLabelSize, {0.f, kCodeLabelY});
    Label(labelGo, Strings::Get("comfort.code.label"), 46, kInk, true);
    eng::GameObject* codeBox =
        Element("ComfortCodeBox", card->transform(), {0.f, 1.f}, kCodeBoxSize, {kRowX, kCodeRowY});
    CardBackground(codeBox, kNameBox, 30.f, false);
    eng::GameObject* fieldGo =
        Element("ComfortCodeField", codeBox->transform(), {0.f, 0.5f}, {452.f, 120.f}, {24.f, 0.f});
    eng::Text* codeText = Label(fieldGo, "", 58, kWhite, true, eng::TextAnchor::MiddleLeft);
    // The code is shown exactly as typed, without reading markup in it.
    codeText->supportRichText = false;
    eng::InputField* field = fieldGo->AddComponent<eng::InputField>();
    field->textComponent = codeText;
    field->characterLimit = 12;  // eight symbols with a dash or a few spaces
    eng::GameObject* codeBtnGo =
        Element("ComfortCodeButton", codeBox->transform(), {0.5f, 0.5f}, kCodeBoxSize, {0.f, 0.f});
    // Clear but clickable, like the button over the name; a click here reaches OnClickCode and not
    // the field itself.
    codeBtnGo->AddComponent<eng::Image>()->color = eng::Color::Clear();
    PushButton* codeBtn = codeBtnGo->AddComponent<PushButton>();
    codeBtn->targetGraphic = codeBtnGo->GetComponent<eng::Image>();
    codeBtn->transition = eng::SelectionTransition::None;
    PushButton* play =
        ActionButton("ComfortPlayButton", card->transform(), {1.f, 1.f}, kPlaySize,
                     {-kRowX, kCodeRowY}, kGo, Strings::Get("comfort.code.play"), 54);

    eng::GameObject* hintGo =
        Element("ComfortCodeHint", card->transform(), {0.5f, 1.f}, kHintSize, {0.f, kCodeHintY});
    eng::Text* hint = Label(hintGo, "", 36, kLeave, false);

    ComfortPopup* popup = root->AddComponent<ComfortPopup>();
    popup->SetCloseButton(close);
    ComfortPopup::Parts parts;
    parts.motionBtn = motion;
    parts.toggleDriveBtn = toggleDrive;
    parts.lowPowerBtn = lowPower;
    parts.ghostBtn = ghost;
    parts.codeBtn = codeBtn;
    parts.codeField = field;
    parts.playBtn = play;
    parts.codeHint = hint;
    popup->SetParts(parts);
    return popup;
}

}  // namespace game
