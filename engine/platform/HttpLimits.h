#pragma once
#include <cstddef>

namespace eng {

// Bounds of one download. Every request keeps the limits in force when it was made.
struct HttpLimits {
    double connectTimeout = 10.0;     // seconds to establish the connection
    double totalTimeout = 30.0;       // seconds for the whole transfer
    std::size_t maxBytes = 8u << 20;  // largest body accepted
    int maxRedirects = 5;             // redirects followed before giving up
};

}  // namespace eng
