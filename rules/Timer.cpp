#include "rules/Timer.h"

#include <charconv>

#include "engine/scene/GameObject.h"

namespace metro {

namespace {

// The same text as TimeToString, into a stack buffer (the label changes every second).
std::string_view Format(int time, char (&buf)[32]) {
    if (time < 0) time = 0;
    const int minutes = time / 60;
    const int seconds = time % 60;
    char* p = std::to_chars(buf, buf + 12, minutes).ptr;
    for (char c : std::string_view(" : ")) *p++ = c;
    if (seconds < 10) *p++ = '0';
    p = std::to_chars(p, buf + sizeof buf, seconds).ptr;
    return std::string_view(buf, std::size_t(p - buf));
}

}  // namespace

void Timer::Init(int time_, std::function<void()> method_) {
    gameObject().SetActive(true);
    time = time_;
    method = std::move(method_);
    StartCoroutine(cr_Timer());
}

std::string Timer::TimeToString(int time_) {
    char buf[32];
    return std::string(Format(time_, buf));
}

eng::Routine Timer::cr_Timer() {
    int t = time;
    for (;;) {
        if (eng::Text* l = label.get()) {
            char buf[32];
            l->SetText(Format(t, buf));
        }
        if (t <= 0) {
            // The time is up with the clock at 0 : 00, not at the last second it showed.
            if (method) method();
            co_return;
        }
        co_await eng::WaitForSeconds{1.0f};
        --t;
    }
}

}  // namespace metro
