/*
 * Translates the browser's KeyboardEvent.code strings into KeyCode values. KeyFromDomCode computes
 * letters, digits, keypad digits and function keys from the characters of the string, and looks up
 * the rest in kNamed. Matching is exact and case-sensitive, and whatever is not recognised becomes
 * KeyCode::None, which WebCanvas::OnKey ignores and leaves to the browser.
 */
#include "engine/backends/web/WebKeys.h"

namespace eng {

namespace {

struct Named {
    std::string_view code;
    KeyCode key;
};

// clang-format off
constexpr Named kNamed[] = {
    {"Space", KeyCode::Space}, {"Enter", KeyCode::Return}, {"Escape", KeyCode::Escape},
    {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab}, {"Insert", KeyCode::Insert},
    {"Delete", KeyCode::Delete}, {"Home", KeyCode::Home}, {"End", KeyCode::End},
    {"PageUp", KeyCode::PageUp}, {"PageDown", KeyCode::PageDown},
    {"ArrowUp", KeyCode::UpArrow}, {"ArrowDown", KeyCode::DownArrow},
    {"ArrowLeft", KeyCode::LeftArrow}, {"ArrowRight", KeyCode::RightArrow},
    {"ShiftLeft", KeyCode::LeftShift}, {"ShiftRight", KeyCode::RightShift},
    {"ControlLeft", KeyCode::LeftControl}, {"ControlRight", KeyCode::RightControl},
    {"AltLeft", KeyCode::LeftAlt}, {"AltRight", KeyCode::RightAlt},
    {"Minus", KeyCode::Minus}, {"Equal", KeyCode::Equals},
    {"BracketLeft", KeyCode::LeftBracket}, {"BracketRight", KeyCode::RightBracket},
    {"Semicolon", KeyCode::Semicolon}, {"Quote", KeyCode::Quote}, {"Comma", KeyCode::Comma},
    {"Period", KeyCode::Period}, {"Slash", KeyCode::Slash}, {"Backslash", KeyCode::Backslash},
    {"Backquote", KeyCode::BackQuote},
    {"NumpadAdd", KeyCode::KeypadPlus}, {"NumpadSubtract", KeyCode::KeypadMinus},
    {"NumpadMultiply", KeyCode::KeypadMultiply}, {"NumpadDivide", KeyCode::KeypadDivide},
    {"NumpadDecimal", KeyCode::KeypadPeriod}, {"NumpadEnter", KeyCode::KeypadEnter},
};
// clang-format on

KeyCode Offset(KeyCode first, int n) {
    return KeyCode(int(first) + n);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

KeyCode KeyFromDomCode(std::string_view code) {
    // "KeyC" gives 'C' - 'A' = 2, so the result is two past KeyCode::A.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return Offset(KeyCode::A, code[3] - 'A');
    if (code.size() == 6 && code.starts_with("Digit") && IsDigit(code[5]))
        return Offset(KeyCode::Alpha0, code[5] - '0');
    // The exact length keeps names such as "NumpadAdd" out of this branch; they are found in the
    // table.
    if (code.size() == 7 && code.starts_with("Numpad") && IsDigit(code[6]))
        return Offset(KeyCode::Keypad0, code[6] - '0');
    // "F12" reads 1, then 1 * 10 + 2 = 12, and lands 11 past F1. "F0" and "F13" fall outside the
    // range and give None.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && IsDigit(code[1])) {
        int n = code[1] - '0';
        if (code.size() == 3) {
            if (!IsDigit(code[2])) return KeyCode::None;
            n = n * 10 + (code[2] - '0');
        }
        if (n >= 1 && n <= 12) return Offset(KeyCode::F1, n - 1);
        return KeyCode::None;
    }
    for (const Named& n : kNamed)
        if (n.code == code) return n.key;
    return KeyCode::None;
}

}  // namespace eng
