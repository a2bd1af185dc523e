// Every screen of the running game laid out in both languages at the
// 1080×1920 reference: each panel and popup the screens register (and the
// publisher's pages) is opened in turn, and every label shown must fit its
// box — a one-line label its width, a wrapping one its height. One failure
// lists every label that does not, with its language, screen, text and sizes,
// and every button whose icon runs into its text.
// Then the settings popup switches the language at once, without a restart,
// and the choice is there after one. The same screens are laid out again on
// a landscape desktop window and a tall phone: no button may leave the
// screen or run into another.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/loading_panel.h"
#include "app/ui_text.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "engine/render/screen.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "play_session.h"
#include "ui/framework/strings.h"
#include "ui/framework/type_names.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/look/look.h"
#include "ui/settings_popup.h"

namespace {

using game::Strings;
using game::UiDriver;

// Counted in canvas reference units. CheckLabels compares local sizes and uses it as it is, while
// the checks on screen rects multiply it by the canvas scale first. Text 202 wide passes in a box
// of 200; 203 is reported.
constexpr float kSlack = 2.f;  ///< reference px of rounding allowed

/// Every shown label under `root` that spills out of its box.
void CheckLabels(eng::GameObject* root, const std::string& where, std::vector<std::string>& out) {
    // A hidden object ends the walk here, so its whole subtree goes unmeasured. The caller must
    // have opened the screen first.
    if (!root || !root->activeInHierarchy()) return;
    eng::Transform* t = root->transform();
    // Labels with best fit are left out because their font size adapts to the box, so the
    // preferred size would not tell whether they spill.
    if (eng::Text* label = root->GetComponent<eng::Text>();
        label && label->enabled() && !label->text.empty() && !label->resizeTextForBestFit) {
        // This is the local, unscaled rect, in the same units as the preferred sizes, so the
        // result does not depend on the window's scale.
        const eng::Rect box = label->rectTransform()->rect();
        std::ostringstream line;
        // The wrap mode picks the one dimension that can fail: an overflowing label is measured by
        // width only, a wrapping one by height only. A label therefore adds at most one line.
        if (label->horizontalOverflow == eng::HorizontalWrapMode::Overflow &&
            label->preferredWidth() > box.width + kSlack)
            line << where << " / " << root->name << ": \"" << label->text << "\" is "
                 << label->preferredWidth() << " px wide in a box of " << box.width;
        else if (label->horizontalOverflow == eng::HorizontalWrapMode::Wrap &&
                 label->preferredHeight() > box.height + kSlack)
            line << where << " / " << root->name << ": \"" << label->text << "\" is "
                 << label->preferredHeight() << " px tall in a box of " << box.height;
        if (!line.str().empty()) out.push_back(line.str());
    }
    for (int i = 0; i < t->childCount(); ++i) CheckLabels(t->GetChild(i)->gameObject(), where, out);
}

/// A button a player can see, with its screen rect.
struct ShownButton {
    std::string name;
    eng::Rect rect;
};

// Appends to `out` without clearing it, parents before children, so CheckButtons can gather
// several roots into one list and compare across them.
void CollectButtons(eng::GameObject* root, std::vector<ShownButton>& out) {
    if (!root || !root->activeInHierarchy()) return;
    // The alpha comes from the groups that apply to the object, so a button in a faded-out group
    // counts as unseen. Only this button is skipped; the walk still goes on to its children.
    if (eng::Button* button = root->GetComponent<eng::Button>();
        button && button->enabled() && eng::AlphaGroup::Evaluate(*root).alpha > 0.02f) {
        const eng::Rect rect = root->GetComponent<eng::RectTransform>()->ScreenRect();
        // Rects under one pixel either way cannot be seen or pressed, so they take no part in the
        // layout check.
        if (rect.width >= 1.f && rect.height >= 1.f) out.push_back({root->name, rect});
    }
    eng::Transform* t = root->transform();
    for (int i = 0; i < t->childCount(); ++i) CollectButtons(t->GetChild(i)->gameObject(), out);
}

/// Every shown button of `screen` (and of the bars shown over a page) that
/// leaves the screen or overlaps another.
void CheckButtons(game::AUIManager* ui, eng::Component* screen, const std::string& where,
                  std::vector<std::string>& out) {
    std::vector<ShownButton> buttons;
    CollectButtons(screen->gameObject(), buttons);
    // The cast succeeds only for pages. The visible bars join the page's list, so a page button
    // under a bar button is found as an ordinary overlap. For a popup the cast gives null and only
    // its own buttons are compared.
    if (dynamic_cast<game::AUIPanel*>(screen))
        for (game::AUITopCanvas* bar : ui->topCanvases())
            if (bar->Visible()) CollectButtons(bar->gameObject(), buttons);
    const eng::Vec2 size = eng::Canvas::ScreenSize();
    // Screen rects are in real pixels, so the tolerance is brought to the same scale: at a factor
    // of 0.375 the 2 reference units become 0.75 px.
    const float slack = kSlack * eng::Canvas::ComputeScaleFactor(size, {1080.f, 1920.f}, 0.f,
                                                                 eng::ScreenMatchMode::Expand);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const eng::Rect& r = buttons[i].rect;
        if (r.xMin() < -slack || r.yMin() < -slack || r.xMax() > size.x + slack ||
            r.yMax() > size.y + slack) {
            std::ostringstream line;
            line << where << " / " << buttons[i].name << " leaves the screen: (" << r.xMin() << ", "
                 << r.yMin() << ")-(" << r.xMax() << ", " << r.yMax() << ")";
            out.push_back(line.str());
        }
        // Starting after `i` reports each pair once and never compares a button with itself. A
        // button nested in another button is in the list too and counts as an overlap.
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const eng::Rect both = r.Intersect(buttons[j].rect);
            // Both sides of the shared area must exceed the slack, so neighbours that merely touch
            // pass: with a slack of 2, a strip 300 wide and 1 high is no fault.
            if (both.width > slack && both.height > slack)
                out.push_back(where + " / " + buttons[i].name + " runs into " + buttons[j].name);
        }
    }
}

