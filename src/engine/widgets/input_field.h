#pragma once
// A one-line text entry. A click on the field focuses it: platform text input
// starts (the IME's candidate list is placed at the field), committed text is
// appended up to characterLimit code points, the IME's composition (pre-edit)
// text shows after it until committed, Backspace deletes the last character,
// Return ends the edit, Escape ends it and restores the text the edit began
// with. A press anywhere else, hiding the field, or DeactivateInputField also
// ends the edit. onValueChanged is raised for every change of the text (a
// handler may rewrite the text, for example to upper case; it is raised again
// only if that changes it); onEndEdit once when an edit ends.
// The text component shows the text as typed (markup is not interpreted); the
// placeholder is shown while there is neither text nor composition.
// Keyboard text reaches the focused field in phase 1 (UiModule).

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/widgets/pointer_event_system.h"
#include "engine/widgets/pointer_events.h"

namespace eng {

class Graphic;
class Text;

/// One frame of keyboard text for the focused field.
struct TextInputFrame {
    struct Piece {
        bool composition = false;  ///< false: committed text
        std::string text;          ///< UTF-8
    };
    std::vector<Piece> pieces;  ///< in the order the platform delivered them
    bool backspace = false;
    bool submit = false;        ///< Return
    bool cancel = false;        ///< Escape
};

class InputField : public Component, public APointerClickHandler, public ASelectHandler {
public:
    Handle<Text> textComponent;   ///< shows the text; found on a child on Awake when not set
    Handle<Graphic> placeholder;  ///< shown while empty
    int characterLimit = 0;       ///< code points; 0 = no limit
    bool interactable = true;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return m_text; }
    /// Replaces the text (cut to characterLimit); raises onValueChanged when it changed.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    /// The IME pre-edit text of the current edit.
    const std::string& compositionString() const { return m_composition; }

    bool isFocused() const;
    /// Starts an edit (selects the field and starts platform text input).
    void ActivateInputField();
    /// Ends the edit, raising onEndEdit.
    void DeactivateInputField();

    /// The field being edited, or nullptr.
    static InputField* focused();
    /// Applies a frame of keyboard text to this field (when focused).
    void ProcessTextInput(const TextInputFrame& frame);

    void OnPointerClick(PointerEventData& event) override;
    void OnDeselect() override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string Limited(const std::string& value) const;
    void ChangeText(const std::string& value, bool notify);
    void EndEdit(bool restore);
    void UpdateDisplay();

    std::string m_text;
    std::string m_composition;
    std::string m_textAtActivation;
    int m_notifyDepth = 0;
};

/// Number of code points of UTF-8 text.
int CodePointCount(const std::string& utf8);
/// The first `count` code points of UTF-8 text.
std::string CodePointPrefix(const std::string& utf8, int count);

}  // namespace eng
