// The prime-focus dish's angles seen from its focus, and the open end of
// any can on it.
#include "dish/prime_focus.h"

#include "waveguide/waveguide.h"

namespace cwcalc {

double dish_half_angle(double f_over_d) { return 2.0 * arctangent(1.0 / (4.0 * f_over_d)); }

double blocked_half_angle(double f_over_d, double blocker_over_d) {
    return 2.0 * arctangent(blocker_over_d / (4.0 * f_over_d));
}

double open_end_efficiency(double diameter_mm, double wall_mm, double frequency_mhz,
                           double dish_diameter_mm, double f_over_d) {
    const CanFigures f = can_figures(diameter_mm, frequency_mhz);
    if (f.mode == Mode::too_narrow) {
        return 0.0;
    }
    const Aperture aperture = aperture_of(diameter_mm, frequency_mhz, f.guide_wavelength_mm);
    const double blocker_over_d = (diameter_mm + 2.0 * wall_mm) / dish_diameter_mm;
    return aperture_efficiency(aperture, dish_half_angle(f_over_d),
                               blocked_half_angle(f_over_d, blocker_over_d));
}

}  // namespace cwcalc
