#include "cli/decimal.h"

#include <cstdlib>

namespace cwcalc {

double decimal_to_double(const char* text) {
    // The program never calls setlocale, so strtod works in the "C" locale
    // and "." is its decimal point. (strtod_l with an explicit "C" locale
    // would say so in the code, but binding its three extra library symbols
    // at every start costs more than the whole conversion.)
    return std::strtod(text, nullptr);
}

}  // namespace cwcalc
