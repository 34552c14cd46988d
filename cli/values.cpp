// The readers of the options form's values: numbers with their units,
// lengths within their bounds, ratios, channels and channel lists, each
// returning the value or the error that refuses it.
#include "cli/values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "cli/decimal.h"
#include "cli/options.h"
#include "waveguide/waveguide.h"

namespace cwcalc {
namespace {

Value refused(ErrorCode code, const char* option, const char* text) {
    Value value;
    value.error.code = code;
    value.error.option = option;
    value.error.subject = text;
    return value;
}

Value accepted(double number) {
    Value value;
    value.value = number;
    return value;
}

// Whether text is word in any case ("MM", "Cm").
bool same_letters(const char* text, const char* word) {
    for (; *word != '\0'; ++text, ++word) {
        if (ascii_lower(*text) != *word) {
            return false;
        }
    }
    return *text == '\0';
}

// The scale of a unit to mm: "" and mm 1, cm 10, in 25.4, in any case; 0
// for anything else.
double unit_scale(const char* unit) {
    if (*unit == '\0' || same_letters(unit, "mm")) {
        return 1.0;
    }
    if (same_letters(unit, "cm")) {
        return 10.0;
    }
    return same_letters(unit, "in") ? MM_PER_INCH : 0.0;
}

// Writes into out the text as the user most likely meant it: spaces
// removed and a comma made a point; false when that changes nothing or is
// too long to show.
bool suggestion_for(const char* text, std::array<char, ERROR_TEXT_BYTES>& out) {
    std::size_t length = 0;
    bool changed = false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == ' ') {
            changed = true;
            continue;
        }
        if (length + 1 == out.size()) {
            return false;
        }
        changed = changed || *p == ',';
        out[length++] = *p == ',' ? '.' : *p;
    }
    out[length] = '\0';
    return changed;
}

// A number and its optional unit; scale 0 when the unit is unknown, and
// number_end nullptr when no number begins the text.
struct Reading {
    const char* number_end;
    double scale;
};

Reading reading_of(const char* text, bool with_unit) {
    const char* number_end = decimal_digits_end(text);
    if (number_end == nullptr) {
        return {nullptr, 0.0};
    }
    return {number_end, with_unit ? unit_scale(number_end) : (*number_end == '\0' ? 1.0 : 0.0)};
}

// Why a text with the given reading is no number of the grammar: the
// suggestion that would be ("write 76.2"), an exponent, or otherwise.
// Units spelled out, and the letters the grammar takes for each.
// The letters are held in the row, not pointed to: a pointer would be one
// more relocation for the loader at every start.
struct SpelledUnit {
    char spelled[12];  // NOLINT(*-avoid-c-arrays): a string literal initialises it
    // cppcheck-suppress unusedStructMember ; read through find_if
    char unit[3];  // NOLINT(*-avoid-c-arrays)
};
constexpr std::array<SpelledUnit, 11> SPELLED_UNITS{{
    {"inch", "in"},
    {"inches", "in"},
    {"\"", "in"},
    {"millimetre", "mm"},
    {"millimetres", "mm"},
    {"millimeter", "mm"},
    {"millimeters", "mm"},
    {"centimetre", "cm"},
    {"centimetres", "cm"},
    {"centimeter", "cm"},
    {"centimeters", "cm"},
}};

// The unit as the grammar writes it, for a unit spelled out ("inch",
// "Inches", "millimetres"...) or the inch mark; nullptr for any other.
const char* short_unit(const char* unit) {
    const auto* found =
        std::find_if(SPELLED_UNITS.begin(), SPELLED_UNITS.end(),
                     [&](const SpelledUnit& s) { return same_letters(unit, &s.spelled[0]); });
    return found != SPELLED_UNITS.end() ? &found->unit[0] : nullptr;
}

// The number text begins with as a fraction, "5/8" or "5/8in", written as
// a decimal into out ("0.625in", the unit spelled as the grammar writes
// it): the fewest decimals, up to six, that give the fraction exactly, or
// six. False when text is no fraction (or one over 0, or with an unknown
// unit).
bool decimal_for_fraction(const char* text, bool with_unit,
                          std::array<char, ERROR_TEXT_BYTES>& out) {
    const char* slash = decimal_digits_end(text);
    if (slash == nullptr || *slash != '/' || !is_decimal_digit(slash[1])) {
        return false;
    }
    const char* unit = slash + 1;
    while (is_decimal_digit(*unit)) {
        ++unit;
    }
    const char* written_unit = *unit == '\0' ? "" : short_unit(unit);
    if (written_unit == nullptr && with_unit && unit_scale(unit) > 0.0) {
        written_unit = unit;
    }
    if (written_unit == nullptr || (!with_unit && *written_unit != '\0')) {
        return false;
    }
    const double denominator = decimal_to_double(slash + 1);
    if (!(denominator > 0.0)) {
        return false;
    }
    const double value = decimal_to_double(text) / denominator;
    constexpr int MOST_DECIMALS = 6;
    for (int decimals = 0; decimals <= MOST_DECIMALS; ++decimals) {
        std::snprintf(out.data(), out.size(), "%.*f%s", decimals, value, written_unit);
        if (decimal_to_double(out.data()) == value) {
            break;
        }
    }
    return true;
}

