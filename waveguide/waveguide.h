// Circular-waveguide relations for a can of given inner diameter.
//
// The can is a circular waveguide. A mode propagates only above its cutoff,
// and for each mode cutoff × diameter is a constant, so the cutoffs below
// are that constant divided by the diameter. Above cutoff the guide
// wavelength is longer than the free-space one:
//     lambda_g = c / sqrt(f^2 - fc^2).
// Every function is pure, checks nothing and follows IEEE 754 double
// arithmetic, one rounding per operation (the build turns off contraction
// into fused multiply-add and excess precision).
#pragma once

namespace cwcalc {

// Millimetres per inch.
inline constexpr double MM_PER_INCH = 25.4;
// Speed of light in inch × MHz, as used for the guide wavelength.
inline constexpr double C_INCH_MHZ = 11802.85;
// TE11 cutoff × inner diameter, in MHz × inch: c · p'11 / pi, with
// p'11 = 1.8412 the first root of J1'.
inline constexpr double TE11_INCH_MHZ = 6917.26;
// TM01 cutoff × inner diameter, in MHz × inch: c · p01 / pi, with
// p01 = 2.4048 the first root of J0.
inline constexpr double TM01_INCH_MHZ = 9034.85;
// Speed of light in metres per second, as used for the free-space wavelength.
inline constexpr double SPEED_OF_LIGHT_M_S = 299792458.0;

// TE11 cutoff in MHz; +inf for a zero diameter, negative for a negative one.
double te11_cutoff_mhz(double diameter_in);

// TM01 cutoff in MHz; +inf for a zero diameter, negative for a negative one.
double tm01_cutoff_mhz(double diameter_in);

// Guide wavelength in inches, c / sqrt(f^2 - fc^2); NaN below cutoff
// (the can is too narrow for the frequency), +inf exactly at cutoff.
double guide_wavelength_in(double frequency_mhz, double cutoff_mhz);

// Free-space wavelength in mm, c / f; +inf for a zero frequency.
double operating_wavelength_mm(double frequency_mhz);

}  // namespace cwcalc
