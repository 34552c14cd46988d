// The three scans of NUL-terminated text the program makes (find a byte,
// measure a run up to a stop, compare two texts), written out here rather
// than called from the C library: the executable binds every C library
// function it names when it starts, each one a symbol looked up by name in
// the library, and the classic form pays for all of them on every run.
#pragma once

#include <cstddef>

namespace cwcalc {

// The first c in text, or nullptr where text has none before its end (c is
// never the terminating NUL).
constexpr const char* find_byte(const char* text, char c) {
    for (; *text != '\0'; ++text) {
        if (*text == c) {
            return text;
        }
    }
    return nullptr;
}

// The number of bytes at the start of text before its end or the first byte
// that is one of stops.
constexpr std::size_t length_before(const char* text, const char* stops) {
    std::size_t length = 0;
    while (text[length] != '\0' && find_byte(stops, text[length]) == nullptr) {
        ++length;
    }
    return length;
}

// Whether a and b hold the same text.
constexpr bool same_text(const char* a, const char* b) {
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

}  // namespace cwcalc
