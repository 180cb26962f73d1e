#pragma once
#include <string_view>

namespace metro {

// Checks on the addresses the services fetch and open. Promotion lists name addresses and
// package names that end up in downloads and in the system's URL opener, so only plain,
// absolute forms pass:
// - an https address: "https://" + a host of letters, digits, '-' and '.' (or a bracketed
//   IPv6 address), an optional ":port", then an optional path of printable ASCII without
//   spaces, quotes, '<', '>' or '\';
// - plain http only to this machine (127.x.x.x, localhost, [::1]): tests and local servers.
class WebAddress {
public:
    static constexpr std::size_t kMaxLength = 1024;

    static bool IsHttps(std::string_view url);
    static bool IsLoopbackHttp(std::string_view url);
    // https, or http to this machine.
    static bool IsFetchable(std::string_view url) { return IsHttps(url) || IsLoopbackHttp(url); }
    // An Android package name as the store allows it, in lower case: two or more parts
    // separated by '.', each a letter followed by letters, digits or '_'.
    static bool IsPackageName(std::string_view name);
    // The host of an http(s) address ("" when it has none).
    static std::string_view Host(std::string_view url);
};

}  // namespace metro
