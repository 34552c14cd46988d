// The match of a load to the 50 ohm feed line: its reflection coefficient,
// S11 and VSWR, each computed from the load's impedance here alone.
#pragma once

#include "numeric/complex.h"

namespace cwcalc {

// The feed line's impedance that S11 and VSWR are referred to, ohm.
inline constexpr double REFERENCE_OHM = 50.0;

// Gamma = (Z - 50) / (Z + 50), the reflection coefficient of a load of
// impedance_ohm on the line; NaN parts where a part of Z is NaN or Z is
// -50 ohm.
Complex reflection_coefficient(Complex impedance_ohm);

// 20 log10 |(Z - 50) / (Z + 50)|: S11 in dB at 50 ohm; -inf at a perfect
// match, NaN where Gamma is.
double s11_db_of(Complex impedance_ohm);

// (1 + |Gamma|) / (1 - |Gamma|): the VSWR on the 50 ohm line; +inf where
// all is reflected (|Gamma| = 1), negative past it (a load of negative
// resistance), NaN where Gamma is.
double vswr_of(Complex impedance_ohm);

}  // namespace cwcalc
