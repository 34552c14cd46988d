// Argument scans. These take the number that begins an argument, in the
// manner of the "%lf" and "%d" conversions, but with fixed rules that do
// not depend on the C library or the locale: "." is the only decimal point,
// there are no inf/nan/hex forms, and the channel wraps modulo 2^32.
//
// The decimal text is converted to the nearest double here as well, by
// exact decimal arithmetic on a fixed array, so the executable needs
// nothing beyond the C library at run time and allocates nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "cli.h"

namespace cwcalc {
namespace {

bool is_scan_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::uint8_t digit_value(char c) { return static_cast<std::uint8_t>(c - '0'); }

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

// ---------------------------------------------------------------------------
// Decimal to double, correctly rounded (ties to even).
//
// The number is held as decimal digits and scaled by powers of two, exactly,
// until it lies in [1, 2) × 2^exponent; then 53 bits are taken off the top
// and rounded on the digits that remain.

// Significant digits kept. Every point halfway between two neighbouring
// doubles has at most 767 significant digits, so 800 decide any rounding.
constexpr std::size_t MAX_DIGITS = 800;

// A non-negative number 0.d1 d2 d3 ... × 10^point with no leading or
// trailing zero digit (count 0 is zero). Digits past MAX_DIGITS are dropped;
// truncated records that one of them was not zero, so that the value is a
// little more than the digits say.
struct Decimal {
    std::array<std::uint8_t, MAX_DIGITS> digits{};
    std::size_t count = 0;
    std::int64_t point = 0;
    bool truncated = false;
};

void trim(Decimal& d) {
    while (d.count > 0 && d.digits[d.count - 1] == 0) {
        --d.count;
    }
    if (d.count == 0) {
        d.point = 0;
    }
}

void append_digit(Decimal& d, std::uint8_t digit) {
    if (d.count < MAX_DIGITS) {
        d.digits[d.count++] = digit;
    } else if (digit != 0) {
        d.truncated = true;
    }
}

// A shift by more bits would overflow the 64-bit carry.
constexpr int MAX_SHIFT_BITS = 60;

// d / 2^bits, 0 < bits <= MAX_SHIFT_BITS: long division from the first
// digit, n holding the running remainder.
void shift_right(Decimal& d, int bits) {
    if (d.count == 0) {
        return;
    }
    const auto width = static_cast<unsigned>(bits);
    std::size_t read = 0;
    std::uint64_t n = 0;
    while ((n >> width) == 0) {
        if (read < d.count) {
            n = n * 10 + d.digits[read];
        } else {
            n *= 10;  // past the last digit: zeros
        }
        ++read;
    }
    d.point -= static_cast<std::int64_t>(read) - 1;
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    std::size_t write = 0;
    for (; read < d.count; ++read) {
        d.digits[write++] = static_cast<std::uint8_t>(n >> width);
        n = (n & mask) * 10 + d.digits[read];
    }
    d.count = write;
    // The remainder's digits continue the quotient; there are at most
    // `bits` of them, as each step takes a factor 2 out of the remainder.
    while (n > 0) {
        append_digit(d, static_cast<std::uint8_t>(n >> width));
        n = (n & mask) * 10;
    }
    trim(d);
}

// d × 2^bits, 0 < bits <= MAX_SHIFT_BITS: multiplication from the last
// digit, building the product right-aligned in a scratch array (a carry
// below 10 × 2^60 adds at most 20 digits).
void shift_left(Decimal& d, int bits) {
    const auto width = static_cast<unsigned>(bits);
    constexpr std::size_t SCRATCH = MAX_DIGITS + 20;
    std::array<std::uint8_t, SCRATCH> product{};
    std::size_t write = SCRATCH;
    std::uint64_t n = 0;
    for (std::size_t read = d.count; read > 0; --read) {
        n += static_cast<std::uint64_t>(d.digits[read - 1]) << width;
        product[--write] = static_cast<std::uint8_t>(n % 10);
        n /= 10;
    }
    while (n > 0) {
        product[--write] = static_cast<std::uint8_t>(n % 10);
        n /= 10;
    }
    d.point += static_cast<std::int64_t>(SCRATCH - write - d.count);
    d.count = 0;
    for (std::size_t i = write; i < SCRATCH; ++i) {
        append_digit(d, product[i]);
    }
    trim(d);
}

// d × 2^bits for any bits, in steps the carry can hold.
void shift(Decimal& d, int bits) {
    while (bits > 0) {
        const int step = bits < MAX_SHIFT_BITS ? bits : MAX_SHIFT_BITS;
        shift_left(d, step);
        bits -= step;
    }
    while (bits < 0) {
        const int step = -bits < MAX_SHIFT_BITS ? -bits : MAX_SHIFT_BITS;
        shift_right(d, step);
        bits += step;
    }
}

// Whether the integer part of d, taken up to digit index `end`, rounds up:
// more than half a unit follows, or exactly half and the integer is odd.
bool rounds_up(const Decimal& d, std::size_t end) {
    if (end >= d.count) {
        return false;
    }
    if (d.digits[end] == 5 && end + 1 == d.count && !d.truncated) {
        return end > 0 && d.digits[end - 1] % 2 == 1;
    }
    return d.digits[end] >= 5;
}

// The integer part of d (point <= 19), rounded to nearest, ties to even.
std::uint64_t rounded_integer(const Decimal& d) {
    if (d.point < 0) {
        return 0;  // below 0.1
    }
    const auto end = static_cast<std::size_t>(d.point);
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < end; ++i) {
        n = n * 10 + (i < d.count ? d.digits[i] : 0);
    }
    return rounds_up(d, end) ? n + 1 : n;
}

// IEEE 754 binary64 layout.
constexpr int MANTISSA_BITS = 52;
constexpr int EXPONENT_BIAS = 1023;
constexpr int EXPONENT_ALL_ONES = 2047;  // the biased exponent of infinity
constexpr std::uint64_t HIDDEN_BIT = std::uint64_t{1} << MANTISSA_BITS;

double from_bits(std::uint64_t bits) {
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double infinity() { return from_bits(std::uint64_t{EXPONENT_ALL_ONES} << MANTISSA_BITS); }

// Bits taken off per scaling step, by the point's distance from 0: enough
// to move it by about one decimal place or more without overshooting.
constexpr std::array<int, 9> STEP_BITS{1, 3, 6, 9, 13, 16, 19, 23, 26};
constexpr int LARGE_STEP_BITS = 27;

int step_bits(std::int64_t distance) {
    return distance < static_cast<std::int64_t>(STEP_BITS.size())
               ? STEP_BITS[static_cast<std::size_t>(distance)]
               : LARGE_STEP_BITS;
}

// The double nearest to d; +inf when it is too large, 0 when too small.
double to_double(Decimal d) {
    if (d.count == 0) {
        return 0.0;
    }
    // Beyond these the result is certainly infinite or zero: the largest
    // double is below 10^309, half the smallest above 10^-325.
    if (d.point > 310) {
        return infinity();
    }
    if (d.point < -330) {
        return 0.0;
    }

    // Scale d into [0.5, 1), the value staying d × 2^exponent.
    int exponent = 0;
    while (d.point > 0) {
        const int bits = step_bits(d.point);
        shift(d, -bits);
        exponent += bits;
    }
    while (d.point < 0 || (d.point == 0 && d.digits[0] < 5)) {
        const int bits = step_bits(-d.point);
        shift(d, bits);
        exponent -= bits;
    }
    // d × 2^exponent = 2d × 2^(exponent - 1), with 2d in [1, 2) as the
    // significand of a double wants it.
    --exponent;

    // Below the normal range the significand loses bits instead.
    constexpr int MIN_EXPONENT = 1 - EXPONENT_BIAS;
    if (exponent < MIN_EXPONENT) {
        shift(d, -(MIN_EXPONENT - exponent));
        exponent = MIN_EXPONENT;
    }
    if (exponent + EXPONENT_BIAS >= EXPONENT_ALL_ONES) {
        return infinity();
    }

    // 2d × 2^52 = d × 2^53: the 53 significand bits stand before the point.
    shift(d, MANTISSA_BITS + 1);
    std::uint64_t mantissa = rounded_integer(d);
    if (mantissa == 2 * HIDDEN_BIT) {  // rounding carried into a new bit
        mantissa >>= 1;
        ++exponent;
        if (exponent + EXPONENT_BIAS >= EXPONENT_ALL_ONES) {
            return infinity();
        }
    }
    // Without the hidden bit the number is subnormal: biased exponent 0.
    const std::uint64_t biased =
        (mantissa & HIDDEN_BIT) != 0 ? static_cast<std::uint64_t>(exponent + EXPONENT_BIAS) : 0;
    return from_bits((biased << MANTISSA_BITS) | (mantissa & (HIDDEN_BIT - 1)));
}

// ---------------------------------------------------------------------------

// The exponent only moves the point, and any point beyond ±330 already
// decides the result, so its value stops growing here instead of
// overflowing.
constexpr std::int64_t EXPONENT_SATURATION = 100000000;

// e or E, an optional sign and at least one digit, moving the point; without
// a digit there is no exponent and the e is not part of the number.
void scan_exponent(const char* p, Decimal& d) {
    if (*p != 'e' && *p != 'E') {
        return;
    }
    const Signed start = skip_sign(p + 1);
    if (!is_digit(*start.text)) {
        return;
    }
    std::int64_t exponent = 0;
    const char* q = start.text;
    for (; is_digit(*q); ++q) {
        if (exponent < EXPONENT_SATURATION) {
            exponent = exponent * 10 + digit_value(*q);
        }
    }
    d.point += start.negative ? -exponent : exponent;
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
    // Digits with at most one point. Leading zeros are not kept: before the
    // point they count for nothing, after it each moves the point down.
    Decimal decimal;
    bool have_digit = false;
    const char* p = start.text;
    for (; is_digit(*p); ++p) {
        have_digit = true;
        if (decimal.count > 0 || *p != '0') {
            append_digit(decimal, digit_value(*p));
            ++decimal.point;
        }
    }
    if (*p == '.') {
        for (++p; is_digit(*p); ++p) {
            have_digit = true;
            if (decimal.count > 0 || *p != '0') {
                append_digit(decimal, digit_value(*p));
            } else {
                --decimal.point;
            }
        }
    }
    if (!have_digit) {
        return std::nullopt;
    }
    scan_exponent(p, decimal);
    trim(decimal);
    const double magnitude = to_double(decimal);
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
        value = value * 10U + digit_value(*p);
    }
    if (start.negative) {
        value = 0U - value;
    }
    return wrap_to_int32(value);
}

}  // namespace cwcalc
