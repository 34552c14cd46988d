// The circular-waveguide formulas: the modes' cutoffs, the guide
// wavelength, the probe's quarter-wave distances, every figure of a can at
// a frequency, TM01's fall below its cutoff, the can's verdict and length,
// and all of it for one can in one value.
#include "waveguide/waveguide.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>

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

double tm01_20db_length_mm(const CanFigures& f) {
    if (!(f.frequency_mhz < f.tm01_cutoff_mhz)) {
        return std::numeric_limits<double>::infinity();
    }
    // alpha = 2 pi sqrt(f_TM01^2 - f^2) / c, in 1/mm with c in mm MHz.
    const double c_mm_mhz = C_INCH_MHZ * MM_PER_INCH;
    const double root_mhz =
        std::sqrt((f.tm01_cutoff_mhz - f.frequency_mhz) * (f.tm01_cutoff_mhz + f.frequency_mhz));
    return LN_10 * c_mm_mhz / (2.0 * PI * root_mhz);
}

double tm01_fall_db(const CanFigures& f, double distance_mm) {
    return 20.0 * distance_mm / tm01_20db_length_mm(f);
}

bool near_tm01_cutoff(const CanFigures& f) {
    return f.mode == Mode::single && tm01_20db_length_mm(f) > f.guide_wavelength_mm;
}

double near_tm01_diameter_mm(double frequency_mhz) {
    const double te11_mm = te11_cutoff_diameter_mm(frequency_mhz);
    const double tm01_mm = tm01_cutoff_diameter_mm(frequency_mhz);
    return std::sqrt((tm01_mm * tm01_mm + TM01_REACH_WEIGHT * te11_mm * te11_mm) /
                     (1.0 + TM01_REACH_WEIGHT));
}

double recommended_min_mm(double frequency_mhz) {
    return NEAR_CUTOFF_RATIO * te11_cutoff_diameter_mm(frequency_mhz);
}

double recommended_max_mm(double frequency_mhz) { return near_tm01_diameter_mm(frequency_mhz); }

CanLength can_length(const CanFigures& f, double length_mm) {
    CanLength l{};
    l.length_mm = length_mm;
    if (f.mode == Mode::too_narrow) {
        l.min_length_mm = NOT_A_NUMBER;
        l.rule = LengthRule::none;
        l.tm01_20db_length_mm = NOT_A_NUMBER;
        l.tm01_at_three_quarter_guide_db = NOT_A_NUMBER;
        l.tm01_at_open_end_db = NOT_A_NUMBER;
        return l;
    }
    l.tm01_20db_length_mm = tm01_20db_length_mm(f);
    l.tm01_at_three_quarter_guide_db = tm01_fall_db(f, f.guide_wavelength_mm / 2.0);
    const double reach_mm = f.probe_to_back_mm + l.tm01_20db_length_mm;
    const bool tm01_sets_it = f.mode == Mode::single && reach_mm > f.min_can_length_mm;
    l.min_length_mm = tm01_sets_it ? reach_mm : f.min_can_length_mm;
    l.rule = tm01_sets_it ? LengthRule::tm01_falls_20db : LengthRule::three_quarter_guide;
    // As printed: in steps of LENGTH_STEP_MM.
    const auto steps = [](double mm) { return floor_of(mm / LENGTH_STEP_MM + 0.5); };
    l.too_short = length_mm > 0.0 && steps(length_mm) < steps(l.min_length_mm);
    l.tm01_at_open_end_db = length_mm > f.probe_to_back_mm
                                ? tm01_fall_db(f, length_mm - f.probe_to_back_mm)
                                : NOT_A_NUMBER;
    return l;
}

int solved_half_waves(const CanFigures& f, const CanLength& l) {
    const double half_wave_mm = f.guide_wavelength_mm / 2.0;
    if (f.mode == Mode::too_narrow || !(l.min_length_mm > 0.0) || !(half_wave_mm > 0.0)) {
        return 0;
    }
    const double reach = l.min_length_mm / half_wave_mm;
    if (f.mode != Mode::single || !(reach < MAX_SOLVED_HALF_WAVES)) {
        return MAX_SOLVED_HALF_WAVES;
    }
    // The fewest whole half waves that reach the minimum: 3/4 guide
    // wavelength, which is 1.5 of them to the last bit, takes two.
    const int whole = static_cast<int>(-floor_of(-reach));
    return whole < 2 ? 2 : whole;
}

double half_wave_length_mm(const CanFigures& f, const CanLength& l) {
    const int half_waves = solved_half_waves(f, l);
    return half_waves > 0 ? half_waves * f.guide_wavelength_mm / 2.0 : NOT_A_NUMBER;
}

Verdict verdict_of(const CanFigures& f) {
    switch (f.mode) {
        case Mode::too_narrow:
            return Verdict::too_narrow;
        case Mode::single:
            if (f.near_cutoff) {
                return Verdict::near_cutoff;
            }
            return near_tm01_cutoff(f) ? Verdict::near_tm01_cutoff : Verdict::single;
        case Mode::multimode:
            break;
    }
    return Verdict::multimode;
}

GuideFigures guide_figures(double diameter_mm, double frequency_mhz, double length_mm) {
    GuideFigures g{};
    g.can = can_figures(diameter_mm, frequency_mhz);
    for (std::size_t i = 0; i < MODES.size(); ++i) {
        const double cutoff_mhz = mode_cutoff_mhz(MODES[i], diameter_mm);
        g.modes[i] = {MODES[i].name, cutoff_mhz, frequency_mhz > cutoff_mhz};
    }
    g.verdict = verdict_of(g.can);
    g.recommended_min_mm = recommended_min_mm(frequency_mhz);
    g.recommended_max_mm = recommended_max_mm(frequency_mhz);
    g.length = can_length(g.can, length_mm);
    g.half_wave_length_mm = half_wave_length_mm(g.can, g.length);
    return g;
}

}  // namespace cwcalc
