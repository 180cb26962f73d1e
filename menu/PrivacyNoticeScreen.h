#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace metro {

// The game's privacy notice on a screen over the menu, a page of lines at a time: the up and
// down buttons (pointer, touch, or the keyboard's selection and Enter) and Page Up / Page Down
// scroll it, Home and End jump to its ends. The notice is word-wrapped into lines of at most
// kLineWidth characters when it is set, so that a page shows exactly visibleLines of them.
class PrivacyNoticeScreen : public eng::Behaviour {
public:
    static constexpr std::size_t kLineWidth = 74;

    eng::Ref<eng::Text> body;
    eng::Ref<eng::Text> where;  // "LINES 1-16 OF 40"
    eng::Ref<eng::Button> up;
    eng::Ref<eng::Button> down;
    int visibleLines = 16;

    void SetNotice(std::string_view text);
    const std::vector<std::string>& lines() const { return lines_; }
    int firstLine() const { return first_; }

    void Open();
    void Close();
    // Moves the page by `count` lines (negative: up), kept inside the notice.
    void ScrollBy(int count);
    void Update() override;

    // Splits text into lines of at most `width` characters, breaking at spaces where it can;
    // the text's own line breaks stay, blank lines included.
    static std::vector<std::string> Wrap(std::string_view text, std::size_t width);

private:
    void Show();

    std::vector<std::string> lines_;
    int first_ = 0;
};

}  // namespace metro
