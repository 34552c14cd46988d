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

// An optional sign: where the digits start, and whether it was a minus.
struct Signed {
    const char* text;
    bool negative;
};

Signed skip_sign(const char* p) {
    if (*p == '+' || *p == '-') {
        return {p + 1, *p == '-'};
    }
    return {p, false};
}

Signed skip_space_and_sign(const char* p) {
    while (is_scan_space(*p)) {
        ++p;
    }
    return skip_sign(p);
}

// Decimal digits with at most one point. magnitude10 is m in
// 10^(m-1) <= value < 10^m (before any exponent): the digits from the first
// significant one up to the point, less the zeros after the point before it.
struct Mantissa {
    const char* end;
    bool has_digit;
    std::int64_t magnitude10;
};

Mantissa scan_mantissa(const char* p) {
    Mantissa mantissa{p, false, 0};
    bool significant = false;
    for (; is_digit(*p); ++p) {
        mantissa.has_digit = true;
        significant = significant || *p != '0';
        mantissa.magnitude10 += significant ? 1 : 0;
    }
    if (*p == '.') {
        for (++p; is_digit(*p); ++p) {
            mantissa.has_digit = true;
            significant = significant || *p != '0';
            mantissa.magnitude10 -= significant ? 0 : 1;
        }
    }
    mantissa.end = p;
    return mantissa;
}

// The exponent is only needed to tell overflow from underflow, so its value
// stops growing at this bound instead of overflowing.
constexpr std::int64_t EXPONENT_SATURATION = 100000000;

// e or E, an optional sign and at least one digit; otherwise no exponent,
// and the e is not part of the number.
struct Exponent {
    const char* end;
    std::int64_t value;
};

Exponent scan_exponent(const char* p) {
    if (*p != 'e' && *p != 'E') {
        return {p, 0};
    }
    const Signed digits = skip_sign(p + 1);
    if (!is_digit(*digits.text)) {
        return {p, 0};
    }
    std::int64_t value = 0;
    const char* q = digits.text;
    for (; is_digit(*q); ++q) {
        if (value < EXPONENT_SATURATION) {
            value = value * 10 + (*q - '0');
        }
    }
    return {q, digits.negative ? -value : value};
}

std::int32_t wrap_to_int32(std::uint32_t value) {
    constexpr std::uint32_t SIGN_BIT = 0x80000000U;
    if (value < SIGN_BIT) {
        return static_cast<std::int32_t>(value);
    }
    return static_cast<std::int32_t>(value - SIGN_BIT) + INT32_MIN;
}

}  // namespace

std::optional<double> scan_diameter_mm(const char* text) {
    const Signed start = skip_space_and_sign(text);
    const Mantissa mantissa = scan_mantissa(start.text);
    if (!mantissa.has_digit) {
        return std::nullopt;
    }
    const Exponent exponent = scan_exponent(mantissa.end);

    // The text from start.text to exponent.end is now a plain unsigned
    // decimal number, which from_chars converts with correct rounding and no
    // locale.
    double magnitude = 0.0;
    const std::from_chars_result result =
        std::from_chars(start.text, exponent.end, magnitude, std::chars_format::general);
    if (result.ptr != exponent.end) {
        return std::nullopt;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone out of range; a number of at
        // least 1 overflows to infinity, a smaller one underflows to zero.
        magnitude = mantissa.magnitude10 + exponent.value > 0 ? HUGE_VAL : 0.0;
    }
    return start.negative ? -magnitude : magnitude;
}

std::optional<std::int32_t> scan_channel(const char* text) {
    const Signed start = skip_space_and_sign(text);
    if (!is_digit(*start.text)) {
        return std::nullopt;
    }
    // Unsigned arithmetic wraps modulo 2^32 by definition.
    std::uint32_t value = 0;
    for (const char* p = start.text; is_digit(*p); ++p) {
        value = value * 10U + static_cast<std::uint32_t>(*p - '0');
    }
    if (start.negative) {
        value = 0U - value;
    }
    return wrap_to_int32(value);
}

}  // namespace cwcalc
