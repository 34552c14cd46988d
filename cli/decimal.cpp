// Decimal text to double through strtod in the "C" locale, and where the
// digits of a decimal number end.
#include "cli/decimal.h"

#include <cstdlib>

namespace cwcalc {

double decimal_to_double(const char* text, const char** end) {
    // The program never calls setlocale, so strtod works in the "C" locale
    // and "." is its decimal point. (strtod_l with an explicit "C" locale
    // would say so in the code, but binding its three extra library symbols
    // at every start costs more than the whole conversion.)
    char* stop = nullptr;
    const double value = std::strtod(text, &stop);
    if (end != nullptr) {
        *end = stop;
    }
    return value;
}

const char* decimal_digits_end(const char* text) {
    const char* p = text;
    bool have_digit = false;
    for (; is_decimal_digit(*p); ++p) {
        have_digit = true;
    }
    if (*p == '.') {
        for (++p; is_decimal_digit(*p); ++p) {
            have_digit = true;
        }
    }
    return have_digit ? p : nullptr;
}

}  // namespace cwcalc
