#pragma once
// The look every screen shares, for the 1080×1920 portrait reference:
// the palette (green for go, gold for coins, cyan for gems, red only for
// leaving), the game's own icons drawn from vector shapes and rasterised
// once, rounded cards with a soft shadow (nine-sliced), and builder
// functions that make labels, cards, icons and buttons in that style. Every
// sprite is made on first use and shared.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/sprite.h"
#include "engine/widgets/text.h"

namespace game {

class PushButton;

namespace look {

// --- palette -------------------------------------------------------------------------
inline const eng::Color kGo = eng::Color::FromHex(0x3CC85A);
inline const eng::Color kGold = eng::Color::FromHex(0xFFC22E);
inline const eng::Color kGoldDark = eng::Color::FromHex(0xC9820A);
inline const eng::Color kGem = eng::Color::FromHex(0x2FD8F2);
inline const eng::Color kLeave = eng::Color::FromHex(0xF0483E);
inline const eng::Color kInk =
    eng::Color::FromHex(0x17284A);  ///< dark navy of cards over the world
inline const eng::Color kInkSoft = eng::Color{0.09f, 0.16f, 0.29f, 0.78f};
inline const eng::Color kSky = eng::Color::FromHex(0x2E8BEA);  ///< the player's own colour
inline const eng::Color kRival = eng::Color::FromHex(0xF0483E);
inline const eng::Color kWhite = eng::Color::White();
inline const eng::Color kCream = eng::Color::FromHex(0xFFF4D6);  ///< behind coin amounts
inline const eng::Color kTrack = eng::Color{0.05f, 0.09f, 0.18f, 0.55f};

// --- sizes (reference px) -----------------------------------------------------------------
inline constexpr float kCardRadius = 36.f;
inline constexpr float kShadowMargin = 14.f;  ///< room around a card for its shadow
inline constexpr float kMinTouch = 120.f;     ///< smallest touch target
/// The bottom band of every page kept for the banner advertisement (its strip
/// is 150 high and stands 10 over the bottom edge) and a gap over it: no
/// button of a page reaches lower.
inline constexpr float kBannerClearance = 180.f;

enum class Icon {
    Coin,
    Gem,
    Car,
    Flag,
    Settings,
    Shop,
    Garage,
    Trophy,
    Back,
    Play,
    Video,
    Crown,
    Home,
    Retry,
    Hand
};

/// The icon's sprite (square, with a soft shadow baked in).
eng::SpriteRef IconSprite(Icon icon);
/// A white rounded card of corner `radius` with a soft shadow around it,
/// nine-sliced; an image using it extends kShadowMargin past the card.
eng::SpriteRef CardSprite(float radius);
/// The same without a shadow (bars, tracks, highlights).
eng::SpriteRef FlatCardSprite(float radius);
/// The focus ring of the keyboard and gamepad around a button whose corners
/// have `buttonRadius`: a rounded white line with a dark edge and a soft
/// glow, kFocusRingGap off the button, nine-sliced; its image extends
/// kFocusRingOutset past the button on every side.
eng::SpriteRef FocusRingSprite(float buttonRadius);
inline constexpr float kFocusRingGap = 10.f;   ///< reference px between button and ring
inline constexpr float kFocusRingWidth = 9.f;  ///< reference px of the white line
inline constexpr float kFocusRingOutset = kFocusRingGap + kFocusRingWidth + kShadowMargin;

// --- builders -------------------------------------------------------------------------
/// A UI element of `size` placed by `anchor` (also its pivot) at `position`
/// from that anchor.
eng::RectTransform* Place(eng::GameObject* go, eng::Vec2 anchor, eng::Vec2 size,
                          eng::Vec2 position);
eng::GameObject* Element(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                         eng::Vec2 size, eng::Vec2 position);
/// A rounded card filling `parent` (its shadow reaches past it); not a raycast target.
eng::Image* CardBackground(eng::GameObject* parent, eng::Color color, float radius = kCardRadius,
                           bool shadow = true);
/// A label filling `parent`.
eng::Text* Label(eng::GameObject* parent, const std::string& text, int fontSize, eng::Color color,
                 bool bold, eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter);
/// A label with a dark copy under it (titles over the world).
/// `shadowOut` receives the dark copy (to keep its text in step).
eng::Text* ShadowedLabel(eng::GameObject* parent, const std::string& text, int fontSize,
                         eng::Color color,
                         eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter,
                         eng::Text** shadowOut = nullptr);
/// An icon image filling `parent`.
eng::Image* IconImage(eng::GameObject* parent, Icon icon, eng::Color tint = eng::Color::White());
/// A rounded button of `color` with an optional icon left of its text, the
/// click animation on and the label bound to the button's texts. With an
/// icon, icon and text sit side by side centred together, laid out again
/// whenever the text changes (IconBesideLabel).
PushButton* ActionButton(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                         eng::Vec2 size, eng::Vec2 position, eng::Color color,
                         const std::string& text, int fontSize, const Icon* icon = nullptr);
/// The reward pill filling `pill`: a cream rounded card (no shadow), the coin
/// icon of `iconSize` inset by `inset` at its left and the amount, `text`,
/// right-aligned in gold beside it. Returns the amount's label, named after
/// the pill with "Text".
eng::Text* CoinPill(eng::GameObject* pill, const std::string& text, int fontSize, float iconSize,
                    float inset);
/// Keeps a button's icon just left of its label, the two centred together in
/// the button, whatever the label says (a new text, another language). Lays
/// out when the text or the canvas scale changes, not every frame.
class IconBesideLabel final : public eng::Component {
  public:
    /// `content` holds the label (and its shadow) and the icon at its left.
    void Bind(eng::RectTransform* content, eng::RectTransform* icon, eng::Text* label,
              float iconSize, float gap, float padding);
    void LateUpdate() override;
    /// Lays out now.
    void Layout();
    const eng::RectTransform* icon() const { return m_icon.get(); }
    const eng::Text* label() const { return m_label.get(); }

  private:
    eng::Handle<eng::RectTransform> m_content;
    eng::Handle<eng::RectTransform> m_icon;
    eng::Handle<eng::Text> m_label;
    float m_iconSize = 0.f;
    float m_gap = 0.f;
    float m_padding = 0.f;
    std::string m_laidOutText;
    float m_laidOutScale = -1.f;
    float m_laidOutWidth = -1.f;
};

/// Keeps a card (a caption's backing) as wide as its label's text plus
/// `padding` on each side, at least `minWidth`, centred where it stands; lays
/// out when the text or the canvas scale changes.
class CardFitsLabel final : public eng::Component {
  public:
    void Bind(eng::RectTransform* card, eng::Text* label, float padding, float minWidth);
    void LateUpdate() override;
    /// Lays out now.
    void Layout();

  private:
    eng::Handle<eng::RectTransform> m_card;
    eng::Handle<eng::Text> m_label;
    float m_padding = 0.f;
    float m_minWidth = 0.f;
    std::string m_laidOutText;
    float m_laidOutScale = -1.f;
};

/// A caption over the world: white bold text with its shadow on a dark
/// rounded backing as wide as the text, readable on a bright sky or snow as
/// on dark ground. Fills `parent` (the backing takes its height).
eng::Text* WorldCaption(eng::GameObject* parent, const std::string& text, int fontSize);

/// A round button with only an icon.
PushButton* IconButton(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                       float diameter, eng::Vec2 position, eng::Color color, Icon icon);

}  // namespace look
}  // namespace game
