// Classic argument scans. These take the number that begins an argument, in
// the manner of the "%lf" and "%d" conversions, with rules that are this
// program's own and so written out here: "." is the only decimal point,
// there are no inf, nan or hexadecimal forms, and the channel wraps modulo
// 2^32. The text they accept is handed to the C library for conversion.
#include <cstdint>
#include <optional>

#include "cli/arguments.h"
#include "cli/decimal.h"

namespace cwcalc {
namespace {

bool is_scan_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* skip_space(const char* p) {
    while (is_scan_space(*p)) {
        ++p;
    }
    return p;
}

const char* skip_sign(const char* p) { return *p == '+' || *p == '-' ? p + 1 : p; }

std::int32_t wrap_to_int32(std::uint32_t value) {
    constexpr std::uint32_t SIGN_BIT = 0x80000000U;
    if (value < SIGN_BIT) {
        return static_cast<std::int32_t>(value);
    }
    return static_cast<std::int32_t>(value - SIGN_BIT) + INT32_MIN;
}

}  // namespace

std::optional<double> scan_diameter_mm(const char* text) {
    const char* number = skip_space(text);
    const char* digits = skip_sign(number);
    // Digits with at most one point; at least one digit makes a number.
    if (decimal_digits_end(digits) == nullptr) {
        return std::nullopt;
    }
    // The C library would read "0x5A" as hexadecimal; here the number ends
    // at the x, so it is a zero with the sign given.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        return *number == '-' ? -0.0 : 0.0;
    }
    // What remains (an exponent or not, then anything) is read the same way
    // by the C library: an e without digits is not part of the number.
    return decimal_to_double(number);
}

std::optional<std::int32_t> scan_channel(const char* text) {
    const char* start = skip_space(text);
    const char* digits = skip_sign(start);
    if (!is_decimal_digit(*digits)) {
        return std::nullopt;
    }
    // Unsigned arithmetic wraps modulo 2^32 by definition.
    std::uint32_t value = 0;
    for (const char* p = digits; is_decimal_digit(*p); ++p) {
        value = value * 10U + static_cast<std::uint32_t>(*p - '0');
    }
    if (*start == '-') {
        value = 0U - value;
    }
    return wrap_to_int32(value);
}

}  // namespace cwcalc
