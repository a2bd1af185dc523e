/*
 * Lets the player pick a nation from a grid of flags and keeps the choice in the player data. A
 * clicked flag raises one static event with its index; the popup hears it, moves the selection
 * mark, saves and shows the confirm button. OnEnable rebuilds that state from the stored index,
 * where -1 means no choice, and runs a bounce while there is none. Both classes bind their buttons
 * in Awake from handles given by SetParts, so SetParts must come first.
 */
#include "ui/select_flag_popup.h"

#include <algorithm>
#include <string>

#include "app/application_manager.h"
#include "app/game_datas.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "level/play_content.h"
#include "opponents/flag_pictures.h"
#include "ui/dialog_card.h"
#include "ui/framework/strings.h"
#include "ui/look/look.h"
#include "ui/look/settings_icons.h"
#include "ui/settings_popup.h"

namespace game {

// --- TerritorySelector ------------------------------------------------------------------------

void TerritorySelector::SetParts(PushButton* button, eng::GameObject* selector) {
    m_pushButton = button;
    m_selector = selector;
}

// The handler reads `index` when the click comes, not when it is bound, so the number may still be
// set afterwards.
void TerritorySelector::Awake() {
    if (PushButton* button = m_pushButton.get())
        m_click = button->onClick.Add([this] { onClickTerritoryAction.Raise(index); });
}

void TerritorySelector::OnDestroy() {
    m_click.Disconnect();
}

void TerritorySelector::SetSelected(bool selected) {
    if (eng::GameObject* mark = m_selector.get()) mark->SetActive(selected);
}

bool TerritorySelector::selected() const {
    const eng::GameObject* mark = m_selector.get();
    return mark && mark->activeSelf();
}

// --- SelectFlagPopup ---------------------------------------------------------------------------

void SelectFlagPopup::SetParts(PushButton* confirm, std::vector<TerritorySelector*> selectors,
                               eng::Transform* bouncing) {
    m_confirmBtn = confirm;
    m_btns.clear();
    for (TerritorySelector* s : selectors) m_btns.emplace_back(s);
    m_bouncing = bouncing;
}

void SelectFlagPopup::Awake() {
    AClosablePopup::Awake();
    // The event is static and shared by the selectors, so a hidden popup hears it as well; the
    // check keeps it from acting on clicks that are not its own.
    m_territory = TerritorySelector::onClickTerritoryAction.Add([this](int i) {
        if (gameObject()->activeInHierarchy()) OnClickTerritory(i);
    });
    if (PushButton* confirm = m_confirmBtn.get())
        m_confirm = confirm->onClick.Add([this] { OnConfirm(); });
}

// The static event outlives the popup, so its connection has to be cut here or a later click would
// call into a destroyed object.
void SelectFlagPopup::OnDestroy() {
    m_territory.Disconnect();
    m_confirm.Disconnect();
    AClosablePopup::OnDestroy();
}

void SelectFlagPopup::OnEnable() {
    AClosablePopup::OnEnable();
    const GameDatas* datas = ApplicationManager::datas();
    // Missing player data counts as no choice. The builder numbers the flags from 0, so -1 marks
    // none of them.
    const int chosen = datas ? datas->selectedNationIndex() : -1;
    for (const auto& s : m_btns)
        if (TerritorySelector* selector = s.get()) selector->SetSelected(selector->index == chosen);
    if (PushButton* confirm = m_confirmBtn.get()) confirm->gameObject()->SetActive(chosen != -1);
    StopBounce();
    // One loop lasts 1.1 s: 0.6 s of rest, then a punch of 0.5 s.
    if (chosen == -1)
        if (eng::Transform* grid = m_bouncing.get()) {
            // The flags call for a choice until one is made.
            m_bounceTween =
                eng::TweenSequence::Create()
                    .AppendInterval(0.6f)
                    .Append(eng::Tween::PunchScale(grid, eng::Vec3(0.04f), 0.5f, 4, 0.5f))
                    .SetLoops(-1)
                    .SetLink(this);
        }
}

void SelectFlagPopup::OnDisable() {
    StopBounce();
    AClosablePopup::OnDisable();
}

// Killing the tween can leave the grid in the middle of a punch, so its scale is set back to 1
// whether or not a tween was running.
void SelectFlagPopup::StopBounce() {
    if (m_bounceTween.IsActive()) m_bounceTween.Kill();
    if (eng::Transform* grid = m_bouncing.get()) grid->SetLocalScale(eng::Vec3(1.f));
}

void SelectFlagPopup::OnClickTerritory(int index) {
    GameDatas* datas = ApplicationManager::datas();
    if (!datas) return;
    // Read before the new index is stored, or the old mark could no longer be found. The old mark
    // goes off before the new one goes on, so a click on the flag already chosen leaves it marked.
    const int previous = datas->selectedNationIndex();
    for (const auto& s : m_btns)
        if (TerritorySelector* selector = s.get(); selector && selector->index == previous)
            selector->SetSelected(false);
    datas->SetSelectedNationIndex(index);
    ApplicationManager::SaveGameDatas();
    for (const auto& s : m_btns)
        if (TerritorySelector* selector = s.get(); selector && selector->index == index)
            selector->SetSelected(true);
    if (PushButton* confirm = m_confirmBtn.get()) confirm->gameObject()->SetActive(true);
    StopBounce();
}

// The nation was already stored by OnClickTerritory; what remains is to let the nameplates catch
// up.
void SelectFlagPopup::OnConfirm() {
    RefreshPlayerNameplates();
    Close();
}

// --- layout -----------------------------------------------------------------------------------

namespace {

constexpr int kColumns = 4;
constexpr eng::Vec2 kCellSize{190.f, 140.f};
constexpr eng::Vec2 kCellGap{20.f, 26.f};
constexpr float kGridTop = 230.f;     ///< from the card's top edge to the grid
constexpr float kCardBottom = 250.f;  ///< room for the confirm button
constexpr float kCardWidth = 940.f;
constexpr eng::Vec2 kConfirmSize{520.f, 150.f};

}  // namespace

SelectFlagPopup* BuildSelectFlagPopup(eng::Transform* parent) {
    using namespace look;
    const PlayContent content = CurrentPlayContent();
    // Without assets the count is 0, so the loop below does not run and its use of
    // `content.assets` needs no check of its own.
    const size_t nations = content.assets ? content.assets->listNationToSelectSprites.size() : 0;
    // Rounds up: 8 nations give (8 + 3) / 4 = 2 rows, 9 give 3.
    const int rows = static_cast<int>((nations + kColumns - 1) / kColumns);
    // The width is 4 * 190 + 3 * 20 = 820. Three rows are 3 * 140 + 2 * 26 = 472 high, which makes
    // the card 230 + 472 + 250 = 952. An empty list still gets the height of one row.
    const eng::Vec2 gridSize{kColumns * kCellSize.x + (kColumns - 1) * kCellGap.x,
                             std::max(1, rows) * kCellSize.y + std::max(0, rows - 1) * kCellGap.y};

    eng::GameObject* root = eng::CreateUiObject("SelectFlagPopup", parent);
    eng::GameObject* card = DialogCard(root, {kCardWidth, kGridTop + gridSize.y + kCardBottom});
    DialogTitle(card, Strings::Get("flag.title"), kSky);
    PushButton* close = DialogCloseButton(card, "SelectFlagCloseButton");
    eng::GameObject* hint =
        Element("SelectFlagHint", card->transform(), {0.5f, 1.f}, {820.f, 80.f}, {0.f, -120.f});
    Label(hint, Strings::Get("flag.hint"), 44, kInk, false);

    eng::GameObject* grid =
        Element("SelectFlagGrid", card->transform(), {0.5f, 1.f}, gridSize, {0.f, -kGridTop});
    std::vector<TerritorySelector*> selectors;
    for (size_t i = 0; i < nations; ++i) {
        // Cells are placed from the grid's top left corner, with y going down as negative numbers:
        // flag 5 is column 1, row 1, at x = 210 and y = -166.
        const int col = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        const std::string name = "FlagSelector" + std::to_string(i);
        PushButton* button =
            ActionButton(name, grid->transform(), {0.f, 1.f}, kCellSize,
                         {col * (kCellSize.x + kCellGap.x), -row * (kCellSize.y + kCellGap.y)},
                         eng::Color::FromHex(0xE2E8F4), "", 30);
        // The selection mark under the flag: a golden frame and a tick in the corner.
        eng::GameObject* mark = Element(name + "Selected", button->transform()->GetChild(0),
                                        {0.5f, 0.5f}, kCellSize + eng::Vec2(16.f), {0.f, 0.f});
        // The mark is 16 wider and higher than the cell, so the frame's edge shows around the
        // button.
        eng::GameObject* frame = eng::CreateUiObject(name + "Frame", mark->transform());
        eng::EnsureRectTransform(*frame)->SetStretchFull();
        CardBackground(frame, kGold, 30.f, false);
        eng::GameObject* tick =
            Element(name + "Tick", mark->transform(), {1.f, 1.f}, {70.f, 70.f}, {20.f, 20.f});
        eng::Image* tickImg = tick->AddComponent<eng::Image>();
        tickImg->sprite = SettingsIconSprite(SettingsIcon::Check);
        tickImg->raycastTarget = false;
        mark->SetActive(false);
        // Made after the mark under the same parent, which puts the flag on top of the golden
        // frame.
        eng::GameObject* flagGo = Element(name + "Flag", button->transform()->GetChild(0),
                                          {0.5f, 0.5f}, {150.f, 100.f}, {0.f, 0.f});
        eng::Image* flag = flagGo->AddComponent<eng::Image>();
        flag->sprite = FlagPictures::Find(content.assets->listNationToSelectSprites[i].name);
        flag->raycastTarget = false;
        TerritorySelector* selector = button->gameObject()->AddComponent<TerritorySelector>();
        // The position in the nation list is what gets saved, so reordering that list changes
        // which flag a stored choice means.
        selector->index = static_cast<int>(i);
        selector->SetParts(button, mark);
        selectors.push_back(selector);
    }

    // Gives ActionButton an icon to build with; SetIcon replaces its picture with the tick.
    const Icon check = Icon::Play;
    PushButton* confirm =
        ActionButton("SelectFlagConfirmButton", card->transform(), {0.5f, 0.f}, kConfirmSize,
                     {0.f, 70.f}, kGo, Strings::Get("flag.confirm"), 60, &check);
    confirm->SetIcon(SettingsIconSprite(SettingsIcon::Check));

    SelectFlagPopup* popup = root->AddComponent<SelectFlagPopup>();
    popup->SetCloseButton(close);
    popup->SetParts(confirm, selectors, grid->transform());
    return popup;
}

}  // namespace game
