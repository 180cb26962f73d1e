#include "services/WebAddress.h"

namespace metro {

namespace {

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsAlnum(char c) {
    return IsLower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool IsHostChar(char c) {
    return IsAlnum(c) || c == '-' || c == '.';
}
bool IsPathChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f && c != '"' && c != '<' && c != '>' && c != '\\' && c != '`' &&
           c != '{' && c != '}' && c != '|' && c != '^';
}

// Splits "<scheme>://<authority><rest>" and checks every part; false on any odd byte.
bool Parse(std::string_view url, std::string_view scheme, std::string_view& host) {
    if (url.size() > WebAddress::kMaxLength) return false;
    if (!url.starts_with(scheme) || !url.substr(scheme.size()).starts_with("://")) return false;
    std::string_view rest = url.substr(scheme.size() + 3);
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // substr(npos) would throw, so an address without a path is caught first.
    const std::string_view path = end == std::string_view::npos ? "" : rest.substr(end);
    for (char c : path)
        if (!IsPathChar(c)) return false;
    if (authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        for (char c : host.substr(1, host.size() - 2))
            if (!(IsAlnum(c) || c == ':' || c == '.')) return false;
        authority = authority.substr(close + 1);
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        authority = colon == std::string_view::npos ? "" : authority.substr(colon);
        if (host.empty() || host.front() == '.' || host.front() == '-') return false;
        for (char c : host)
            if (!IsHostChar(c)) return false;
    }
    if (host.size() < 1 || host == "[]") return false;
    // What is left of the authority is an optional port.
    if (!authority.empty()) {
        // A colon and one to five digits: ":443" passes, a bare ":" fails.
        if (authority[0] != ':' || authority.size() < 2 || authority.size() > 6) return false;
        for (char c : authority.substr(1))
            if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

bool WebAddress::IsHttps(std::string_view url) {
    std::string_view host;
    return Parse(url, "https", host);
}

bool WebAddress::IsLoopbackHttp(std::string_view url) {
    std::string_view host;
    if (!Parse(url, "http", host)) return false;
    if (host == "localhost" || host == "[::1]") return true;
    if (!host.starts_with("127.")) return false;
    for (char c : host)  // 127.0.0.1, not 127.example.com
        if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
    return true;
}

bool WebAddress::IsPackageName(std::string_view name) {
    if (name.empty() || name.size() > 150) return false;
    int parts = 0;
    // The <= lets a trailing dot be noticed: in "com.app." from reaches 8, the size, and the empty
    // part fails. For "com.app" from goes 0, 4, 8 and the loop ends past size 7 with two parts.
    for (std::size_t from = 0; from <= name.size();) {
        std::size_t to = name.find('.', from);
        if (to == std::string_view::npos) to = name.size();
        const std::string_view part = name.substr(from, to - from);
        if (part.empty() || !IsLower(part[0])) return false;
        for (char c : part)
            if (!(IsLower(c) || (c >= '0' && c <= '9') || c == '_')) return false;
        ++parts;
        from = to + 1;
    }
    return parts >= 2;
}

std::string_view WebAddress::Host(std::string_view url) {
    std::string_view host;
    // The two schemes cannot be confused, as "://" must follow directly. The result points into
    // url, so it is valid no longer than that text.
    if (Parse(url, "https", host) || Parse(url, "http", host)) return host;
    return {};
}

}  // namespace metro
