// The circular-waveguide formulas: the modes' cutoffs, the guide
// wavelength, the probe's quarter-wave distances and every figure of a can
// at a frequency.
#include "waveguide/waveguide.h"

#include <cfloat>
#include <cmath>

#include "numeric/maths.h"

// The printed digits depend on each operation being rounded to double on its
// own. x87 arithmetic (FLT_EVAL_METHOD 2) or fast-math would change them.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must not carry excess precision");
#ifdef __FAST_MATH__
#error "cwcalc must not be built with fast-math: it relies on IEEE 754 rounding and NaN"
#endif

namespace cwcalc {

double mode_cutoff_mhz(const ModeRoot& mode, double diameter_mm) {
    if (mode.stored_inch_mhz > 0.0) {
        return mode.stored_inch_mhz / (diameter_mm / MM_PER_INCH);
    }
    return mode.p * C_MM_MHZ / (PI * diameter_mm);
}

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

double te11_cutoff_diameter_mm(double frequency_mhz) {
    return TE11_INCH_MHZ / frequency_mhz * MM_PER_INCH;
}

double tm01_cutoff_diameter_mm(double frequency_mhz) {
    return TM01_INCH_MHZ / frequency_mhz * MM_PER_INCH;
}

double probe_to_back_mm(double frequency_mhz, double te11_cutoff_mhz) {
    return guide_wavelength_in(frequency_mhz, te11_cutoff_mhz) * MM_PER_INCH / 4.0;
}

double probe_spread_mm(double first_mhz, double second_mhz, double te11_cutoff_mhz) {
    const double difference_in = guide_wavelength_in(first_mhz, te11_cutoff_mhz) -
                                 guide_wavelength_in(second_mhz, te11_cutoff_mhz);
    return difference_in * MM_PER_INCH / 4.0;
}

namespace {

Mode mode_at(double frequency_mhz, double te11_mhz, double tm01_mhz) {
    if (!(frequency_mhz > te11_mhz)) {
        return Mode::too_narrow;  // at or below cutoff, or no number at all
    }
    return frequency_mhz > tm01_mhz ? Mode::multimode : Mode::single;
}

}  // namespace

CanFigures can_figures(double diameter_mm, double frequency_mhz) {
    CanFigures f{};
    f.diameter_mm = diameter_mm;
    f.diameter_in = diameter_mm / MM_PER_INCH;
    f.frequency_mhz = frequency_mhz;
    f.te11_cutoff_mhz = te11_cutoff_mhz(f.diameter_in);
    f.tm01_cutoff_mhz = tm01_cutoff_mhz(f.diameter_in);
    f.guide_wavelength_in = guide_wavelength_in(frequency_mhz, f.te11_cutoff_mhz);
    f.guide_wavelength_mm = f.guide_wavelength_in * MM_PER_INCH;
    f.operating_wavelength_mm = operating_wavelength_mm(frequency_mhz);
    f.operating_wavelength_in = f.operating_wavelength_mm / MM_PER_INCH;
    f.probe_to_back_in = f.guide_wavelength_in / 4.0;
    f.probe_to_back_mm = f.guide_wavelength_in / 4.0 * MM_PER_INCH;
    f.probe_length_mm = f.operating_wavelength_mm / 4.0;
    f.probe_length_in = f.operating_wavelength_mm / MM_PER_INCH / 4.0;
    f.min_can_length_mm = 3.0 * f.guide_wavelength_mm / 4.0;
    // fc^2 / (f^2 - fc^2) = (fc · lambda_g / c)^2, which is NaN below cutoff
    // with the guide wavelength.
    const double ratio = f.te11_cutoff_mhz * f.guide_wavelength_in / C_INCH_MHZ;
    f.diameter_sensitivity = ratio * ratio;
    f.probe_shift_mm_per_diameter_mm = f.probe_to_back_mm * f.diameter_sensitivity / diameter_mm;
    f.mode = mode_at(frequency_mhz, f.te11_cutoff_mhz, f.tm01_cutoff_mhz);
    f.near_cutoff = f.mode == Mode::single && frequency_mhz < NEAR_CUTOFF_RATIO * f.te11_cutoff_mhz;
    f.single_mode_min_mm = te11_cutoff_diameter_mm(frequency_mhz);
    f.single_mode_max_mm = tm01_cutoff_diameter_mm(frequency_mhz);
    f.recommended_min_mm = NEAR_CUTOFF_RATIO * f.single_mode_min_mm;
    f.recommended_max_mm = f.single_mode_max_mm;
    return f;
}

}  // namespace cwcalc
