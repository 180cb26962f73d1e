/*
 * Cuts a text into lines once and shows a window of them. SetNotice fills lines_ and returns to
 * the top, and ScrollBy moves first_ within range. Both end in Show, which rebuilds the page, the
 * position text and the state of the arrows from these two fields.
 */
#include "menu/PrivacyNoticeScreen.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace metro {

std::vector<std::string> PrivacyNoticeScreen::Wrap(std::string_view text, std::size_t width) {
    std::vector<std::string> out;
    // With a width of 0 the cut below could remove nothing and the loop would not end.
    width = std::max<std::size_t>(width, 1);
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(from, end - from);
        // Drops the carriage return of a "\r\n" line ending.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        from = end + 1;
        if (paragraph.empty()) {
            // Only an empty piece before a line break is a blank line: "a\n" gives one line,
            // "a\n\n" gives two.
            if (end < text.size()) out.emplace_back();
            continue;
        }
        while (paragraph.size() > width) {
            // The search includes index width, so a space just after a full line counts: at width
            // 5, "hello world" becomes "hello" and "world".
            std::size_t cut = paragraph.rfind(' ', width);
            if (cut == std::string_view::npos || cut == 0) cut = width;  // one long word
            out.emplace_back(paragraph.substr(0, cut));
            paragraph.remove_prefix(cut);
            while (!paragraph.empty() && paragraph.front() == ' ') paragraph.remove_prefix(1);
        }
        if (!paragraph.empty()) out.emplace_back(paragraph);
    }
    return out;
}

void PrivacyNoticeScreen::SetNotice(std::string_view text) {
    lines_ = Wrap(text, kLineWidth);
    first_ = 0;
    Show();
}

void PrivacyNoticeScreen::Open() {
    first_ = 0;
    Show();
    gameObject().SetActive(true);
}

void PrivacyNoticeScreen::Close() {
    gameObject().SetActive(false);
}

void PrivacyNoticeScreen::ScrollBy(int count) {
    // The last start that still fills the page: 40 lines with 16 visible give 24. A notice shorter
    // than a page gives 0, which keeps the clamp's bounds in order.
    const int last = std::max(0, int(lines_.size()) - visibleLines);
    first_ = std::clamp(first_ + count, 0, last);
    Show();
}

void PrivacyNoticeScreen::Update() {
    using eng::Input;
    using eng::KeyCode;
    // One line less than the page, so a line of the old page stays in view.
    const int page = std::max(1, visibleLines - 1);
    if (Input::GetKeyDown(KeyCode::PageDown)) ScrollBy(page);
    if (Input::GetKeyDown(KeyCode::PageUp)) ScrollBy(-page);
    // Moving by the whole length overshoots, and the clamp in ScrollBy stops at the end.
    if (Input::GetKeyDown(KeyCode::End)) ScrollBy(int(lines_.size()));
    if (Input::GetKeyDown(KeyCode::Home)) ScrollBy(-int(lines_.size()));
}

void PrivacyNoticeScreen::Show() {
    const int total = int(lines_.size());
    const int last = std::min(total, first_ + visibleLines);
    if (eng::Text* text = body.get()) {
        std::string page;
        for (int i = first_; i < last; ++i) {
            if (i > first_) page += '\n';
            page += lines_[std::size_t(i)];
        }
        text->SetText(page);
    }
    if (eng::Text* text = where.get())
        text->SetText(total == 0 ? std::string()
                                 : "LINES " + std::to_string(first_ + 1) + "-" +
                                       std::to_string(last) + " OF " + std::to_string(total));
    if (eng::Button* b = up.get()) b->SetInteractable(first_ > 0);
    if (eng::Button* b = down.get()) b->SetInteractable(last < total);
}

}  // namespace metro
