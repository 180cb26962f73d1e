#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// Where and why a text is not JSON. Lines and columns count from 1; columns count bytes.
struct JsonError {
    int line = 0;
    int column = 0;
    std::string message;
    // "line L, column C: message"
    std::string ToString() const;
};

// A JSON value: null, bool, number, string, array or object. Objects keep their members in
// the order they were added or read, so a file reads and writes back in its own order.
//
// Numbers are doubles. A number made from a float is written in the shortest form that
// reads back as the same float; a parsed number keeps its text so that AsFloat() reads the
// float nearest to what was written (not a double rounded once more).
class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, Json>;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : type_(Type::Bool), bool_(b) {}
    Json(int n) : type_(Type::Number), number_(n) {}
    Json(long long n) : type_(Type::Number), number_(double(n)) {}
    Json(double d) : type_(Type::Number), number_(d) {}
    Json(float f) : type_(Type::Number), number_(f), single_(true) {}
    Json(std::string s) : type_(Type::String), string_(std::move(s)) {}
    Json(std::string_view s) : type_(Type::String), string_(s) {}
    Json(const char* s) : type_(Type::String), string_(s) {}
    static Json Array() { return Json(Type::Array); }
    static Json Object() { return Json(Type::Object); }

    Type type() const { return type_; }
    bool IsNull() const { return type_ == Type::Null; }
    bool IsBool() const { return type_ == Type::Bool; }
    bool IsNumber() const { return type_ == Type::Number; }
    bool IsString() const { return type_ == Type::String; }
    bool IsArray() const { return type_ == Type::Array; }
    bool IsObject() const { return type_ == Type::Object; }
    // "null", "bool", "number", "string", "array", "object"
    static std::string_view TypeName(Type type);

    // Values of the other types read as false, 0 and "".
    bool AsBool() const { return type_ == Type::Bool && bool_; }
    double AsNumber() const { return type_ == Type::Number ? number_ : 0.0; }
    float AsFloat() const;
    const std::string& AsString() const;

    // Arrays.
    const std::vector<Json>& Items() const { return items_; }
    std::vector<Json>& Items() { return items_; }
    Json& Push(Json value);

    // Objects.
    const std::vector<Member>& Members() const { return members_; }
    // The member of that name, or null when absent (or when this is not an object).
    const Json* Find(std::string_view key) const;
    Json* Find(std::string_view key);
    // Replaces the member of that name, or appends it.
    Json& Set(std::string_view key, Json value);

    // Elements of an array or members of an object; 0 otherwise.
    std::size_t Size() const;

    // Stable text: two-space indentation; a container of at most 8 scalars, or of at most
    // 8 elements that are themselves containers of scalars, is written on one line.
    // Non-finite numbers are written as null. Ends with a newline.
    std::string Dump() const;
    // Appends `text` as a quoted JSON string (UTF-8 passes through unchanged).
    static void AppendQuoted(std::string& out, std::string_view text);
    // `text` with the escapes of a JSON string but no quotes around it: a name read from a
    // file, fit to quote in a one-line message.
    static std::string Escaped(std::string_view text);
    // Shortest text that reads back as the same float (single) or double.
    static std::string NumberText(double value, bool single);

    // Parses a whole text (UTF-8). On failure returns nothing and fills `error`.
    static std::optional<Json> Parse(std::string_view text, JsonError& error);

    // The line of the text where a parsed value starts (for messages); 0 when not parsed.
    int line() const { return line_; }

    bool operator==(const Json& other) const;

private:
    explicit Json(Type type) : type_(type) {}
    friend class JsonParser;
    friend class JsonWriter;

    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0.0;
    bool single_ = false;
    int line_ = 0;
    std::string string_;           // strings, and the literal text of a parsed number
    std::vector<Json> items_;      // arrays
    std::vector<Member> members_;  // objects
};

}  // namespace eng
