/*
 * Reads the service settings from JSON and checks each value before any of them takes effect. Load
 * reads the file and hands its text to Parse, which fills a working copy and stops at the first
 * error, with the reason passed back through the Reader. PrivacyPageFor later looks up the rows
 * that Parse accepted.
 */
#include "services/ServicesSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Json.h"
#include "services/WebAddress.h"

namespace metro {

namespace {

using eng::Json;

// The list address with sample values in its placeholders, for checking its form.
std::string Filled(std::string url) {
    // Each search starts from the beginning again, which ends because "x" contains no mark.
    // "{0}/{1}.txt" becomes "x/x.txt".
    for (std::string_view mark : {"{0}", "{1}"})
        for (std::size_t at = url.find(mark); at != std::string::npos; at = url.find(mark))
            url.replace(at, mark.size(), "x");
    return url;
}

// Holds the caller's error text by reference. Fail writes it and returns false, so a check can
// report and leave in one statement.
struct Reader {
    std::string& error;
    bool Fail(const Json& at, std::string_view member, std::string_view why) {
        error = "line " + std::to_string(at.line()) + ": " + Json::Escaped(member) + ": " +
                std::string(why);
        return false;
    }
    bool String(const Json& value, std::string_view member, std::string& out) {
        if (!value.IsString()) return Fail(value, member, "must be a string");
        out = value.AsString();
        return true;
    }
};

}  // namespace

bool ServicesSettings::Parse(std::string_view text, ServicesSettings& out, std::string& error) {
    eng::JsonError jsonError;
    std::optional<Json> root = Json::Parse(text, jsonError);
    if (!root) {
        error = jsonError.ToString();
        return false;
    }
    Reader r{error};
    if (!root->IsObject()) return r.Fail(*root, "(top)", "must be an object");

    // Starting from the caller's values lets absent members keep them, and an error part-way
    // leaves out untouched.
    ServicesSettings s = out;
    for (const auto& [key, value] : root->Members()) {
        if (key == "bannerServerURL") {
            if (!r.String(value, key, s.bannerServerURL)) return false;
            if (!s.bannerServerURL.empty() && !WebAddress::IsFetchable(Filled(s.bannerServerURL)))
                return r.Fail(value, key,
                              "must be an https:// address (http:// only to this machine), or "
                              "empty");
        } else if (key == "appIdentifier") {
            if (!r.String(value, key, s.appIdentifier)) return false;
            if (s.appIdentifier.empty()) return r.Fail(value, key, "must not be empty");
        } else if (key == "privacy") {
            if (!value.IsArray()) return r.Fail(value, key, "must be an array of {prefix, url}");
            // The rows given replace those already there instead of adding to them.
            s.privacy.clear();
            for (std::size_t i = 0; i < value.Items().size(); ++i) {
                const Json& row = value.Items()[i];
                const std::string name = "privacy[" + std::to_string(i) + "]";
                if (!row.IsObject()) return r.Fail(row, name, "must be an object {prefix, url}");
                PrivacyRow p;
                const Json* prefix = row.Find("prefix");
                const Json* url = row.Find("url");
                // Finding both members and a size of 2 together rule out an extra member.
                if (!prefix || !url || row.Size() != 2)
                    return r.Fail(row, name, "must have exactly the members prefix and url");
                if (!r.String(*prefix, name + ".prefix", p.prefix)) return false;
                if (!r.String(*url, name + ".url", p.url)) return false;
                // PrivacyPageFor compares exactly this many characters, so a row of another length
                // could not match.
                if (p.prefix.size() != kPrefixLength)
                    return r.Fail(*prefix, name + ".prefix",
                                  "must be exactly 10 characters (the start of an app identifier)");
                if (!WebAddress::IsHttps(p.url))
                    return r.Fail(*url, name + ".url", "must be an https:// address");
                s.privacy.push_back(std::move(p));
            }
        } else if (key == "rateUsURL") {
            if (!r.String(value, key, s.rateUsURL)) return false;
            if (!s.rateUsURL.empty() && !WebAddress::IsHttps(s.rateUsURL))
                return r.Fail(value, key, "must be an https:// address, or empty");
        } else {
            return r.Fail(value, key, "unknown member");
        }
    }
    out = std::move(s);
    return true;
}

std::string ServicesSettings::PrivacyPageFor(std::string_view identifier) const {
    if (identifier.size() < kPrefixLength) return {};
    // The first matching row wins. For "com.studio.metrocab" the part compared is "com.studio".
    for (const PrivacyRow& row : privacy)
        if (row.prefix == identifier.substr(0, kPrefixLength)) return row.url;
    return {};
}

bool ServicesSettings::Load(const std::string& path, ServicesSettings& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;  // no file: the defaults
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the fail state on text, not on in, so it goes on to Parse as an empty
    // text.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        error = path + ": can't read the file";
        return false;
    }
    if (!Parse(text.str(), out, error)) {
        // Parse has put its reason in error by now; the path goes in front of it.
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace metro
