#include "engine/platform/Telemetry.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/Json.h"
#include "engine/core/Time.h"

namespace eng {

void JsonLinesSink::AppendEscaped(std::string& out, std::string_view text) {
    Json::AppendQuoted(out, text);
}

void JsonLinesSink::AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Rounded to 4 decimals and trailing zeros dropped: stable and readable.
    // From 1e15 up a double has no fraction left to round, and scaling it could overflow.
    double rounded = std::fabs(value) < 1e15 ? std::round(value * 10000.0) / 10000.0 : value;
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    // Room for the widest finite double in fixed notation (309 digits, sign, point, 4 decimals).
    char buf[328];
#if defined(__cpp_lib_to_chars)
    char* end = std::to_chars(buf, buf + sizeof(buf), rounded, std::chars_format::fixed, 4).ptr;
#else
    // The web toolchain's library has no floating-point to_chars. Its printf (musl) ignores
    // the locale and rounds correctly too, so the text is the same.
    char* end = buf + std::snprintf(buf, sizeof(buf), "%.4f", rounded);
#endif
    while (end > buf && end[-1] == '0') --end;
    if (end > buf && end[-1] == '.') --end;
    out.append(buf, end);
}

void JsonLinesSink::Write(std::string_view type, std::span<const TelemetryField> fields) {
    line_.clear();
    line_ += "{\"t\":";
    AppendNumber(line_, Time::timeAsDouble());
    line_ += ",\"frame\":";
    line_ += std::to_string(Time::frameCount());
    line_ += ",\"type\":";
    AppendEscaped(line_, type);
    for (const TelemetryField& f : fields) {
        line_ += ',';
        AppendEscaped(line_, f.key);
        line_ += ':';
        if (auto* i = std::get_if<std::int64_t>(&f.value)) {
            line_ += std::to_string(*i);
        } else if (auto* d = std::get_if<double>(&f.value)) {
            AppendNumber(line_, *d);
        } else if (auto* b = std::get_if<bool>(&f.value)) {
            line_ += *b ? "true" : "false";
        } else {
            AppendEscaped(line_, std::get<std::string_view>(f.value));
        }
    }
    line_ += '}';
    writer_(context_, line_);
}

}  // namespace eng
