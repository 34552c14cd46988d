// Number formatting shared by the text outputs.
#pragma once

#include <cmath>

#include "waveguide/waveguide.h"

namespace cwcalc {

// The sign of a NaN carries no meaning and depends on the processor (the
// square root of a negative number gives -nan on x86, nan on ARM), so every
// NaN is printed without it and a too-narrow can reads the same everywhere.
inline double shown(double value) { return std::isnan(value) ? std::fabs(value) : value; }

// The verdict's name in words: "too narrow", "single mode" or "multimode".
inline const char* mode_in_words(Mode mode) {
    switch (mode) {
        case Mode::too_narrow:
            return "too narrow";
        case Mode::single:
            return "single mode";
        case Mode::multimode:
            return "multimode";
    }
    return "?";
}

}  // namespace cwcalc
