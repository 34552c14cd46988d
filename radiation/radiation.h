// What the open end of a can radiates: the open-end model.
//
// The open end of a circular waveguide of inner diameter D carrying TE11
// with no reflection, radiating as a Huygens aperture (the open-end
// formulas of Silver, Microwave Antenna Theory and Design, 1949, and later
// antenna texts, with the reflection coefficient set to 0). With theta from
// the can's axis, u = (pi D / lambda0) sin theta, b = lambda0 / lambda_g and
// chi = CHI_11 (the first root of J1'):
//     E plane  Fe(theta) = (1 + b cos theta) J1(u) / u
//     H plane  Fh(theta) = (b + cos theta) J1'(u) / (1 - (u / chi)^2)
// with J1'(u) = J0(u) - J1(u) / u. The model leaves out the probe, the back
// wall, the reflection at the open end and the currents on the can's
// outside; full-wave simulations of whole cans give 0.3 to 1.1 dB more
// directivity and beams up to 11 degrees narrower.
#pragma once

#include "radiation/figures.h"

namespace cwcalc {

// The can's open end at one frequency: k a = pi D / lambda0 and
// b = lambda0 / lambda_g.
struct Aperture {
    double ka;
    double b;
};

// The aperture of a can of inner diameter_mm at frequency_mhz whose guide
// wavelength is guide_wavelength_mm (as the report computes it).
Aperture aperture_of(double diameter_mm, double frequency_mhz, double guide_wavelength_mm);

// The far field in the two principal planes at theta (radians from the
// axis), unnormalised.
struct PlaneFields {
    double e;
    double h;
};

// The open end's fields at theta: Fe(0) = Fh(0) = (1 + b) / 2.
PlaneFields open_end_fields(const Aperture& aperture, double theta);

// The open end as a pattern (figures.h): its fields at theta.
inline PlaneFields fields_at(const Aperture& aperture, double theta) {
    return open_end_fields(aperture, theta);
}

// The aperture widest that the model is computed for: k a up to 500 (a can
// 160 wavelengths across), beyond which the beam is far narrower than any
// figure here resolves.
inline constexpr double MAX_KA = 500.0;

// What the open-end model gives a can at one frequency, in one value: its
// aperture and, where the model is computed for it, its directivity and
// beam widths.
struct OpenEnd {
    Aperture aperture;
    bool modelled;        // k a up to MAX_KA
    Radiation radiation;  // where modelled; NaN otherwise
};

// The open end of a can of inner diameter_mm at frequency_mhz whose guide
// wavelength is guide_wavelength_mm.
OpenEnd open_end_of(double diameter_mm, double frequency_mhz, double guide_wavelength_mm);

}  // namespace cwcalc
