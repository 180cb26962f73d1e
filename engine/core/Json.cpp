/*
 * Turns JSON text into a tree of Json values and back, and implements the value's lookups and
 * edits. Parse runs a recursive-descent JsonParser over the text: Value skips spaces and picks a
 * reader by the next character, Array and Object call Value again for what they hold, and a
 * failure fills the caller's JsonError and unwinds as false. Dump walks the tree with a JsonWriter
 * that appends to one string. Both classes are friends of Json and use its fields directly.
 */
#include "engine/core/Json.h"

#include "engine/core/Utf8.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <type_traits>
#include <unordered_set>

namespace eng {

std::string JsonError::ToString() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

std::string_view Json::TypeName(Type type) {
    switch (type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "bool";
        case Type::Number:
            return "number";
        case Type::String:
            return "string";
        case Type::Array:
            return "array";
        case Type::Object:
            return "object";
    }
    // Reached only by a number outside the enum. With no default in the switch, a compiler can
    // warn when a new type lacks a case.
    return "?";
}

// The web toolchain's library has no floating-point to_chars/from_chars; there the C
// library's conversions (correctly rounded; the game never changes the C locale) stand in.
namespace {

// True only when the whole text was used and the result fits T. JSON's grammar is not checked
// here: from_chars would take "inf", for example, so JsonParser::Number scans the literal before
// calling this.
template <class T>
bool ReadNumber(std::string_view text, T& out) {
#if defined(__cpp_lib_to_chars)
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
#else
    // strto* flag subnormal results with ERANGE too: only an infinite result is too large.
    std::string copy(text);
    // The copy provides the terminating NUL that strto* needs; a view into the middle of a JSON
    // text has none.
    char* end = nullptr;
    if constexpr (std::is_same_v<T, float>)
        out = std::strtof(copy.c_str(), &end);
    else
        out = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(out);
#endif
}

// The fallback tries 1, 2, 3... significant digits in exponent form until the text reads back as
// the value, then prints that many digits in fixed form and keeps the shorter text.
template <class T>
std::string WriteNumber(T value) {
    // Has room for the longest fixed forms: 309 digits for the largest double, and about 326
    // characters for the smallest, which need 324 decimals.
    char buf[400];
#if defined(__cpp_lib_to_chars)
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
#else
    // As to_chars does: the fewest significant digits that read back as the same value,
    // written fixed unless the exponent form is shorter.
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    int digits = 1;
    for (;; ++digits) {
        int n = std::snprintf(buf, sizeof buf, "%.*e", digits - 1, double(value));
        T back{};
        // max_digits10 digits (9 for float, 17 for double) are enough for any value to read back,
        // so the loop can stop there without testing.
        if (digits >= kMaxDigits ||
            (ReadNumber(std::string_view(buf, std::size_t(n)), back) && back == value))
            break;
    }
    std::string exponent(buf);
    int exp10 = std::atoi(exponent.c_str() + exponent.find('e') + 1);
    // 0.1 printed as "1e-01" has digits 1 and exp10 -1, so 1 - 1 + 1 = 1 decimal gives "0.1". 1500
    // printed as "1.5e+03" gives 2 - 1 - 3 = -2, raised to 0 decimals: "1500".
    int decimals = digits - 1 - exp10 > 0 ? digits - 1 - exp10 : 0;
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, double(value));
    std::string fixed(buf, std::size_t(n));
    // A tie goes to the fixed form. For 1e20 the exponent form "1e+20" wins with 5 characters
    // against 21.
    return fixed.size() <= exponent.size() ? fixed : exponent;
#endif
}

}  // namespace

float Json::AsFloat() const {
    if (type_ != Type::Number) return 0.0f;
    float f = 0.0f;
    // Only the parser gives a number a string_, so numbers built in code go straight to the cast.
    // The cast also steps in when ReadNumber refuses the literal as a float.
    if (!string_.empty() && ReadNumber(string_, f)) return f;
    return float(number_);
}

