// The reference cans every impedance and pattern test reads: full-wave
// runs with the can's whole cross-section meshed at 0.85, 0.5 and 0.35 mm
// (a round 1.0 mm probe, a 1 mm gap at the inner wall; the figures taken
// to zero cell size, first order), a NEC-2 wire grid of 48 wires round the
// can, and a body-of-revolution prototype (Python, written for checking:
// the can by the moment method with a 3 mm wall, the probe by the modal
// series of the guide summed at a 4 mm offset with 10 segments on the
// wire, the open end's reflection of TE11 and TM01 fitted to the solved
// inner-wall current).
//
// Every can: a 1 mm probe a free-space quarter wavelength long, its axis a
// TE11 guide quarter wavelength from the back plate.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <ostream>

namespace reference {

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

constexpr double C_MM_MHZ = 299792.458;
constexpr double CHI_11 = 1.8411837813406593;

inline double wavelength_mm(double mhz) { return C_MM_MHZ / mhz; }

inline double guide_wavelength_mm(double diameter_mm, double mhz) {
    const double cutoff = CHI_11 * C_MM_MHZ / (M_PI * diameter_mm);
    return wavelength_mm(mhz) / std::sqrt(1.0 - (cutoff / mhz) * (cutoff / mhz));
}

// The probe's axis from the back and its length, mm.
inline double probe_to_back_mm(double diameter_mm, double mhz) {
    return guide_wavelength_mm(diameter_mm, mhz) / 4.0;
}
inline double probe_length_mm(double mhz) { return wavelength_mm(mhz) / 4.0; }

struct ReferenceCan {
    double diameter_mm;
    double mhz;
    double length_mm;
    // Full-wave, converged: directivity on the axis, half-power widths in
    // the E and H planes, the impedance and how far it may be off by the
    // runs' own spread (R from r_low to r_high, X within x_spread), S11 at
    // 50 ohm. NONE where no converged run was made.
    double d0_dbi;
    double hpbw_e_deg;
    double hpbw_h_deg;
    double r_ohm;
    double r_low_ohm;
    double r_high_ohm;
    double x_ohm;
    double x_spread_ohm;
    double s11_db;
    // NEC-2 wire grid (a thin sheet), NONE where not run.
    double nec_r_ohm;
    double nec_x_ohm;
    // The prototype: the open end's reflection of TE11 and TM01
    // (magnitude, degrees; 0 where TM01 is cut off), the modes its series
    // summed, and its impedance.
    double proto_te11_magnitude;
    double proto_te11_deg;
    double proto_tm01_magnitude;
    double proto_tm01_deg;
    int proto_modes;
    double proto_r_ohm;
    double proto_x_ohm;
};

// The 90 mm can's converged figure is from one mesh level (73.3 + j7.3 at
// 0.85 mm cells) and the trend of the others: R 3 to 9 ohm lower and X 5
// lower to 1 higher at zero cell size. The 76.2 mm can is near its TE11
// cutoff: its impedance is known to +-10 ohm, its S11 about -9.8 dB. The
// 41 mm can at 5200 MHz had no converged run: the routes' agreement only.
inline constexpr std::array<ReferenceCan, 5> CANS{{
    {90.0,
     2437.0,
     200.0,
     8.02,
     76.2,
     74.6,
     67.0,
     64.3,
     70.3,
     5.0,
     3.0,
     NONE,
     81.8,
     16.5,
     0.11107591016781514,
     179.11185061763612,
     0.0,
     0.0,
     4554,
     74.2043046554266,
     7.863463601951877},
    {83.0,
     2437.0,
     200.0,
     7.58,
     79.3,
     77.9,
     67.0,
     66.0,
     70.0,
     19.0,
     2.0,
     NONE,
     72.3,
     22.7,
     0.1816096013843669,
     175.57329003673306,
     0.0,
     0.0,
     3875,
     69.17170667462423,
     16.185503101813328},
    {100.0,
     2437.0,
     200.0,
     8.55,
     69.5,
     70.0,
     45.0,
     43.0,
     47.0,
     28.0,
     3.0,
     NONE,
     48.8,
     31.8,
     0.06404348732904684,
     -172.1470752722123,
     0.6957432763427588,
     -36.83607130205346,
     5630,
     46.30363597433447,
     27.514881069737264},
    {76.2,
     2412.0,
     330.0,
     6.94,
     82.1,
     80.0,
     94.0,
     84.0,
     104.0,
     17.0,
     10.0,
     -9.8,
     NONE,
     NONE,
     0.39399756073927183,
     175.48775055806757,
     0.0,
     0.0,
     3265,
     90.90468231221449,
     14.046700997132893},
    {41.0,
     5200.0,
     100.0,
     NONE,
     NONE,
     NONE,
     NONE,
     NONE,
     NONE,
     NONE,
     NONE,
     NONE,
     NONE,
     NONE,
     0.12910726338249756,
     173.64859190843293,
     0.0,
     0.0,
     943,
     84.29896309616028,
     -20.110749955311075},
}};

// A probe 1 mm longer in the full-wave runs of the 83 mm can adds about
// this much to the impedance, ohm.
inline constexpr double LONGER_PROBE_R_OHM_PER_MM = 8.7;
inline constexpr double LONGER_PROBE_X_OHM_PER_MM = 8.4;

// How a test names the can.
inline void PrintTo(const ReferenceCan& c, std::ostream* os) {
    *os << c.diameter_mm << " mm at " << c.mhz << " MHz";
}

// The full-wave runs' phase centres of the 83, 90 and 100 mm cans at
// 2437 MHz, fitted over the -10 dB beam: from the least to the most in
// front of the open end across the three cans, mm.
inline constexpr std::array<double, 2> PHASE_CENTRE_IN_FRONT_E_MM{0.0, 1.0};
inline constexpr std::array<double, 2> PHASE_CENTRE_IN_FRONT_H_MM{3.5, 4.6};

}  // namespace reference
