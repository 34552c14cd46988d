// Decimal text to double, in the "C" locale whatever the caller's locale,
// and the ASCII character classes the readers share.
#pragma once

namespace cwcalc {

// Whether c is one of the ASCII digits 0 to 9, whatever the locale.
inline bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// Whether c is an ASCII letter, whatever the locale.
inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// c in lower case when it is an ASCII capital, else c, whatever the locale.
inline char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The double nearest to the decimal number at the start of text (optional
// sign, digits with at most one ".", optional exponent), correctly rounded;
// ±inf when too large, ±0 or a subnormal when too small. The caller has
// checked that the text begins with such a number, and not with inf, nan or
// a hexadecimal form. Where end is given, *end is set to the first character
// after the number.
double decimal_to_double(const char* text, const char** end = nullptr);

// The end of the decimal digits with at most one "." that begin text, or
// nullptr when they hold no digit ("." alone, or no digit at all).
const char* decimal_digits_end(const char* text);

}  // namespace cwcalc
