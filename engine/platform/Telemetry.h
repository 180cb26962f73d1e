#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace eng {

// One named value of a telemetry event.
struct TelemetryField {
    using Value = std::variant<std::int64_t, double, bool, std::string_view>;
    std::string_view key;
    Value value;

    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    TelemetryField(std::string_view k, I v) : key(k), value(std::int64_t(v)) {}
    TelemetryField(std::string_view k, double v) : key(k), value(v) {}
    TelemetryField(std::string_view k, float v) : key(k), value(double(v)) {}
    TelemetryField(std::string_view k, bool v) : key(k), value(v) {}
    TelemetryField(std::string_view k, std::string_view v) : key(k), value(v) {}
    TelemetryField(std::string_view k, const char* v) : key(k), value(std::string_view(v)) {}
    TelemetryField(std::string_view k, const std::string& v) : key(k), value(std::string_view(v)) {}
};

class TelemetrySink {
public:
    virtual ~TelemetrySink() = default;
    virtual void Write(std::string_view type, std::span<const TelemetryField> fields) = 0;
};

// Structured game events. Nothing happens unless a sink is installed.
class Telemetry {
public:
    static void Emit(std::string_view type, std::initializer_list<TelemetryField> fields = {}) {
        if (sink_)
            sink_->Write(type, std::span<const TelemetryField>(fields.begin(), fields.size()));
    }
    static bool Active() { return sink_ != nullptr; }
    static TelemetrySink* sink() { return sink_; }
    // The sink is not owned; pass nullptr to remove it.
    static void SetSink(TelemetrySink* sink) { sink_ = sink; }

private:
    static inline TelemetrySink* sink_ = nullptr;
};

// Writes each event as one JSON object per line: {"t":…,"frame":…,"type":…, fields…}.
// Numbers are printed the same way on every platform, so output is byte-identical.
class JsonLinesSink : public TelemetrySink {
public:
    using Writer = void (*)(void* context, std::string_view line);
    JsonLinesSink(Writer writer, void* context) : writer_(writer), context_(context) {
        line_.reserve(512);
    }
    void Write(std::string_view type, std::span<const TelemetryField> fields) override;
    // JSON string escaping, exposed for tests and other writers.
    static void AppendEscaped(std::string& out, std::string_view text);
    static void AppendNumber(std::string& out, double value);

private:
    Writer writer_;
    void* context_;
    std::string line_;
};

}  // namespace eng
