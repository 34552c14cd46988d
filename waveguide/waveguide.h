// Circular-waveguide figures of a can of given inner diameter at a frequency.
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

}  // namespace cwcalc
