#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

// A property of the code under fuzzing that failed: said on stderr, then an abort, which
// libFuzzer records as a crash with the input that caused it.
#define FUZZ_CHECK(condition, message)                                                   \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: property failed: %s: %s\n", __FILE__, __LINE__, \
                         #condition, std::string(message).c_str());                      \
            std::abort();                                                                \
        }                                                                                \
    } while (0)