// The text with its unit spelled as the grammar writes it ("3inch" ->
// "3in"); false when its unit is not spelled out.
bool short_unit_for(const char* text, std::array<char, ERROR_TEXT_BYTES>& out) {
    const char* unit = decimal_digits_end(text);
    const char* written = unit != nullptr && *unit != '\0' ? short_unit(unit) : nullptr;
    if (written == nullptr) {
        return false;
    }
    std::snprintf(out.data(), out.size(), "%.*s%s", static_cast<int>(unit - text), text, written);
    return true;
}

// Whether what follows the number's digits (rest, within text) would make
// it another number rather than name a unit: a second point or a sign
// ("90.5.1", "90-6"), a fraction that is none ("5/0", "5/0in", but not
// "7/8ft", whose unit is at fault), or the x of a hexadecimal number
// ("0x5A").
bool continues_the_number(const char* text, const char* rest) {
    if (*rest == '/') {
        const char* unit = rest + 1;
        while (is_decimal_digit(*unit)) {
            ++unit;
        }
        return unit_scale(unit) > 0.0;
    }
    if (*rest == '.' || *rest == '+' || *rest == '-' || is_decimal_digit(*rest)) {
        return true;
    }
    const bool lone_zero = rest - text == 1 && text[0] == '0';
    return lone_zero && (*rest == 'x' || *rest == 'X');
}

Value refusal_of(const char* text, const char* option, Reading r, bool with_unit,
                 ErrorCode otherwise) {
    std::array<char, ERROR_TEXT_BYTES> suggestion{};
    // A fraction, or a unit spelled out, after spaces and commas are mended.
    std::array<char, ERROR_TEXT_BYTES> mended{};
    const char* plain = suggestion_for(text, mended) ? mended.data() : text;
    if (decimal_for_fraction(plain, with_unit, suggestion) ||
        (with_unit && short_unit_for(plain, suggestion))) {
        Value value = refused(ErrorCode::write_instead, option, text);
        value.error.text = suggestion;
        return value;
    }
    if (suggestion_for(text, suggestion)) {
        const Reading suggested = reading_of(suggestion.data(), with_unit);
        if (suggested.number_end != nullptr && suggested.scale > 0.0) {
            Value value = refused(ErrorCode::write_instead, option, text);
            value.error.text = suggestion;
            return value;
        }
    }
    const char* rest = r.number_end;
    if (rest != nullptr && (*rest == 'e' || *rest == 'E') &&
        (is_decimal_digit(rest[1]) || rest[1] == '+' || rest[1] == '-')) {
        return refused(ErrorCode::exponent, option, text);
    }
    if (rest != nullptr && with_unit && !continues_the_number(text, rest)) {
        return refused(ErrorCode::unit_unknown, option, text);
    }
    return refused(otherwise, option, text);
}

// A length in mm: a plain decimal number with an optional unit; NaN-free
// and not negative (the caller checks its range).
Value read_length_mm(const char* text, const char* option, ErrorCode not_a_number) {
    const Reading r = reading_of(text, true);
    if (r.number_end == nullptr || !(r.scale > 0.0)) {
        return refusal_of(text, option, r, true, not_a_number);
    }
    return accepted(decimal_to_double(text) * r.scale);
}

Value in_range(Value length, double low, double high, ErrorCode out_of_range, const char* option,
               const char* text) {
    if (length.error.code != ErrorCode::none) {
        return length;
    }
    if (!(length.value >= low && length.value <= high)) {
        return refused(out_of_range, option, text);
    }
    return length;
}

}  // namespace

Value read_diameter_mm(const char* text, const char* option) {
    return in_range(read_length_mm(text, option, ErrorCode::diameter_not_a_number), MIN_DIAMETER_MM,
                    MAX_DIAMETER_MM, ErrorCode::diameter_out_of_range, option, text);
}

Value read_length_option_mm(const char* text, const char* option) {
    return read_length_mm(text, option, ErrorCode::length_not_a_number);
}

Value read_frequency_mhz(const char* text) {
    constexpr const char* OPTION = &OPTIONS[option_index("mhz")].long_name[0];
    const Reading r = reading_of(text, false);
    if (r.number_end == nullptr || !(r.scale > 0.0)) {
        return refusal_of(text, OPTION, r, false, ErrorCode::frequency_not_a_number);
    }
    const Value frequency = accepted(decimal_to_double(text));
    return in_range(frequency, MIN_FREQUENCY_MHZ, MAX_FREQUENCY_MHZ,
                    ErrorCode::frequency_out_of_range, OPTION, text);
}

