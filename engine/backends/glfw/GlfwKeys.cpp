/*
 * Translates GLFW key codes into the engine's KeyCode. Letters, digits, function keys and keypad
 * digits are converted by their offset within a run, the other known keys through a switch. The
 * window code uses the same function for presses and for the releases it makes up itself, so both
 * name the same key.
 */
#include "engine/backends/glfw/GlfwKeys.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace eng {

KeyCode KeyFromGlfw(int k) {
    // Offset arithmetic needs KeyCode to list A to Z consecutively, as GLFW does: GLFW_KEY_C lies
    // 2 past GLFW_KEY_A and becomes int(KeyCode::A) + 2. Reordering the enum would break this
    // without a compile error.
    if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z) return KeyCode(int(KeyCode::A) + (k - GLFW_KEY_A));
    // Same rule for Alpha0 onwards. This is the digit row; the keypad's digits have their own
    // codes below.
    if (k >= GLFW_KEY_0 && k <= GLFW_KEY_9) return KeyCode(int(KeyCode::Alpha0) + (k - GLFW_KEY_0));
    // GLFW defines function keys beyond F12; those fall through to the switch and end as None.
    if (k >= GLFW_KEY_F1 && k <= GLFW_KEY_F12) return KeyCode(int(KeyCode::F1) + (k - GLFW_KEY_F1));
    if (k >= GLFW_KEY_KP_0 && k <= GLFW_KEY_KP_9)
        return KeyCode(int(KeyCode::Keypad0) + (k - GLFW_KEY_KP_0));
    // These keys share no common order between the two enums, so each is paired by hand.
    switch (k) {
        case GLFW_KEY_SPACE:
            return KeyCode::Space;
        case GLFW_KEY_ENTER:
            return KeyCode::Return;
        case GLFW_KEY_ESCAPE:
            return KeyCode::Escape;
        case GLFW_KEY_BACKSPACE:
            return KeyCode::Backspace;
        case GLFW_KEY_TAB:
            return KeyCode::Tab;
        case GLFW_KEY_INSERT:
            return KeyCode::Insert;
        case GLFW_KEY_DELETE:
            return KeyCode::Delete;
        case GLFW_KEY_HOME:
            return KeyCode::Home;
        case GLFW_KEY_END:
            return KeyCode::End;
        case GLFW_KEY_PAGE_UP:
            return KeyCode::PageUp;
        case GLFW_KEY_PAGE_DOWN:
            return KeyCode::PageDown;
        case GLFW_KEY_UP:
            return KeyCode::UpArrow;
        case GLFW_KEY_DOWN:
            return KeyCode::DownArrow;
        case GLFW_KEY_LEFT:
            return KeyCode::LeftArrow;
        case GLFW_KEY_RIGHT:
            return KeyCode::RightArrow;
        case GLFW_KEY_LEFT_SHIFT:
            return KeyCode::LeftShift;
        case GLFW_KEY_RIGHT_SHIFT:
            return KeyCode::RightShift;
        case GLFW_KEY_LEFT_CONTROL:
            return KeyCode::LeftControl;
        case GLFW_KEY_RIGHT_CONTROL:
            return KeyCode::RightControl;
        case GLFW_KEY_LEFT_ALT:
            return KeyCode::LeftAlt;
        case GLFW_KEY_RIGHT_ALT:
            return KeyCode::RightAlt;
        case GLFW_KEY_MINUS:
            return KeyCode::Minus;
        case GLFW_KEY_EQUAL:
            return KeyCode::Equals;
        case GLFW_KEY_LEFT_BRACKET:
            return KeyCode::LeftBracket;
        case GLFW_KEY_RIGHT_BRACKET:
            return KeyCode::RightBracket;
        case GLFW_KEY_SEMICOLON:
            return KeyCode::Semicolon;
        case GLFW_KEY_APOSTROPHE:
            return KeyCode::Quote;
        case GLFW_KEY_COMMA:
            return KeyCode::Comma;
        case GLFW_KEY_PERIOD:
            return KeyCode::Period;
        case GLFW_KEY_SLASH:
            return KeyCode::Slash;
        case GLFW_KEY_BACKSLASH:
            return KeyCode::Backslash;
        case GLFW_KEY_GRAVE_ACCENT:
            return KeyCode::BackQuote;
        case GLFW_KEY_KP_ADD:
            return KeyCode::KeypadPlus;
        case GLFW_KEY_KP_SUBTRACT:
            return KeyCode::KeypadMinus;
        case GLFW_KEY_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case GLFW_KEY_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case GLFW_KEY_KP_DECIMAL:
            return KeyCode::KeypadPeriod;
        // Kept apart from the main Enter key, which gives Return.
        case GLFW_KEY_KP_ENTER:
            return KeyCode::KeypadEnter;
        // Also catches GLFW_KEY_UNKNOWN (-1). The window's key callback drops None, so such keys
        // cause no input event.
        default:
            return KeyCode::None;
    }
}

}  // namespace eng
