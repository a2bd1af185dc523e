/*
 * Keeps at most one field in edit, recorded in a shared handle, and sends text changes through one
 * function. ActivateInputField takes the focus, ProcessTextInput applies a frame of keyboard text,
 * and EndEdit gives the focus up. Handlers raised on the way may destroy the field or end the
 * edit, so code that continues after them first checks a handle to itself.
 */
#include "engine/widgets/input_field.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"

namespace eng {
namespace {

Handle<InputField>& Focused() {
    static Handle<InputField> field;
    return field;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

int CodePointCount(const std::string& s) {
    int n = 0;
    for (char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

// Cuts only in front of a lead byte, so a multi-byte character is not split. For "aéb" (4 bytes)
// and count 2, n reaches 2 at index 3 and the first 3 bytes are returned.
std::string CodePointPrefix(const std::string& s, int count) {
    if (count <= 0) return {};
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!IsContinuation(s[i])) {
            if (n == count) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

InputField* InputField::focused() { return Focused().get(); }

bool InputField::isFocused() const { return Focused().get() == this; }

void InputField::Awake() {
    EnsureRectTransform(*gameObject());
    if (!textComponent) textComponent = GetComponentInChildren<Text>(true);
    UpdateDisplay();
}

std::string InputField::Limited(const std::string& value) const {
    return characterLimit > 0 ? CodePointPrefix(value, characterLimit) : value;
}

void InputField::SetText(const std::string& value) { ChangeText(Limited(value), true); }

void InputField::SetTextWithoutNotify(const std::string& value) { ChangeText(Limited(value), false); }

void InputField::ChangeText(const std::string& value, bool notify) {
    if (value == m_text) return;
    m_text = value;
    UpdateDisplay();
    // Bounds handlers that change the text on every raise: with eight raises already nested, a
    // change is still stored and shown but not announced.
    if (notify && m_notifyDepth < 8) {
        // A handler may set the text again (upper-casing it): that raises
        // once more only when it changes the text.
        ++m_notifyDepth;
        Handle<InputField> self(this);
        // Handlers get a copy, so a nested SetText does not alter the string they are reading.
        const std::string copy = m_text;
        onValueChanged.Raise(copy);
        if (self) --m_notifyDepth;
    }
}

void InputField::ActivateInputField() {
    if (!interactable || !isActiveAndEnabled()) return;
    if (InputField* other = Focused().get(); other && other != this) other->DeactivateInputField();
    // Tested after the other field has ended, because its onEndEdit handlers may have focused this
    // one already.
    if (isFocused()) return;
    Focused() = this;
    m_textAtActivation = m_text;
    m_composition.clear();
    if (PointerEventSystem* events = PointerEventSystem::current()) events->SetSelectedGameObject(gameObject());
    Input::StartTextInput();
    if (RectTransform* rt = gameObject()->GetComponent<RectTransform>()) {
        // The IME wants window coordinates (y down).
        const Rect r = rt->ScreenRect();
        const Vec2 window = Input::screenSize();
        // Converts screen pixels to window units. With a screen height of 1600 and a window height
        // of 800, sy is 0.5, so a rect whose top is at 140 goes to (1600 - 140) * 0.5 = 730.
        const float sx = window.x / static_cast<float>(Screen::width());
        const float sy = window.y / static_cast<float>(Screen::height());
        Input::SetTextInputRect({r.x * sx, (static_cast<float>(Screen::height()) - r.yMax()) * sy}, {r.width * sx, r.height * sy});
    }
    UpdateDisplay();
}

void InputField::DeactivateInputField() { EndEdit(false); }

void InputField::EndEdit(bool restore) {
    if (!isFocused()) return;
    // Focus goes first: clearing the selection below calls OnDeselect, which comes back here and
    // must return at once, or onEndEdit would be raised twice.
    Focused().reset();
    m_composition.clear();
    Input::StopTextInput();
    Handle<InputField> self(this);
    if (restore) ChangeText(m_textAtActivation, true);
    if (!self) return;
    UpdateDisplay();
    if (PointerEventSystem* events = PointerEventSystem::current())
        if (events->selectedGameObject() == gameObject()) events->SetSelectedGameObject(nullptr);
    if (!self) return;
    const std::string copy = m_text;
    onEndEdit.Raise(copy);
}

void InputField::ProcessTextInput(const TextInputFrame& frame) {
    if (!isFocused()) return;
    Handle<InputField> self(this);
    for (const TextInputFrame::Piece& piece : frame.pieces) {
        if (piece.composition) {
            m_composition = piece.text;
            UpdateDisplay();
        } else {
            m_composition.clear();
            ChangeText(Limited(m_text + piece.text), true);
        }
        // A handler may have ended the edit, in which case the rest of the frame is dropped.
        if (!self || !isFocused()) return;
    }
    // While a composition is pending, backspace leaves the committed text alone. Otherwise it
    // removes a whole code point: "né" becomes "n", although two bytes go.
    if (frame.backspace && m_composition.empty() && !m_text.empty()) {
        const int n = CodePointCount(m_text);
        ChangeText(CodePointPrefix(m_text, n - 1), true);
        if (!self || !isFocused()) return;
    }
    // Cancel wins when both flags arrive in one frame.
    if (frame.cancel) {
        EndEdit(true);
    } else if (frame.submit) {
        EndEdit(false);
    }
}

void InputField::OnPointerClick(PointerEventData& event) {
    (void)event;
    if (!interactable || !AlphaGroup::Evaluate(*gameObject()).interactable) return;
    ActivateInputField();
}

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnDisable() { DeactivateInputField(); }

// Gives up focus without raising onEndEdit, unlike OnDisable, which ends the edit in full.
void InputField::OnDestroy() {
    if (isFocused()) {
        Focused().reset();
        Input::StopTextInput();
    }
}

void InputField::UpdateDisplay() {
    if (Text* t = textComponent.get()) {
        t->supportRichText = false;
        // The composition is joined in for display only; m_text holds committed text.
        t->text = isFocused() ? m_text + m_composition : m_text;
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(m_text.empty() && m_composition.empty());
}

}  // namespace eng