Value read_hole_mm(const char* text) {
    constexpr const char* OPTION = &OPTIONS[option_index("hole")].long_name[0];
    const Value hole = read_length_mm(text, OPTION, ErrorCode::hole_out_of_range);
    if (hole.error.code == ErrorCode::none && !(hole.value > 0.0 && hole.value <= MAX_HOLE_MM)) {
        return refused(ErrorCode::hole_out_of_range, OPTION, text);
    }
    return hole;
}

Value read_back_inset_mm(const char* text) {
    constexpr const char* OPTION = &OPTIONS[option_index("back-inset")].long_name[0];
    const Value inset = read_length_mm(text, OPTION, ErrorCode::back_inset_out_of_range);
    if (inset.error.code == ErrorCode::none &&
        !(inset.value > 0.0 && inset.value <= MAX_BACK_INSET_MM)) {
        return refused(ErrorCode::back_inset_out_of_range, OPTION, text);
    }
    return inset;
}

Value read_ratio(const char* text) {
    const Reading r = reading_of(text, false);
    if (r.number_end == nullptr || !(r.scale > 0.0)) {
        constexpr const char* OPTION = &OPTIONS[option_index("fd")].long_name[0];
        return refusal_of(text, OPTION, r, false, ErrorCode::ratio_not_a_number);
    }
    return accepted(decimal_to_double(text));
}

std::optional<Band> read_band(const char* text) {
    // "5", "5GHz", "5ghz", "5g", "2.4GHz", "6G": the band's name and
    // perhaps its unit, in any case.
    constexpr std::size_t ROOM = 16;
    std::array<char, ROOM> name{};
    const std::size_t length = std::strlen(text);
    std::size_t keep = length;
    if (length > 3 && same_letters(text + length - 3, "ghz")) {
        keep = length - 3;
    } else if (length > 1 && same_letters(text + length - 1, "g")) {
        keep = length - 1;
    }
    if (keep + 1 > name.size()) {
        return std::nullopt;
    }
    std::memcpy(name.data(), text, keep);
    name[keep] = '\0';
    return band_named(name.data());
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

namespace {

// One whole number of at most nine digits at p, p moved past its digits; -1
// for none.
std::int32_t number_at(const char*& p) {
    std::int32_t number = 0;
    std::size_t length = 0;
    for (; length < 10 && is_decimal_digit(p[length]); ++length) {
        number = number * 10 + (p[length] - '0');
    }
    const bool whole = length > 0 && length < 10;
    p += length;
    return whole ? number : -1;
}

// Whether the plan has the channel.
bool plan_has(const ChannelList& plan, std::int32_t number) {
    return std::any_of(plan.first, plan.first + plan.count,
                       [number](const ChannelEntry& entry) { return entry.channel == number; });
}

// One item of the list at p, a channel or a run first-last of the plan's,
// p moved past it (to its comma or the end); the refusal's code and figures into error
// where it is not one.
bool read_run(const char*& p, const ChannelList& plan, std::int32_t& first, std::int32_t& last,
              Error& error) {
    first = number_at(p);
    last = first;
    if (first >= 0 && *p == '-') {
        ++p;
        last = number_at(p);
    }
    if (first < 0 || last < 0 || (*p != ',' && *p != '\0')) {
        error.code = ErrorCode::channels_not_a_list;
        return false;
    }
    const std::int32_t missing = !plan_has(plan, first) ? first : !plan_has(plan, last) ? last : -1;
    if (missing >= 0) {
        error.code = ErrorCode::channels_not_in_band;
        error.figures = {static_cast<double>(missing), 0.0};
        return false;
    }
    if (last < first) {
        error.code = ErrorCode::channels_reversed;
        error.figures = {static_cast<double>(first), static_cast<double>(last)};
        return false;
    }
    return true;
}

}  // namespace

Error read_channel_set(const char* text, Band band, ChannelSet& set) {
    constexpr const char* OPTION = &OPTIONS[option_index("channels")].long_name[0];
    Error error;
    error.option = OPTION;
    error.subject = text;
    error.band = band;
    const ChannelList plan = plan_channels(band);
    // Which rows of the plan are in the set.
    std::array<bool, MAX_BAND_POSITIONS> chosen{};
    for (const char* p = text;; ++p) {
        std::int32_t first = 0;
        std::int32_t last = 0;
        if (!read_run(p, plan, first, last, error)) {
            return error;
        }
        for (std::size_t row = 0; row < plan.count; ++row) {
            const std::int32_t number = plan.first[row].channel;
            chosen[row] = chosen[row] || (number >= first && number <= last);
        }
        if (*p == '\0') {
            break;
        }
    }
    set.count = 0;
    for (std::size_t row = 0; row < plan.count; ++row) {
        if (chosen[row]) {
            set.channels[set.count++] = {band, plan.first[row].channel, plan.first[row].mhz};
        }
    }
    return {};
}

}  // namespace cwcalc
