// Argument scans. These take the number that begins an argument, in the
// manner of the "%lf" and "%d" conversions, but with fixed rules that do
// not depend on the C library or the locale: "." is the only decimal point,
// there are no inf/nan/hex forms, and the channel wraps modulo 2^32.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>

#include "cli.h"

namespace cwcalc {
namespace {

bool is_scan_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char* skip_space(const char* p) {
    while (is_scan_space(*p)) {
        ++p;
    }
    return p;
}

// An exponent is only needed here to tell overflow from underflow, so its
// accumulation stops growing at this bound instead of overflowing.
constexpr std::int64_t EXPONENT_SATURATION = 100000000;

std::int32_t wrap_to_int32(std::uint32_t value) {
    constexpr std::uint32_t SIGN_BIT = 0x80000000U;
    if (value < SIGN_BIT) {
        return static_cast<std::int32_t>(value);
    }
    return static_cast<std::int32_t>(value - SIGN_BIT) + INT32_MIN;
}

}  // namespace

std::optional<double> scan_diameter_mm(const char* text) {
    const char* p = skip_space(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* const unsigned_begin = p;

    // magnitude10 is m in 10^(m-1) <= |value| < 10^m: the digits from the
    // first significant one to the point, less the zeros after the point
    // before it, plus the exponent. Its sign tells an out-of-range result
    // as too large or too small.
    bool have_digit = false;
    bool have_significant = false;
    std::int64_t magnitude10 = 0;
    for (; is_digit(*p); ++p) {
        have_digit = true;
        have_significant = have_significant || *p != '0';
        if (have_significant) {
            ++magnitude10;
        }
    }
    if (*p == '.') {
        ++p;
        for (; is_digit(*p); ++p) {
            have_digit = true;
            if (!have_significant) {
                if (*p != '0') {
                    have_significant = true;
                } else {
                    --magnitude10;
                }
            }
        }
    }
    if (!have_digit) {
        return std::nullopt;
    }

    // An exponent counts only when at least one digit follows e or E.
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool exponent_negative = false;
        if (*q == '+' || *q == '-') {
            exponent_negative = *q == '-';
            ++q;
        }
        if (is_digit(*q)) {
            std::int64_t exponent = 0;
            for (; is_digit(*q); ++q) {
                if (exponent < EXPONENT_SATURATION) {
                    exponent = exponent * 10 + (*q - '0');
                }
            }
            magnitude10 += exponent_negative ? -exponent : exponent;
            p = q;
        }
    }

    // The text from unsigned_begin to p is now a plain decimal number, which
    // from_chars converts with correct rounding and no locale.
    double magnitude = 0.0;
    const std::from_chars_result result =
        std::from_chars(unsigned_begin, p, magnitude, std::chars_format::general);
    if (result.ptr != p) {
        return std::nullopt;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone out of range; a value of at
        // least 1 overflows to infinity, a smaller one underflows to zero.
        magnitude = magnitude10 > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -magnitude : magnitude;
}

std::optional<std::int32_t> scan_channel(const char* text) {
    const char* p = skip_space(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (!is_digit(*p)) {
        return std::nullopt;
    }
    // Unsigned arithmetic wraps modulo 2^32 by definition.
    std::uint32_t value = 0;
    for (; is_digit(*p); ++p) {
        value = value * 10U + static_cast<std::uint32_t>(*p - '0');
    }
    if (negative) {
        value = 0U - value;
    }
    return wrap_to_int32(value);
}

}  // namespace cwcalc
