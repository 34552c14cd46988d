// The reflection coefficient, S11 and VSWR of a load on the 50 ohm line.
#include "numeric/reflection.h"

#include <cmath>

#include "numeric/maths.h"

namespace cwcalc {

Complex reflection_coefficient(Complex impedance_ohm) {
    const Complex z = impedance_ohm;
    return (z - Complex{REFERENCE_OHM, 0.0}) / (z + Complex{REFERENCE_OHM, 0.0});
}

double s11_db_of(Complex impedance_ohm) {
    return db_of_power(norm_squared(reflection_coefficient(impedance_ohm)));
}

double vswr_of(Complex impedance_ohm) {
    const double g = std::sqrt(norm_squared(reflection_coefficient(impedance_ohm)));
    return (1.0 + g) / (1.0 - g);
}

}  // namespace cwcalc
