// Circular-waveguide figures of a can of given inner diameter at a frequency:
// its cutoffs and guide wavelength, the probe's quarter-wave place, TM01's
// fall below its cutoff, the can's verdict and length, and all a design
// takes from the guide in one value (guide_figures).
//
// The can is a circular waveguide, closed at the back, fed by a quarter-wave
// probe through its side. A mode propagates only above its cutoff frequency
// fc, and for each mode fc × D is a constant (D the inner diameter):
//     fc = c · p / (pi · D)
// with p the mode's Bessel root (p'11 = 1.8411838 for TE11, the first root
// of J1'; p01 = 2.4048256 for TM01, the first root of J0). Above cutoff the
// guide wavelength is longer than the free-space one:
//     lambda_g = c / sqrt(f^2 - fc^2)          (any microwave text, e.g.
//                                              Pozar, Microwave Engineering)
// Every function is pure, checks nothing and follows IEEE 754 double
// arithmetic, one rounding per operation (the build turns off contraction
// into fused multiply-add and excess precision). Lengths are in mm (_mm) or
// inches (_in), frequencies in MHz (_mhz).
#pragma once

#include <array>

#include "numeric/maths.h"

namespace cwcalc {

// Millimetres per inch (exact by definition).
inline constexpr double MM_PER_INCH = 25.4;
// Speed of light in inch × MHz, as used for the guide wavelength:
// 299,792,458 m/s = 11802.8527 inch·MHz, stored rounded to 11802.85.
inline constexpr double C_INCH_MHZ = 11802.85;
// TE11 cutoff × inner diameter, MHz × inch: c · p'11 / pi = 6917.2625 with
// the exact c; the stored 6917.26 is what every printed figure is based on.
inline constexpr double TE11_INCH_MHZ = 6917.26;
// TM01 cutoff × inner diameter, MHz × inch: c · p01 / pi = 9034.8447; the
// stored 9034.85 is 0.6 ppm high and stays, as printed figures rest on it.
inline constexpr double TM01_INCH_MHZ = 9034.85;
// Speed of light in metres per second, as used for the free-space wavelength.
inline constexpr double SPEED_OF_LIGHT_M_S = 299792458.0;
// The same in mm x MHz: the free-space wavelength in mm is C_MM_MHZ / f.
inline constexpr double C_MM_MHZ = 299792.458;

// Below this many times the TE11 cutoff a can is near cutoff: its guide
// wavelength is about twice the free-space one or more, and the probe
// position moves several mm per mm of diameter, so that a dent or a tape
// error matters. Rectangular guides are sold for 1.25 to 1.9 times their
// cutoff for the same reason; for a can, 1.15 still leaves room below the
// TM01 cutoff (1.31 times the TE11 cutoff).
inline constexpr double NEAR_CUTOFF_RATIO = 1.15;

// Which modes the can carries at the frequency.
enum class Mode {
    too_narrow,  // f <= TE11 cutoff: nothing propagates
    single,      // TE11 cutoff < f <= TM01 cutoff: only TE11, as wanted
    multimode,   // f > TM01 cutoff: TM01 propagates too
};

// Every figure of one can at one frequency, in the order the classic report
// computes them.
struct CanFigures {
    double diameter_mm;
    double diameter_in;  // diameter_mm / 25.4
    double frequency_mhz;
    double te11_cutoff_mhz;          // TE11_INCH_MHZ / diameter_in
    double tm01_cutoff_mhz;          // TM01_INCH_MHZ / diameter_in
    double guide_wavelength_in;      // C_INCH_MHZ / sqrt(f^2 - fc11^2); NaN below cutoff
    double guide_wavelength_mm;      // guide_wavelength_in × 25.4
    double operating_wavelength_mm;  // free space: c / f
    double operating_wavelength_in;  // operating_wavelength_mm / 25.4
    // Probe rule: the probe stands a quarter guide wavelength in front of the
    // closed back, where the wave reflected by the back adds in phase, and is
    // a quarter free-space wavelength long (a resonant monopole).
    double probe_to_back_in;  // guide_wavelength_in / 4
    double probe_to_back_mm;  // guide_wavelength_in / 4 × 25.4
    double probe_length_mm;   // operating_wavelength_mm / 4
    double probe_length_in;   // operating_wavelength_mm / 25.4 / 4
    // The probe stands a quarter guide wavelength from the back and at least
    // half a guide wavelength of can lies in front of it.
    double min_can_length_mm;  // 3 × guide_wavelength_mm / 4
    // How fast the probe position moves with the diameter near cutoff:
    // d(lambda_g)/lambda_g = s · dD/D with s = fc^2 / (f^2 - fc^2),
    // from differentiating lambda_g with fc = K / D.
    double diameter_sensitivity;            // s, dimensionless; NaN below cutoff
    double probe_shift_mm_per_diameter_mm;  // probe_to_back_mm × s / diameter_mm
    Mode mode;
    // Single mode, but f below NEAR_CUTOFF_RATIO × the TE11 cutoff.
    bool near_cutoff;
    // Diameters between which this frequency is single mode: the TE11 and
    // the TM01 cutoff diameters, K / f × 25.4.
    double single_mode_min_mm;
    double single_mode_max_mm;
    // The diameters to choose from: single mode and clear of the cutoff,
    // NEAR_CUTOFF_RATIO × single_mode_min_mm to single_mode_max_mm.
    double recommended_min_mm;
    double recommended_max_mm;
};

// TE11 cutoff in MHz; +inf for a zero diameter, negative for a negative one.
double te11_cutoff_mhz(double diameter_in);

// TM01 cutoff in MHz; +inf for a zero diameter, negative for a negative one.
double tm01_cutoff_mhz(double diameter_in);

// Guide wavelength in inches, c / sqrt(f^2 - fc^2); NaN below cutoff
// (the can is too narrow for the frequency), +inf exactly at cutoff.
double guide_wavelength_in(double frequency_mhz, double cutoff_mhz);

// Free-space wavelength in mm, c / f; +inf for a zero frequency.
double operating_wavelength_mm(double frequency_mhz);

// Diameter in mm at which TE11 starts to propagate at the frequency,
// TE11_INCH_MHZ / f × 25.4; +inf for a zero frequency.
double te11_cutoff_diameter_mm(double frequency_mhz);

// Diameter in mm above which TM01 propagates too at the frequency,
// TM01_INCH_MHZ / f × 25.4; +inf for a zero frequency.
double tm01_cutoff_diameter_mm(double frequency_mhz);

// Probe to closed back in mm for another frequency in the same can (given by
// its TE11 cutoff): guide_wavelength_in × 25.4 / 4; NaN below cutoff.
double probe_to_back_mm(double frequency_mhz, double te11_cutoff_mhz);

// How far the probe position moves between two frequencies in the same can,
// in mm: the guide wavelengths are subtracted in inches, then converted;
// NaN when either is below cutoff.
double probe_spread_mm(double first_mhz, double second_mhz, double te11_cutoff_mhz);

// --- Modes --------------------------------------------------------------------
//
// A mode's cutoff is fc = p c / (pi D), p its Bessel root: the k-th root of
// Jn' for TEnk, of Jn for TMnk (Abramowitz and Stegun, Handbook of
// Mathematical Functions, tables 9.5, roots to 10 or more digits; checked
// against our own Bessel functions in tests/waveguide_test.cpp).
//
// TE11 and TM01 are the two cutoffs every report rests on. For them the
// figures use the stored inch constants above (6917.26 and 9034.85 MHz x
// inch, rounded from c p / pi), so that the classic report keeps its
// digits; they differ from p c / (pi D) by 3.8 ppm and 0.6 ppm.

// The first root of J1': TE11's Bessel root.
inline constexpr double CHI_11 = 1.8411837813406593;

// One mode of a circular guide.
struct ModeRoot {
    const char* name;
    double p;                // the Bessel root
    double stored_inch_mhz;  // the stored cutoff x diameter in MHz x inch; 0: use p
    int order;               // its azimuthal order m: the field goes as cos(m phi)
};

// The ten lowest modes of a circular guide, in order of cutoff (TE01 and
// TM11 share theirs).
inline constexpr std::array<ModeRoot, 10> MODES{{
    {"TE11", CHI_11, TE11_INCH_MHZ, 1},
    {"TM01", 2.4048255576957728, TM01_INCH_MHZ, 0},
    {"TE21", 3.0542369282271, 0.0, 2},
    {"TE01", 3.8317059702075, 0.0, 0},
    {"TM11", 3.8317059702075, 0.0, 1},
    {"TE31", 4.2011889412106, 0.0, 3},
    {"TM21", 5.1356223018407, 0.0, 2},
    {"TE41", 5.3175531260839, 0.0, 4},
    {"TE12", 5.3314427735250, 0.0, 1},
    {"TM02", 5.5200781102863, 0.0, 0},
}};

// The mode's cutoff in MHz in a can of inner diameter_mm: the stored inch
// constant over the diameter in inches for TE11 and TM01 (the same bits as
// can_figures), p c / (pi D) for the others; +inf for a zero diameter.
double mode_cutoff_mhz(const ModeRoot& mode, double diameter_mm);

// Every figure of a can of inner diameter diameter_mm at frequency_mhz.
// Nothing is checked: a can too narrow gives NaN guide figures (mode
// too_narrow), a zero diameter infinite cutoffs.
CanFigures can_figures(double diameter_mm, double frequency_mhz);

// --- TM01 just below its cutoff --------------------------------------------------
//
// Where TM01 is cut off, the field the probe excites in it does not vanish
// but decays along the can as e^(-alpha z), alpha = sqrt(k_c^2 - k^2), with
// k = 2 pi f / c and k_c = 2 pi f_TM01 / c. Just below the cutoff alpha is
// small and TM01 reaches the open end nearly whole, where it radiates a
// beam with a null on the axis (the can's beam squints). Over
// L20 = ln 10 / alpha its field falls 20 dB. The c here is the one the guide
// wavelength is computed with, so that the line where L20 equals the guide
// wavelength falls exactly at near_tm01_diameter_mm.

// (ln 10 / 2 pi)^2: the weight of the TE11 cutoff diameter in the diameter
// at which L20 equals the guide wavelength.
inline constexpr double TM01_REACH_WEIGHT = (LN_10 / (2.0 * PI)) * (LN_10 / (2.0 * PI));

// The length in mm over which TM01's field from the probe falls 20 dB,
// ln 10 / alpha; +inf where TM01 propagates (f at or above its cutoff).
double tm01_20db_length_mm(const CanFigures& f);

// How far TM01's field has fallen, in dB (positive), over distance_mm:
// 20 × distance_mm / L20; 0 where TM01 propagates.
double tm01_fall_db(const CanFigures& f, double distance_mm);

// Whether TM01 reaches far: single mode, and L20 longer than one guide
// wavelength (a can a little wider would carry TM01).
bool near_tm01_cutoff(const CanFigures& f);

// The diameter in mm at which L20 equals the guide wavelength at the
// frequency, from the two cutoff diameters D11 and D01:
// sqrt((D01^2 + w D11^2) / (1 + w)), w = TM01_REACH_WEIGHT; wider cans
// (up to D01) are near the TM01 cutoff. +inf for a zero frequency.
double near_tm01_diameter_mm(double frequency_mhz);

// Which verdicts a diameter can have, from the narrowest up.
enum class Verdict { too_narrow, near_cutoff, single, near_tm01_cutoff, multimode };

// Every verdict, from the narrowest can up.
inline constexpr std::array<Verdict, 5> VERDICTS{Verdict::too_narrow, Verdict::near_cutoff,
                                                 Verdict::single, Verdict::near_tm01_cutoff,
                                                 Verdict::multimode};

// The verdict on a can of figures f: too narrow, near the TE11 cutoff,
// single mode (clear of both cutoffs), near the TM01 cutoff or multimode.
Verdict verdict_of(const CanFigures& f);

// What sets the minimum length of the can.
enum class LengthRule {
    none,                 // the can carries nothing: no length helps
    three_quarter_guide,  // 3/4 guide wavelength: the probe a quarter from the
                          // back, at least half a guide wavelength in front of it
    tm01_falls_20db,      // the probe's distance from the back, then L20
};

// How long the can must be, and, with a length given, what that length
// gives.
struct CanLength {
    double min_length_mm;        // the larger of 3/4 guide wavelength and
                                 // probe to back + L20 (single mode); 3/4 guide
                                 // wavelength (multimode); NaN (too narrow)
    LengthRule rule;             // which of the two it is
    double tm01_20db_length_mm;  // L20; +inf where TM01 propagates, NaN too narrow
    // How far TM01's field has fallen at the open end of a can 3/4 guide
    // wavelength long (half a guide wavelength in front of the probe), in
    // dB; 0 where TM01 propagates, NaN too narrow.
    double tm01_at_three_quarter_guide_db;
    // With a length given (Can::length_mm > 0): whether it is shorter than
    // the minimum, and how far TM01's field has fallen at the open end, in
    // dB (0 where TM01 propagates; NaN when the probe stands beyond the end).
    double length_mm;  // 0: none given
    bool too_short;    // shorter than the minimum as both are printed (LENGTH_STEP_MM)
    double tm01_at_open_end_db;
};

// The step in mm to which can lengths are printed: a can is short only where
// it is shorter than the minimum in these steps, so that a can of exactly
// the printed minimum is long enough.
inline constexpr double LENGTH_STEP_MM = 0.01;

// The minimum length of a can of figures f, and what length_mm (0: none)
// gives.
CanLength can_length(const CanFigures& f, double length_mm);

// The most half guide wavelengths half_wave_length_mm gives a can: near
// TM01's cutoff the minimum runs away, and a longer can changes nothing at
// the probe but the work.
inline constexpr int MAX_SOLVED_HALF_WAVES = 3;

// The length, in mm, the moment method solves where none is given: the
// fewest whole TE11 half guide wavelengths that reach l.min_length_mm, at
// least two and at most MAX_SOLVED_HALF_WAVES, so that the open end's
// reflection meets the probe in the same phase whatever the can's diameter;
// NaN for a can that carries nothing.
double half_wave_length_mm(const CanFigures& f, const CanLength& l);

// How many half guide wavelengths half_wave_length_mm gives (0 where NaN).
int solved_half_waves(const CanFigures& f, const CanLength& l);

// The diameters recommended at a frequency: clear of the TE11 cutoff
// (NEAR_CUTOFF_RATIO × its cutoff diameter) and of the TM01 cutoff
// (near_tm01_diameter_mm).
double recommended_min_mm(double frequency_mhz);
double recommended_max_mm(double frequency_mhz);

// A mode of the can: its cutoff and whether the frequency is above it.
struct ModeCutoff {
    const char* name;
    double cutoff_mhz;  // TE11 and TM01 as the report computes them, the others p c / (pi D)
    bool propagates;    // frequency > cutoff
};

// --- One can at one frequency, everything the guide gives ---------------------

// Every figure the guide gives one can at one frequency, in one value: the
// can's figures, its verdict, the diameters recommended at the frequency,
// its length and its ten lowest modes.
struct GuideFigures {
    CanFigures can;
    Verdict verdict;            // verdict_of(can)
    double recommended_min_mm;  // recommended_min_mm(frequency_mhz)
    double recommended_max_mm;  // recommended_max_mm(frequency_mhz)
    CanLength length;           // can_length(can, length_mm)
    // The length the moment method solves where none is given:
    // half_wave_length_mm(can, length).
    double half_wave_length_mm;
    std::array<ModeCutoff, MODES.size()> modes;  // in order of cutoff
};

// The guide's figures of a can of inner diameter_mm and inside length
// length_mm (0: none given) at frequency_mhz. Nothing is checked, as in
// can_figures.
GuideFigures guide_figures(double diameter_mm, double frequency_mhz, double length_mm);

}  // namespace cwcalc
