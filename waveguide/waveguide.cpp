#include "waveguide.h"

#include <cfloat>
#include <cmath>

// The printed digits depend on each operation being rounded to double on its
// own. x87 arithmetic (FLT_EVAL_METHOD 2) or fast-math would change them.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must not carry excess precision");
#ifdef __FAST_MATH__
#error "cwcalc must not be built with fast-math: it relies on IEEE 754 rounding and NaN"
#endif

namespace cwcalc {

double te11_cutoff_mhz(double diameter_in) { return TE11_INCH_MHZ / diameter_in; }

double tm01_cutoff_mhz(double diameter_in) { return TM01_INCH_MHZ / diameter_in; }

double guide_wavelength_in(double frequency_mhz, double cutoff_mhz) {
    // Near cutoff the two squares almost cancel, so each is rounded on its
    // own before the subtraction; a fused multiply-add would keep the first
    // product exact and print different digits.
    const double frequency_sq = frequency_mhz * frequency_mhz;
    const double cutoff_sq = cutoff_mhz * cutoff_mhz;
    return C_INCH_MHZ / std::sqrt(frequency_sq - cutoff_sq);
}

double operating_wavelength_mm(double frequency_mhz) {
    return SPEED_OF_LIGHT_M_S / 1000.0 / frequency_mhz;
}

}  // namespace cwcalc
