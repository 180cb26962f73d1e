/*
 * Walks the program's arguments with one cursor and turns option values into text, whole numbers,
 * reals, yes/no answers or key and number pairs. The caller loops while done() is false, takes an
 * argument with Next() and then calls a typed reader, which moves the same cursor past the value.
 * The typed readers get their text from Value, so a missing value is reported in one place. A
 * recorded error makes done() true, which ends the loop; ok() and error() then tell how it went.
 */
#pragma once
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ParseReal.h"

namespace metro {

// Reads "--name value" style arguments one at a time and remembers the first problem,
// so that every executable reports a bad argument as one clear line and exits 2.
class CommandLine {
public:
    CommandLine(int argc, char** argv, std::string program) : program_(std::move(program)) {
        // Starts at 1 because argv[0] is the program's own name.
        for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i]);
    }

    bool done() const { return pos_ >= args_.size() || !error_.empty(); }
    // Has no bounds check: call it while done() is false. The view points into args_, so it must
    // not outlive this object.
    std::string_view Next() { return args_[pos_++]; }
    // The value after an option, or an error naming the option.
    std::optional<std::string> Value(std::string_view option) {
        if (pos_ >= args_.size()) {
            Fail("option " + std::string(option) + " needs a value");
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, so "-5" works as a value, and "--save
        // --data" makes "--data" the value of --save.
        return std::string(args_[pos_++]);
    }
    std::optional<long long> Integer(std::string_view option, long long lo, long long hi) {
        auto v = Value(option);
        if (!v) return std::nullopt;
        long long n = 0;
        auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
        // from_chars stops at the first character that is no digit, so "12x" is caught by p not
        // reaching the end. Empty text and numbers too big for long long set ec.
        if (ec != std::errc() || p != v->data() + v->size() || n < lo || n > hi) {
            Fail("option " + std::string(option) + " expects a whole number from " +
                 std::to_string(lo) + " to " + std::to_string(hi) + ", got '" + *v + "'");
            return std::nullopt;
        }
        return n;
    }
    std::optional<double> Real(std::string_view option, double lo, double hi) {
        auto v = Value(option);
        if (!v) return std::nullopt;
        double d = 0;
        // Written as a negated "inside the range" so that NaN, which fails both comparisons, is
        // refused.
        if (!ParseReal(*v, d) || !(d >= lo && d <= hi)) {
            Fail("option " + std::string(option) + " expects a number from " + Short(lo) + " to " +
                 Short(hi) + ", got '" + *v + "'");
            return std::nullopt;
        }
        return d;
    }
    std::optional<bool> YesNo(std::string_view option) {
        auto v = Value(option);
        if (!v) return std::nullopt;
        if (*v == "yes") return true;
        if (*v == "no") return false;
        Fail("option " + std::string(option) + " expects yes or no, got '" + *v + "'");
        return std::nullopt;
    }
    // "KEY=WHOLE_NUMBER" (a 32-bit number after the last '='), as the preference seeds take it.
    std::optional<std::pair<std::string, int>> KeyInteger(std::string_view option) {
        auto v = Value(option);
        if (!v) return std::nullopt;
        const auto eq = v->rfind('=');
        long long n = 0;
        // "a=b=5" splits into "a=b" and 5; "=5" and "a=" are refused for an empty side.
        bool ok = eq != std::string::npos && eq > 0 && eq + 1 < v->size();
        if (ok) {
            const char* first = v->data() + eq + 1;
            const char* last = v->data() + v->size();
            auto [p, ec] = std::from_chars(first, last, n);
            ok = ec == std::errc() && p == last && n >= INT32_MIN && n <= INT32_MAX;
        }
        if (!ok) {
            Fail("option " + std::string(option) + " expects KEY=WHOLE_NUMBER, got '" + *v + "'");
            return std::nullopt;
        }
        return std::pair<std::string, int>(v->substr(0, eq), int(n));
    }
    void Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }
    void Unknown(std::string_view arg) { Fail("unknown argument '" + std::string(arg) + "'"); }
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }
    // "<program>: <error> (try --help)" on stderr.
    int ReportError() const {
        std::fprintf(stderr, "%s: %s (try --help)\n", program_.c_str(), error_.c_str());
        return 2;
    }

private:
    static std::string Short(double d) {
        // to_string gives six decimals: 0.5 becomes "0.500000" and is cut to "0.5". For 10 the
        // point stops the cutting of zeros, so "10.000000" ends as "10", not "1".
        std::string s = std::to_string(d);
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    std::vector<std::string> args_;
    std::size_t pos_ = 0;
    std::string program_;
    std::string error_;
};

}  // namespace metro
