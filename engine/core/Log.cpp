/*
 * Sends log text to one process-wide sink, a std::function that defaults to stderr. Info, Warning
 * and Error go through Write, which calls whatever SetSink installed last. LogCapture swaps itself
 * in through SetSink and puts the earlier sink back when destroyed, so nested captures must end in
 * reverse order of creation.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng {
namespace {

bool verbose = false;

void DefaultSink(LogLevel level, std::string_view text) {
    if (level == LogLevel::Info && !verbose) return;
    const char* tag = level == LogLevel::Info ? "info" : (level == LogLevel::Warning ? "warning" : "error");
    // A string_view need not end in a null byte, so the precision passed to %.*s is what stops the
    // read.
    std::fprintf(stderr, "[%s] %.*s\n", tag, int(text.size()), text.data());
}

Log::Sink& CurrentSink() {
    // Built on first use, so other static initializers can already log.
    static Log::Sink sink = DefaultSink;
    return sink;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (auto& sink = CurrentSink()) sink(level, text);
}
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}
void Log::SetVerbose(bool v) { verbose = v; }

LogCapture::LogCapture() {
    // The lambda keeps a raw this; the deleted copy operations keep that address valid while it is
    // installed.
    previous_ = Log::SetSink([this](LogLevel l, std::string_view t) {
        entries_.push_back({l, std::string(t)});
    });
}
LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& e : entries_) n += e.level == level;
    return n;
}
int LogCapture::Count(LogLevel level, std::string_view fragment) const {
    int n = 0;
    for (const auto& e : entries_) n += e.level == level && e.text.find(fragment) != std::string::npos;
    return n;
}
bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace eng
