// The values the options form takes, each limit named once: the readers
// check them, the messages, --help and the manual page say them.
#pragma once

#include "design/design.h"

namespace cwcalc {

// The largest hole --hole takes, in mm: a socket needs far less.
inline constexpr double MAX_HOLE_MM = 40.0;

// The deepest a can's back may sit in from its rim for --back-inset, in mm:
// a food can's sits a few millimetres in.
inline constexpr double MAX_BACK_INSET_MM = 50.0;

// The cans and frequencies the options form takes: inner diameters from
// 1 mm to 10 m, frequencies from 1 MHz to 1 THz.
inline constexpr double MIN_DIAMETER_MM = 1.0;
inline constexpr double MAX_DIAMETER_MM = 10000.0;
inline constexpr double MIN_FREQUENCY_MHZ = 1.0;
inline constexpr double MAX_FREQUENCY_MHZ = 1.0e6;

// The dishes the options form takes: up to 100 m across; f/D and the
// smallest dish for the can are the design's (MIN_F_OVER_D, MAX_F_OVER_D,
// MIN_DISH_OVER_CAN).
inline constexpr double MAX_DISH_MM = 100000.0;

// Beyond this f/D a refusal no longer repeats the figure: a dish of no
// depth, or a focal length of hundreds of digits, is all but flat.
inline constexpr double F_OVER_D_SHOWN = 1000.0;

// The shortest and longest can --length takes, in mm: from 1 mm, the
// narrowest can's diameter (the figures a report prints for a length,
// to 0.01 mm, then have three digits at least), to 100 m, far more than any
// can.
inline constexpr double MIN_CAN_LENGTH_MM = 1.0;
inline constexpr double MAX_CAN_LENGTH_MM = 100000.0;

// The thickest probe wire --probe-diameter takes, in mm (a socket's pin is
// 1 to 3 mm, brass tube a few mm).
inline constexpr double MAX_PROBE_DIAMETER_MM = 10.0;

}  // namespace cwcalc
