// Classic argument scans. These take the number that begins an argument, in
// the manner of the "%lf" and "%d" conversions, with rules that are this
// program's own and so written out here: "." is the only decimal point,
// there are no inf, nan or hexadecimal forms, and the channel wraps modulo
// 2^32. The text they accept is handed to the C library for conversion.
// Where a scan stops before the end of its argument, a note says what was
// read and what to write.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "cli/arguments.h"
#include "cli/decimal.h"
#include "cli/values.h"
#include "report/errors.h"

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

std::optional<double> scan_diameter_mm(const char* text, const char** end) {
    const char* number = skip_space(text);
    const char* digits = skip_sign(number);
    // Digits with at most one point; at least one digit makes a number.
    if (decimal_digits_end(digits) == nullptr) {
        return std::nullopt;
    }
    // The C library would read "0x5A" as hexadecimal; here the number ends
    // at the x, so it is a zero with the sign given.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        if (end != nullptr) {
            *end = digits + 1;
        }
        return *number == '-' ? -0.0 : 0.0;
    }
    // What remains (an exponent or not, then anything) is read the same way
    // by the C library: an e without digits is not part of the number.
    return decimal_to_double(number, end);
}

std::optional<std::int32_t> scan_channel(const char* text, const char** end) {
    const char* start = skip_space(text);
    const char* digits = skip_sign(start);
    if (!is_decimal_digit(*digits)) {
        return std::nullopt;
    }
    // Unsigned arithmetic wraps modulo 2^32 by definition.
    std::uint32_t value = 0;
    const char* p = digits;
    for (; is_decimal_digit(*p); ++p) {
        value = value * 10U + static_cast<std::uint32_t>(*p - '0');
    }
    if (end != nullptr) {
        *end = p;
    }
    if (*start == '-') {
        value = 0U - value;
    }
    return wrap_to_int32(value);
}

namespace {

// Whether the text holds nothing but scan white space.
bool is_blank(const char* text) { return *skip_space(text) == '\0'; }

// Whether what follows a diameter says nothing the scan missed: white
// space, perhaps around "mm" (the unit the classic form reads in).
bool says_nothing_more(const char* rest) {
    const char* p = skip_space(rest);
    if ((p[0] == 'm' || p[0] == 'M') && (p[1] == 'm' || p[1] == 'M')) {
        p += 2;
    }
    return is_blank(p);
}

// The text without the scan white space around it, into out; false when
// it does not fit.
bool trimmed(const char* text, std::array<char, ERROR_TEXT_BYTES>& out) {
    const char* start = skip_space(text);
    std::size_t length = 0;
    std::size_t kept = 0;  // the length up to the last character that is no space
    for (const char* p = start; *p != '\0'; ++p) {
        if (length + 1 == out.size()) {
            return false;
        }
        out[length++] = *p;
        if (!is_scan_space(*p)) {
            kept = length;
        }
    }
    out[kept] = '\0';
    return true;
}

// The diameter in mm the text most likely means, read as the options form
// reads a length (a comma for the point, spaces dropped, cm or in); none
// when it means no one number.
std::optional<double> diameter_meant(const char* text) {
    std::array<char, ERROR_TEXT_BYTES> plain{};
    if (!trimmed(text, plain)) {
        return std::nullopt;
    }
    // The options form takes no sign; the classic form does.
    const bool negative = plain[0] == '-';
    const char* body = plain[0] == '-' || plain[0] == '+' ? plain.data() + 1 : plain.data();
    Value meant = read_length_option_mm(body, "");
    if (meant.error.code == ErrorCode::write_instead) {
        const std::array<char, ERROR_TEXT_BYTES> instead = meant.error.text;
        meant = read_length_option_mm(instead.data(), "");
    }
    if (meant.error.code != ErrorCode::none) {
        return std::nullopt;
    }
    return negative ? -meant.value : meant.value;
}

// The channel the text most likely means (11 for "1 1", 6 for "6x"): its
// sign and digits with the spaces dropped, or the number read (up to
// read_end) when only letters follow it; none when it means no one number.
std::optional<double> channel_meant(const char* text, const char* read_end) {
    std::array<char, ERROR_TEXT_BYTES> plain{};
    if (!trimmed(text, plain)) {
        return std::nullopt;
    }
    std::array<char, ERROR_TEXT_BYTES> digits{};
    std::size_t length = 0;
    bool only_digits = true;
    for (const char* p = plain.data(); *p != '\0'; ++p) {
        if (*p != ' ') {
            const bool sign = length == 0 && (*p == '+' || *p == '-');
            only_digits = only_digits && (sign || is_decimal_digit(*p));
            digits[length++] = *p;
        }
    }
    if (only_digits) {
        return decimal_to_double(digits.data());
    }
    const char* p = skip_space(read_end);
    while (is_ascii_letter(*p)) {
        ++p;
    }
    if (!is_blank(p)) {
        return std::nullopt;
    }
    // The sign and digits read, whatever letters followed ("0xa" is no 10).
    const char* start = skip_space(text);
    digits = {};
    std::snprintf(digits.data(), digits.size(), "%.*s", static_cast<int>(read_end - start), start);
    return decimal_to_double(digits.data());
}

}  // namespace

ClassicArguments scan_classic(const char* diameter_text, const char* channel_text) {
    ClassicArguments read;
    read.diameter_text = diameter_text;
    read.channel_text = channel_text;
    read.diameter_mm = scan_diameter_mm(diameter_text, &read.diameter_end);
    read.channel = scan_channel(channel_text, &read.channel_end);
    return read;
}

ClassicNotes classic_scan_notes(const ClassicArguments& read) {
    ClassicNotes notes;
    if (read.diameter_mm && !says_nothing_more(read.diameter_end)) {
        notes.diameter.text = read.diameter_text;
        notes.diameter.read = *read.diameter_mm;
        notes.diameter.meant = diameter_meant(read.diameter_text);
    }
    if (read.channel && !is_blank(read.channel_end)) {
        notes.channel.text = read.channel_text;
        notes.channel.read = *read.channel;
        notes.channel.meant = channel_meant(read.channel_text, read.channel_end);
    }
    return notes;
}

}  // namespace cwcalc
