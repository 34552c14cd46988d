#include "cli/values.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "cli/decimal.h"
#include "waveguide/waveguide.h"

namespace cwcalc {
namespace {

Value refused(ErrorCode code, const char* option, const char* text) {
    Value value{0.0, {}};
    value.error.code = code;
    value.error.option = option;
    value.error.subject = text;
    return value;
}

Value accepted(double number) { return {number, {}}; }

// Why a text that should be a plain decimal number is not one, beyond "not a
// number": a comma for a point, or an exponent.
ErrorCode decimal_fault(const char* rest, ErrorCode otherwise) {
    if (*rest == ',') {
        return ErrorCode::decimal_comma;
    }
    if ((*rest == 'e' || *rest == 'E') &&
        (is_decimal_digit(rest[1]) || rest[1] == '+' || rest[1] == '-')) {
        return ErrorCode::exponent;
    }
    return otherwise;
}

}  // namespace

Value read_diameter_mm(const char* text) {
    const char* number_end = decimal_digits_end(text);
    if (number_end == nullptr) {
        return refused(ErrorCode::diameter_not_a_number, "", text);
    }
    double scale = 1.0;  // mm, written or not
    if (std::strcmp(number_end, "cm") == 0) {
        scale = 10.0;
    } else if (std::strcmp(number_end, "in") == 0) {
        scale = MM_PER_INCH;
    } else if (*number_end != '\0' && std::strcmp(number_end, "mm") != 0) {
        return refused(decimal_fault(number_end, ErrorCode::unit_unknown), "", text);
    }
    const double diameter_mm = decimal_to_double(text) * scale;
    if (!(diameter_mm > 0.0)) {
        return refused(ErrorCode::diameter_not_positive, "", text);
    }
    if (!std::isfinite(diameter_mm)) {
        return refused(ErrorCode::diameter_too_large, "", text);
    }
    return accepted(diameter_mm);
}

Value read_frequency_mhz(const char* text) {
    const char* number_end = decimal_digits_end(text);
    if (number_end == nullptr) {
        return refused(ErrorCode::frequency_not_a_number, "--mhz=", text);
    }
    if (*number_end != '\0') {
        return refused(decimal_fault(number_end, ErrorCode::frequency_not_a_number),
                       "--mhz=", text);
    }
    const double frequency_mhz = decimal_to_double(text);
    if (!(frequency_mhz > 0.0) || !std::isfinite(frequency_mhz)) {
        return refused(ErrorCode::frequency_not_positive, "--mhz=", text);
    }
    return accepted(frequency_mhz);
}

Value read_hole_mm(const char* text) {
    const char* number_end = decimal_digits_end(text);
    const bool unit_ok =
        number_end != nullptr && (*number_end == '\0' || std::strcmp(number_end, "mm") == 0);
    const double hole_mm = unit_ok ? decimal_to_double(text) : 0.0;
    if (!(hole_mm > 0.0 && hole_mm <= MAX_HOLE_MM)) {
        return refused(ErrorCode::hole_out_of_range, "--hole=", text);
    }
    return accepted(hole_mm);
}

ChannelOrError read_channel(const char* text, std::optional<Band> band) {
    ChannelOrError result;
    result.error.subject = text;
    // A whole decimal number; more than nine digits is no channel of any plan.
    std::int32_t number = 0;
    std::size_t length = 0;
    for (; is_decimal_digit(text[length]); ++length) {
        if (length < 9) {
            number = number * 10 + (text[length] - '0');
        }
    }
    if (length == 0 || text[length] != '\0') {
        result.error.code = ErrorCode::channel_not_a_number;
        return result;
    }
    if (length > 9) {
        number = -1;
    }
    if (band) {
        result.channel = find_channel(*band, number);
        result.error.band = *band;
        result.error.code = result.channel ? ErrorCode::none : ErrorCode::channel_not_in_band;
    } else {
        result.channel = find_channel_any_band(number);
        result.error.code =
            result.channel ? ErrorCode::none : ErrorCode::channel_not_in_default_bands;
    }
    return result;
}

}  // namespace cwcalc