/// Every shown button under `root` whose icon runs into its text.
void CheckIconRows(eng::GameObject* root, const std::string& where, std::vector<std::string>& out) {
    if (!root || !root->activeInHierarchy()) return;
    // Only rows that have both an icon and some text can collide; either pointer may be null.
    if (const auto* row = root->GetComponent<game::look::IconBesideLabel>();
        row && row->icon() && row->label() && !row->label()->text.empty()) {
        const eng::Text* label = row->label();
        const eng::Rect box = label->rectTransform()->ScreenRect();
        // Screen pixels per local unit, taken from the label's own box: 300 px on screen for a
        // local width of 600 gives 0.5. The lower bound of 1 avoids dividing by zero on a
        // collapsed box.
        const float scale = box.width / std::max(1.f, label->rectTransform()->rect().width);
        // Takes the text as centred in its box. With the box centre at 400, a preferred width of
        // 200 and a scale of 0.5, the text starts at 350.
        const float textLeft = box.center().x - label->preferredWidth() * scale * 0.5f;
        const float iconRight = row->icon()->ScreenRect().xMax();
        // Tests one side only, for an icon standing left of its text. In that example an icon
        // ending at 351 passes and one ending at 352 is reported.
        if (iconRight > textLeft + kSlack * scale) {
            std::ostringstream line;
            line << where << " / " << root->name << ": the icon ends at " << iconRight
                 << " px, over the text \"" << label->text << "\" from " << textLeft;
            out.push_back(line.str());
        }
    }
    eng::Transform* t = root->transform();
    for (int i = 0; i < t->childCount(); ++i)
        CheckIconRows(t->GetChild(i)->gameObject(), where, out);
}

class ScreensLanguages : public ::testing::Test {
  protected:
    // Starts the game and returns once a level has loaded. Passing the same folder to two sessions
    // lets the second find what the first saved.
    void Open(std::filesystem::path folder) {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{}, false, folder);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0));
        session->Frames(3);
    }
    std::unique_ptr<test::PlaySession> session;
};

TEST_F(ScreensLanguages, NoLabelOfAnyScreenOverflowsItsBoxInEitherLanguage) {
    Open({});
    std::vector<std::string> overflows;
    int screens = 0;
    for (std::string_view language : Strings::kLanguages) {
        ASSERT_TRUE(Strings::SetLanguage(language));
        const std::string lang(language);
        // Closed screens are inactive, so the search has to include inactive objects to reach
        // them.
        for (game::AUIPanel* panel : eng::SceneManager::FindObjectsOfType<game::AUIPanel>(true)) {
            game::AUIManager* ui = panel->UIManager.get();
            // A screen without a manager cannot be opened, so it is skipped and not counted.
            if (!ui) continue;
            ui->OpenPanel(panel->GetType(), false);
            // The opened screen gets a few frames to settle its layout before it is measured.
            session->Frames(3);
            CheckLabels(panel->gameObject(),
                        "[" + lang + "] " + game::ScreenClassName(panel->GetType()), overflows);
            CheckIconRows(panel->gameObject(),
                          "[" + lang + "] " + game::ScreenClassName(panel->GetType()), overflows);
            ++screens;
        }
        for (game::AUIPopup* popup : eng::SceneManager::FindObjectsOfType<game::AUIPopup>(true)) {
            game::AUIManager* ui = popup->UIManager.get();
            if (!ui) continue;
            ui->OpenPopup(popup);
            session->Frames(3);
            CheckLabels(popup->gameObject(),
                        "[" + lang + "] " + game::ScreenClassName(typeid(*popup)), overflows);
            CheckIconRows(popup->gameObject(),
                          "[" + lang + "] " + game::ScreenClassName(typeid(*popup)), overflows);
            // Closed before the next one opens, so popups do not pile up over each other.
            ui->CloseActivePopup(true);
            session->Frames(1);
            ++screens;
        }
    }
    // Guards against an empty pass: had the search found nothing, there would be no overflow
    // either. Each screen counts once per language, so six screens give 12.
    EXPECT_GE(screens, 2 * 6) << "the screens were not found";
    std::string all;
    for (const std::string& o : overflows) all += "\n  " + o;
    // The list also holds the lines of the icon check, so either kind of fault fails here.
    EXPECT_TRUE(overflows.empty()) << overflows.size() << " labels overflow:" << all;
}

