// Helpers for tests that compare doubles exactly.
#pragma once

#include <cstdio>
#include <limits>
#include <string>

namespace cwcalc_test {

inline constexpr double INF = std::numeric_limits<double>::infinity();

// The double as a hexfloat: equal texts are equal bits (so -0 differs from
// 0), and a failure shows which bit was rounded differently.
inline std::string hex(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

}  // namespace cwcalc_test
