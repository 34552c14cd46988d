// The open-end model's fields: the aperture of a can at a frequency, its
// E- and H-plane fields at an angle from the axis, and what its pattern
// gives.
#include "radiation/radiation.h"

#include <cmath>

#include "numeric/bessel_jn.h"
#include "numeric/maths.h"
#include "waveguide/waveguide.h"

namespace cwcalc {

Aperture aperture_of(double diameter_mm, double frequency_mhz, double guide_wavelength_mm) {
    const double lambda0_mm = C_MM_MHZ / frequency_mhz;
    return {PI * diameter_mm / lambda0_mm, lambda0_mm / guide_wavelength_mm};
}

PlaneFields open_end_fields(const Aperture& a, double theta) {
    double s = 0.0;
    double c = 0.0;
    sin_cos(theta, s, c);
    const double u = a.ka * s;
    double e_ratio = 0.5;  // J1(u)/u at u = 0
    double h_ratio = 0.5;  // J1'(u) / (1 - (u/chi)^2) at u = 0
    if (std::fabs(u) > 1e-8) {
        double j0 = 0.0;
        double j1 = 0.0;
        bessel_j0_j1(u, j0, j1);
        e_ratio = j1 / u;
        const double t = u / CHI_11;
        const double denominator = 1.0 - t * t;
        if (std::fabs(denominator) > 1e-7) {
            h_ratio = (j0 - j1 / u) / denominator;
        } else {
            // At u = chi both vanish; the limit is (chi/2)(1 - 1/chi^2) J1(chi).
            double j0_chi = 0.0;
            double j1_chi = 0.0;
            bessel_j0_j1(CHI_11, j0_chi, j1_chi);
            h_ratio = CHI_11 / 2.0 * (1.0 - 1.0 / (CHI_11 * CHI_11)) * j1_chi;
        }
    }
    return {(1.0 + a.b * c) * e_ratio, (a.b + c) * h_ratio};
}

OpenEnd open_end_of(double diameter_mm, double frequency_mhz, double guide_wavelength_mm) {
    OpenEnd open{};
    open.aperture = aperture_of(diameter_mm, frequency_mhz, guide_wavelength_mm);
    open.modelled = open.aperture.ka <= MAX_KA;
    open.radiation = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    if (open.modelled) {
        open.radiation = radiation_of(open.aperture);
    }
    return open;
}

}  // namespace cwcalc