TEST_F(ScreensLanguages, NoButtonLeavesTheScreenOrRunsIntoAnotherOnAWideOrTallScreen) {
    Open({});
    struct Shape {
        const char* what;
        int width, height;
    };
    const Shape shapes[] = {
        {"reference 1080x1920", 1080, 1920},
        {"landscape window 1280x720", 1280, 720},
        {"tall phone 1080x2400", 1080, 2400},
    };
    std::vector<std::string> faults;
    for (const Shape& shape : shapes) {
        // Set before the screens open, so that each one is laid out for the new size.
        eng::Screen::SetSize(shape.width, shape.height);
        for (game::AUIPanel* panel : eng::SceneManager::FindObjectsOfType<game::AUIPanel>(true)) {
            game::AUIManager* ui = panel->UIManager.get();
            if (!ui) continue;
            ui->OpenPanel(panel->GetType(), false);
            // Measured too early, a sliding button could seem off the screen, and one still at an
            // alpha of 0.02 or less would be left out by CollectButtons.
            session->Frames(60);  // pages slide and fade in
            CheckButtons(
                ui, panel,
                std::string("[") + shape.what + "] " + game::ScreenClassName(panel->GetType()),
                faults);
        }
        for (game::AUIPopup* popup : eng::SceneManager::FindObjectsOfType<game::AUIPopup>(true)) {
            game::AUIManager* ui = popup->UIManager.get();
            if (!ui) continue;
            ui->OpenPopup(popup);
            session->Frames(60);
            CheckButtons(
                ui, popup,
                std::string("[") + shape.what + "] " + game::ScreenClassName(typeid(*popup)),
                faults);
            ui->CloseActivePopup(true);
            session->Frames(1);
        }
    }
    // The screen size is global and outlives this test, so it is put back before the result is
    // judged.
    eng::Screen::ResetToDefault();
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << all;
}

TEST_F(ScreensLanguages, TheSettingsSwitchTheLanguageAtOnceAndTheChoiceStays) {
    // Not const, because mkdtemp writes the generated name over the X's in this buffer.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crestline-language-XXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    Open(folder);
    // The new folder holds no saved choice, so this is the starting language.
    EXPECT_EQ(Strings::language(), "zh");
    game::AUIManager::Current()->OpenPopup<game::SettingsPopup>();
    session->Frames(2);
    // A text that is not shown gives an empty string, which fails the comparison instead of
    // throwing.
    EXPECT_EQ(UiDriver::TextOf("SettingsPopupCardTitle").value_or(""), "设置");
    EXPECT_EQ(UiDriver::TextOf("SettingsLanguageButtonContentText").value_or(""), "语言:  中文");
    ASSERT_TRUE(UiDriver::Press("SettingsLanguageButton"));
    session->Frames(3);
    EXPECT_EQ(Strings::language(), "en");
    EXPECT_EQ(UiDriver::CurrentPopup(), "SettingsPopup") << "the switch closed the settings";
    EXPECT_EQ(UiDriver::TextOf("SettingsPopupCardTitle").value_or(""), "Settings");
    EXPECT_EQ(UiDriver::TextOf("SettingsSoundButtonContentText").value_or(""), "Sound:   On ");
    EXPECT_EQ(UiDriver::TextOf("SettingsLanguageButtonContentText").value_or(""),
              "Language:  English");
    EXPECT_EQ(UiDriver::TextOf("SettingsPrivacyButton").value_or(""), "Privacy Policy");
    // The home page under the settings follows at once, composed texts too.
    EXPECT_EQ(UiDriver::TextOf("GarageButtonLockText").value_or(""), "Level 3\nunlocks");
    // The layers under the screens follow too: the loading screen, the nameplate.
    EXPECT_EQ(game::LoadingPanel::ProgressText(5), "Loading... (5%)");
    // The second argument is Chinese, yet English comes back, so the text was looked up in the
    // current language.
    EXPECT_EQ(game::UiText("nameplate.points", "积分:"), "Points: ");

    // The old session must end first: Open builds the new one before the assignment would release
    // the old, and both would be alive on the same folder.
    session.reset();
    Open(folder);  // the system says Chinese; the player said English
    EXPECT_EQ(Strings::language(), "en");
    game::AUIManager::Current()->OpenPopup<game::SettingsPopup>();
    session->Frames(2);
    EXPECT_EQ(UiDriver::TextOf("SettingsPopupCardTitle").value_or(""), "Settings");
    // A second press goes back to Chinese, so the button works in both directions, also from a
    // restored choice.
    ASSERT_TRUE(UiDriver::Press("SettingsLanguageButton"));
    session->Frames(3);
    EXPECT_EQ(UiDriver::TextOf("SettingsPopupCardTitle").value_or(""), "设置");
    // Ends the session before its folder is deleted beneath it.
    session.reset();
    // With an error code remove_all reports failure without throwing, so a leftover folder does
    // not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