// The type test matters because a parsed number keeps its literal in string_, which must not pass
// for a string. The shared empty string lets the other types return a reference too.
const std::string& Json::AsString() const {
    static const std::string empty;
    return type_ == Type::String ? string_ : empty;
}

// A value of another type is first replaced by an empty array, losing what it held. The returned
// reference is good until items_ next grows or is replaced.
Json& Json::Push(Json value) {
    if (type_ != Type::Array) *this = Array();
    items_.push_back(std::move(value));
    return items_.back();
}

// A linear search in member order, so the cost grows with the size of the object.
const Json* Json::Find(std::string_view key) const {
    if (type_ != Type::Object) return nullptr;
    for (const Member& m : members_)
        if (m.first == key) return &m.second;
    return nullptr;
}

Json* Json::Find(std::string_view key) {
    return const_cast<Json*>(static_cast<const Json*>(this)->Find(key));
}

// A value that is not an object becomes an empty one first. Replacing a member keeps its place in
// the order; a new one goes last, and appending it may invalidate references to the other members.
Json& Json::Set(std::string_view key, Json value) {
    if (type_ != Type::Object) *this = Object();
    if (Json* existing = Find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    members_.emplace_back(std::string(key), std::move(value));
    return members_.back().second;
}

std::size_t Json::Size() const {
    if (type_ == Type::Array) return items_.size();
    if (type_ == Type::Object) return members_.size();
    return 0;
}

// Compares type and content but not line_, so a parsed value can equal one built in code. Members
// compare in order: {"a":1,"b":2} differs from {"b":2,"a":1}.
bool Json::operator==(const Json& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null:
            return true;
        case Type::Bool:
            return bool_ == o.bool_;
        case Type::Number:
            // A float equals a number that reads back as that float.
            if (single_ || o.single_) return AsFloat() == o.AsFloat();
            return number_ == o.number_;
        case Type::String:
            return string_ == o.string_;
        case Type::Array:
            return items_ == o.items_;
        case Type::Object:
            return members_ == o.members_;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Writing

std::string Json::NumberText(double value, bool single) {
    if (!std::isfinite(value)) return "null";
    // Shortest text that reads back as the same value (fixed or exponent form, whichever is
    // shorter): 12 for twelve, 0.1 for the float nearest a tenth.
    return single ? WriteNumber(float(value)) : WriteNumber(value);
}

// Builds one text in `out`; Value appends a whole subtree and calls itself for the children.
class JsonWriter {
public:
    std::string out;

    static bool IsScalar(const Json& v) { return !v.IsArray() && !v.IsObject(); }
    // Short containers of scalars (a point, a small record) read best on one line.
    static bool Inline(const Json& v) {
        // Two levels at most fit on one line: [[0, 1], [2, 3]] does, while nine numbers, or an
        // array inside an array inside an array, are spread over several. An empty container
        // counts as flat.
        if (v.Size() > 8) return false;
        auto flat = [](const Json& c) {
            if (IsScalar(c)) return true;
            if (c.Size() > 8) return false;
            if (c.IsArray()) {
                for (const Json& e : c.items_)
                    if (!IsScalar(e)) return false;
            } else {
                for (const Json::Member& m : c.members_)
                    if (!IsScalar(m.second)) return false;
            }
            return true;
        };
        if (v.IsArray()) {
            for (const Json& e : v.items_)
                if (!flat(e)) return false;
        } else {
            for (const Json::Member& m : v.members_)
                if (!flat(m.second)) return false;
        }
        return true;
    }

    void String(const std::string& s) { Json::AppendQuoted(out, s); }

    void Newline(int depth) {
        out += '\n';
        out.append(std::size_t(depth) * 2, ' ');
    }

    // `depth` is the nesting level of v itself, used for its closing bracket; its children are
    // indented one level more. `oneLine` says that an enclosing container is already being written
    // on one line.
    void Value(const Json& v, int depth, bool oneLine) {
        switch (v.type_) {
            case Json::Type::Null:
                out += "null";
                return;
            case Json::Type::Bool:
                out += v.bool_ ? "true" : "false";
                return;
            case Json::Type::Number:
                // The text comes from the value, not from a parsed literal, so 1.50 in a file is
                // written back as 1.5.
                out += Json::NumberText(v.number_, v.single_);
                return;
            case Json::Type::String:
                String(v.string_);
                return;
            case Json::Type::Array:
            case Json::Type::Object:
                break;
        }
        bool array = v.IsArray();
        out += array ? '[' : '{';
        if (v.Size() == 0) {
            out += array ? ']' : '}';
            return;
        }
        // The choice passes down to the children: a line break inside a container begun on one
        // line would split it.
        oneLine = oneLine || Inline(v);
        std::size_t n = v.Size();
        for (std::size_t i = 0; i < n; ++i) {
            // No space follows the comma when a newline comes next, which keeps lines free of
            // trailing blanks.
            if (i > 0) out += oneLine ? ", " : ",";
            if (!oneLine) Newline(depth + 1);
            if (array) {
                Value(v.items_[i], depth + 1, oneLine);
            } else {
                String(v.members_[i].first);
                out += ": ";
                Value(v.members_[i].second, depth + 1, oneLine);
            }
        }
        if (!oneLine) Newline(depth);
        out += array ? ']' : '}';
    }
};

void Json::AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    // Read as unsigned, UTF-8 bytes from 0x80 up stay above 0x20; as a negative char they would be
    // taken for control characters.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

std::string Json::Escaped(std::string_view text) {
    std::string out;
    AppendQuoted(out, text);
    // AppendQuoted adds a quote at each end, so there are at least two characters to cut, even for
    // an empty text.
    return out.substr(1, out.size() - 2);
}

std::string Json::Dump() const {
    JsonWriter w;
    w.Value(*this, 0, false);
    w.out += '\n';
    // A member of a local object is not moved out by a plain return, so the move avoids copying
    // the whole text.
    return std::move(w.out);
}

// ---------------------------------------------------------------------------------------
// Parsing

class JsonParser {
public:
    // Keeps a view and a reference, so the text and the error must outlive the parser. The values
    // it makes own their strings and do not depend on the text afterwards.
    JsonParser(std::string_view text, JsonError& error) : text_(text), error_(error) {}

    std::optional<Json> Run() {
        // A byte order mark is tolerated at the very start.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        Json root;
        if (!Value(root, 0)) return std::nullopt;
        Space();
        if (pos_ < text_.size()) {
            Fail("unexpected text after the value");
            return std::nullopt;
        }
        return root;
    }

private:
    // Limits the recursion, and with it the stack a text can use. The root has depth 0, so 256
    // nested containers are read and one more fails.
    static constexpr int kMaxDepth = 256;

    bool Fail(std::string message) { return FailAt(pos_, std::move(message)); }
    bool FailAt(std::size_t at, std::string message) {
        int line = 1, column = 1;
        for (std::size_t i = 0; i < at && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        error_ = {line, column, std::move(message)};
        return false;
    }

    // The only place that advances line_; whatever skips whitespace has to go through here or the
    // recorded lines drift.
    void Space() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            if (c == '\n') ++line_;
            ++pos_;
        }
    }

    // Checks only the word itself. In "nullx" it accepts null and leaves the x for the caller,
    // which fails on it as unexpected text.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return Fail("invalid literal");
        pos_ += word.size();
        return true;
    }

    bool Value(Json& out, int depth) {
        Space();
        if (pos_ >= text_.size()) return Fail("unexpected end of input, a value was expected");
        // Taken before ValueAt, which moves on to the end of the value, and stored after it,
        // because ValueAt assigns a fresh Json to `out` and would erase the line.
        int line = line_;
        if (!ValueAt(out, depth)) return false;
        out.line_ = line;
        return true;
    }

    // Printable characters are quoted; other bytes are shown by value, so the message stays
    // one readable line.
    static std::string UnexpectedCharacter(char c) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) return std::string("unexpected character '") + c + "'";
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", unsigned(b));
        return std::string("unexpected byte ") + hex;
    }

    // Needs pos_ on a character, which Value has checked. `out` may be assigned before a literal
    // fails; that does no harm, since Run returns nothing on failure.
    bool ValueAt(Json& out, int depth) {
        char c = text_[pos_];
        switch (c) {
            case 'n':
                out = Json();
                return Literal("null");
            case 't':
                out = Json(true);
                return Literal("true");
            case 'f':
                out = Json(false);
                return Literal("false");
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = Json(std::move(s));
                return true;
            }
            case '[':
                return Array(out, depth);
            case '{':
                return Object(out, depth);
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
                return Fail(UnexpectedCharacter(c));
        }
    }

    bool Array(Json& out, int depth) {
        if (depth >= kMaxDepth) return Fail("nesting too deep");
        out = Json::Array();
        ++pos_;
        Space();
        // The empty array is handled here because the loop below demands a value. After a comma
        // the loop starts again and demands one too, so "[1,]" fails at the bracket.
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            Json item;
            if (!Value(item, depth + 1)) return false;
            out.items_.push_back(std::move(item));
            Space();
            if (pos_ >= text_.size()) return Fail("unexpected end of input in an array");
            if (text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return Fail("expected ',' or ']' in an array");
        }
    }

    bool Object(Json& out, int depth) {
        if (depth >= kMaxDepth) return Fail("nesting too deep");
        out = Json::Object();
        std::unordered_set<std::string> seen;
        ++pos_;
        Space();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            Space();
            if (pos_ >= text_.size()) return Fail("unexpected end of input in an object");
            if (text_[pos_] != '"') return Fail("expected a member name in quotes");
            // Remembers the opening quote of the name, so a duplicate is reported there and not
            // after the name.
            std::size_t keyAt = pos_;
            std::string key;
            if (!String(key)) return false;
            // Has to run before the member is added, or the name would be found as its own
            // duplicate.
            if (Repeats(out, key, seen))
                return FailAt(keyAt, "duplicate member \"" + Json::Escaped(key) + "\"");
            Space();
            if (pos_ >= text_.size() || text_[pos_] != ':')
                return Fail("expected ':' after a member name");
            ++pos_;
            Json value;
            if (!Value(value, depth + 1)) return false;
            out.members_.emplace_back(std::move(key), std::move(value));
            Space();
            if (pos_ >= text_.size()) return Fail("unexpected end of input in an object");
            if (text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return Fail("expected ',' or '}' in an object");
        }
    }

    // Whether the object already has a member of that name. Small objects are searched; a
    // large one keeps its names in `seen`, so a big object costs linear time, not quadratic.
    static bool Repeats(const Json& object, const std::string& key,
                        std::unordered_set<std::string>& seen) {
        // With fewer than 16 members the search is short and `seen` stays empty. When the 17th
        // name arrives, the 16 present are copied into it, and from then on each name costs one
        // insert.
        constexpr std::size_t kSearched = 16;
        const std::vector<Json::Member>& members = object.members_;
        if (members.size() < kSearched) return object.Find(key) != nullptr;
        if (seen.empty())
            for (const Json::Member& m : members) seen.insert(m.first);
        // insert reports false when the name was there already. It also records a new name, so a
        // name must be checked exactly once.
        return !seen.insert(key).second;
    }

    // Walks the JSON grammar first to find where the number ends, then converts that stretch.
    // Called with pos_ on a minus sign or a digit.
    bool Number(Json& out) {
        std::size_t start = pos_;
        auto digit = [&] {
            return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9';
        };
        if (text_[pos_] == '-') ++pos_;
        if (!digit()) return Fail("a digit was expected");
        if (text_[pos_] == '0') {
            ++pos_;
            // After a leading 0 only a fraction, an exponent or the end of the number may follow:
            // 0.5 and 0 pass, 05 fails.
            if (digit()) return Fail("leading zeros are not allowed");
        } else {
            while (digit()) ++pos_;
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digit()) return Fail("a digit was expected after '.'");
            while (digit()) ++pos_;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digit()) return Fail("a digit was expected in the exponent");
            while (digit()) ++pos_;
        }
        std::string_view lit = text_.substr(start, pos_ - start);
        double d = 0.0;
        // The error points at the start of the number, as pos_ is already past it; 1e999 ends
        // here.
        if (!ReadNumber(lit, d) || !std::isfinite(d)) return FailAt(start, "number out of range");
        out = Json(d);
        // Set after the assignment above, which would clear it. AsFloat reads this literal.
        out.string_ = std::string(lit);
        return true;
    }

    // Reads four hex digits, highest first, shifting v by 4 bits for each: 00e9 gives 0, 0, 0xe
    // and then 0xe9. The length check up front lets the loop read without testing for the end.
    bool Hex4(std::uint32_t& v) {
        if (pos_ + 4 > text_.size()) return Fail("unexpected end of input in a \\u escape");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= std::uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= std::uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= std::uint32_t(c - 'A' + 10);
            else
                return FailAt(pos_ - 1, "invalid hex digit in a \\u escape");
        }
        return true;
    }

    // One UTF-8 sequence starting at pos_, checked by the engine's strict decoder.
    bool Utf8Sequence(std::string& s) {
        std::size_t end = pos_;
        bool valid = false;
        DecodeUtf8(text_, end, &valid);
        // pos_ has not moved yet, so the error points at the first byte of the bad sequence.
        if (!valid) return Fail("invalid UTF-8 in a string");
        s.append(text_.substr(pos_, end - pos_));
        pos_ = end;
        return true;
    }

    // Called with pos_ on the opening quote; appends the decoded text to s and leaves pos_ after
    // the closing quote.
    bool String(std::string& s) {
        ++pos_;  // opening quote
        for (;;) {
            if (pos_ >= text_.size()) return Fail("unexpected end of input in a string");
            unsigned char c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20) return Fail("control character in a string");
            if (c >= 0x80) {
                if (!Utf8Sequence(s)) return false;
                continue;
            }
            if (c != '\\') {
                s += char(c);
                ++pos_;
                continue;
            }
            ++pos_;
            if (pos_ >= text_.size()) return Fail("unexpected end of input in a string");
            char e = text_[pos_++];
            switch (e) {
                case '"':
                    s += '"';
                    break;
                case '\\':
                    s += '\\';
                    break;
                case '/':
                    s += '/';
                    break;
                case 'b':
                    s += '\b';
                    break;
                case 'f':
                    s += '\f';
                    break;
                case 'n':
                    s += '\n';
                    break;
                case 'r':
                    s += '\r';
                    break;
                case 't':
                    s += '\t';
                    break;
                case 'u': {
                    std::uint32_t cp = 0;
                    if (!Hex4(cp)) return false;
                    // Characters above U+FFFF are written as two escapes, a high surrogate and
                    // then a low one. Neither half is a character alone, so each must have its
                    // partner directly beside it.
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t lo = 0;
                        if (text_.substr(pos_, 2) != "\\u")
                            return Fail("unpaired surrogate in a \\u escape");
                        pos_ += 2;
                        if (!Hex4(lo)) return false;
                        if (lo < 0xDC00 || lo > 0xDFFF)
                            return Fail("unpaired surrogate in a \\u escape");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return Fail("unpaired surrogate in a \\u escape");
                    }
                    AppendUtf8(s, char32_t(cp));
                    break;
                }
                default:
                    // pos_ has moved past the escape letter, so one is taken off to point at it.
                    return FailAt(pos_ - 1, "invalid escape in a string");
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;  // line of pos_ (newlines occur only in whitespace; strings reject them)
    JsonError& error_;
};

// `error` is written only on failure; after a success it still holds what the caller had in it.
std::optional<Json> Json::Parse(std::string_view text, JsonError& error) {
    return JsonParser(text, error).Run();
}

}  // namespace eng
