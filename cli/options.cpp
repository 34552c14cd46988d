// The options form: cwcalc [OPTION]... DIAMETER [CHANNEL]. Options are GNU
// long options read by getopt_long; the arguments are strict: a plain
// decimal diameter with an optional unit, a whole channel number that the
// plan knows, a plain decimal frequency.
#include <getopt.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "channels/channels.h"
#include "cli/arguments.h"
#include "cli/decimal.h"
#include "cli/messages.h"
#include "waveguide/waveguide.h"

namespace cwcalc {
namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Values getopt_long returns for the options without a short form.
enum LongOnly : int { OPT_MHZ = 256, OPT_CHECK, OPT_TEMPLATE, OPT_HOLE };

constexpr const char* SHORT_OPTIONS = ":hVb:j";
constexpr std::array<option, 9> LONG_OPTIONS{{
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"band", required_argument, nullptr, 'b'},
    {"mhz", required_argument, nullptr, OPT_MHZ},
    {"check", no_argument, nullptr, OPT_CHECK},
    {"json", no_argument, nullptr, 'j'},
    {"template", required_argument, nullptr, OPT_TEMPLATE},
    {"hole", required_argument, nullptr, OPT_HOLE},
    {nullptr, 0, nullptr, 0},
}};

// Why a text that should be a plain decimal number is not one, beyond "not a
// number": a comma for a point, or an exponent.
const char* decimal_hint(const char* rest) {
    if (*rest == ',') {
        return "use '.' as the decimal point";
    }
    if ((*rest == 'e' || *rest == 'E') &&
        (is_decimal_digit(rest[1]) || rest[1] == '+' || rest[1] == '-')) {
        return "write the number without an exponent";
    }
    return nullptr;
}

// Writes "cwcalc: ", the prefix and the argument text, quoted.
void begin_refusal(std::FILE* err, const char* prefix, const char* text) {
    std::fprintf(err, "cwcalc: %s", prefix);
    print_quoted(err, text);
}

void refuse(std::FILE* err, const char* text, const char* why) {
    begin_refusal(err, "", text);
    std::fprintf(err, ": %s\n", why);
}

// The diameter in mm, or empty after a refusal.
std::optional<double> read_diameter_mm(const char* text, std::FILE* err) {
    const char* number_end = decimal_digits_end(text);
    if (number_end == nullptr) {
        refuse(err, text,
               "DIAMETER must be the can's inner diameter, a number such as 90 or 76.2, "
               "in mm unless followed by cm or in");
        return std::nullopt;
    }
    double scale = 1.0;  // mm, written or not
    if (std::strcmp(number_end, "cm") == 0) {
        scale = 10.0;
    } else if (std::strcmp(number_end, "in") == 0) {
        scale = MM_PER_INCH;
    } else if (*number_end != '\0' && std::strcmp(number_end, "mm") != 0) {
        const char* hint = decimal_hint(number_end);
        refuse(err, text, hint != nullptr ? hint : "the unit must be mm (the default), cm or in");
        return std::nullopt;
    }
    const double diameter_mm = decimal_to_double(text) * scale;
    if (!(diameter_mm > 0.0)) {
        refuse(err, text, "the diameter must be greater than 0");
        return std::nullopt;
    }
    if (!std::isfinite(diameter_mm)) {
        refuse(err, text, "the diameter is too large to compute with");
        return std::nullopt;
    }
    return diameter_mm;
}

// The frequency in MHz given to --mhz, or empty after a refusal.
std::optional<double> read_frequency_mhz(const char* text, std::FILE* err) {
    const char* number_end = decimal_digits_end(text);
    if (number_end == nullptr || *number_end != '\0') {
        const char* hint = number_end != nullptr ? decimal_hint(number_end) : nullptr;
        begin_refusal(err, "--mhz=", text);
        std::fprintf(err, ": %s\n",
                     hint != nullptr ? hint
                                     : "F must be a frequency in MHz, a number such as 2450 or "
                                       "1420.405");
        return std::nullopt;
    }
    const double frequency_mhz = decimal_to_double(text);
    if (!(frequency_mhz > 0.0) || !std::isfinite(frequency_mhz)) {
        begin_refusal(err, "--mhz=", text);
        std::fprintf(err, ": the frequency must be greater than 0 and finite\n");
        return std::nullopt;
    }
    return frequency_mhz;
}

// The largest hole the template draws, in mm: a socket needs far less.
constexpr double MAX_HOLE_MM = 40.0;

// The hole diameter in mm given to --hole, or empty after a refusal.
std::optional<double> read_hole_mm(const char* text, std::FILE* err) {
    const char* number_end = decimal_digits_end(text);
    const bool unit_ok =
        number_end != nullptr && (*number_end == '\0' || std::strcmp(number_end, "mm") == 0);
    const double hole_mm = unit_ok ? decimal_to_double(text) : 0.0;
    if (!(hole_mm > 0.0 && hole_mm <= MAX_HOLE_MM)) {
        begin_refusal(err, "--hole=", text);
        std::fprintf(err, ": the hole must be a diameter in mm, more than 0 and at most %.0f\n",
                     MAX_HOLE_MM);
        return std::nullopt;
    }
    return hole_mm;
}

std::optional<Band> read_band(const char* text, std::FILE* err) {
    constexpr std::array<Band, 3> BANDS{Band::ghz_2_4, Band::ghz_5, Band::ghz_6};
    const auto* found = std::find_if(BANDS.begin(), BANDS.end(), [text](Band band) {
        return std::strcmp(text, band_name(band)) == 0;
    });
    if (found != BANDS.end()) {
        return *found;
    }
    begin_refusal(err, "--band=", text);
    std::fprintf(err, ": the band must be 2.4, 5 or 6 (GHz)\n");
    return std::nullopt;
}

// The channel in the plan: the band's, or without a band 1 to 14 at 2.4 GHz
// and any other number at 5 GHz. Empty after a refusal.
std::optional<Channel> read_channel(const char* text, std::optional<Band> band, std::FILE* err) {
    // A whole decimal number; more than nine digits is no channel of any plan.
    std::int32_t number = 0;
    std::size_t length = 0;
    for (; is_decimal_digit(text[length]); ++length) {
        if (length < 9) {
            number = number * 10 + (text[length] - '0');
        }
    }
    if (length == 0 || text[length] != '\0') {
        refuse(err, text, "CHANNEL must be a whole channel number, such as 6 or 36");
        return std::nullopt;
    }
    if (length > 9) {
        number = -1;
    }
    if (band) {
        std::optional<Channel> channel = find_channel(*band, number);
        if (!channel) {
            begin_refusal(err, "", text);
            std::fprintf(err, " is not a %s GHz channel; channels are %s\n", band_name(*band),
                         plan_in_words(*band));
        }
        return channel;
    }
    std::optional<Channel> channel = find_channel(Band::ghz_2_4, number);
    if (!channel) {
        channel = find_channel(Band::ghz_5, number);
    }
    if (!channel) {
        begin_refusal(err, "", text);
        std::fprintf(err,
                     " is not a 2.4 GHz or 5 GHz channel; 2.4 GHz channels are %s, 5 GHz channels "
                     "are %s (--band=6 for 6 GHz)\n",
                     plan_in_words(Band::ghz_2_4), plan_in_words(Band::ghz_5));
    }
    return channel;
}

// "-5" or "-.5" where a positive number belongs.
bool is_negative_number(const char* text) {
    return text[0] == '-' &&
           (is_decimal_digit(text[1]) || (text[1] == '.' && is_decimal_digit(text[2])));
}

// The long name of the option whose getopt value is val, with its dashes.
const char* option_name(int val) {
    switch (val) {
        case 'b':
            return "--band";
        case OPT_MHZ:
            return "--mhz";
        case OPT_TEMPLATE:
            return "--template";
        case OPT_HOLE:
            return "--hole";
        default:
            return "the option";
    }
}

// Whether getopt value val is an option that takes no value.
bool is_flag(int val) {
    return std::any_of(LONG_OPTIONS.begin(), LONG_OPTIONS.end(), [val](const option& o) {
        return o.name != nullptr && o.val == val && o.has_arg == no_argument;
    });
}

Request refused() {
    Request request;
    request.verb = Verb::refused;
    return request;
}

// What the options ask for, before the arguments are read.
struct Flags {
    Verb verb = Verb::report;
    Output output = Output::text;
    const char* band_text = nullptr;
    const char* mhz_text = nullptr;
    const char* template_path = nullptr;
    const char* hole_text = nullptr;
};

// Says why getopt_long refused the option it just read.
void refuse_option(int result, char** argv, std::FILE* err) {
    if (result == ':') {
        std::fprintf(err, "cwcalc: %s needs a value; see 'cwcalc --help'\n", option_name(optopt));
    } else if (optopt == 0) {
        // An unknown or ambiguous long option, just passed.
        refuse(err, argv[optind - 1], "unknown or ambiguous option; see 'cwcalc --help'");
    } else if (is_flag(optopt)) {
        refuse(err, argv[optind - 1], "this option takes no value");
    } else {
        const std::array<char, 3> option_text{'-', static_cast<char>(optopt), '\0'};
        refuse(err, option_text.data(), "unknown option; see 'cwcalc --help'");
    }
}

// Takes the template's options into the request; false after a refusal.
bool read_template_flags(const Flags& flags, Request& request, std::FILE* err) {
    request.template_path = flags.template_path;
    if (flags.hole_text != nullptr && flags.template_path == nullptr) {
        begin_refusal(err, "--hole=", flags.hole_text);
        std::fprintf(err, ": --hole sizes the hole on the template; give --template=FILE too\n");
        return false;
    }
    if (flags.hole_text != nullptr) {
        const std::optional<double> hole_mm = read_hole_mm(flags.hole_text, err);
        if (!hole_mm) {
            return false;
        }
        request.hole_mm = *hole_mm;
    }
    if (flags.template_path != nullptr && std::strcmp(flags.template_path, "-") == 0 &&
        flags.output == Output::json) {
        std::fprintf(err,
                     "cwcalc: --template=-: --template=- and --json both write to standard "
                     "output; give --template a file name\n");
        return false;
    }
    if (flags.template_path != nullptr && flags.template_path[0] == '\0') {
        std::fprintf(err, "cwcalc: --template=: give a file name, or - for standard output\n");
        return false;
    }

    return true;
}

// The options on the command line; verb refused after a message. On return
// optind is the first argument that is no option.
Flags read_flags(int argc, char** argv, std::FILE* err) {
    Flags flags;
    // Start afresh, even when called again in one process. The ':' that
    // begins SHORT_OPTIONS keeps getopt_long quiet: the messages say what
    // would be right.
    optind = 0;
    for (;;) {
        // The program has one thread.
        const int c = getopt_long(  // NOLINT(concurrency-mt-unsafe)
            argc, argv, SHORT_OPTIONS, LONG_OPTIONS.data(), nullptr);
        switch (c) {
            case -1:
                return flags;
            case 'h':
            case 'V':
                flags.verb = c == 'h' ? Verb::help : Verb::version;
                return flags;
            case 'b':
                flags.band_text = optarg;
                break;
            case OPT_MHZ:
                flags.mhz_text = optarg;
                break;
            case OPT_CHECK:
                break;
            case OPT_TEMPLATE:
                flags.template_path = optarg;
                break;
            case OPT_HOLE:
                flags.hole_text = optarg;
                break;
            case 'j':
                flags.output = Output::json;
                break;
            default:
                refuse_option(c, argv, err);
                flags.verb = Verb::refused;
                return flags;
        }
    }
}

}  // namespace

bool is_options_form(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && (arg[1] == '-' || is_ascii_letter(arg[1]))) {
            return true;
        }
    }
    return false;
}

Request read_options(int argc, char** argv, std::FILE* err) {
    // A negative number would otherwise be taken for a cluster of short
    // options.
    for (int i = 1; i < argc; ++i) {
        if (is_negative_number(argv[i])) {
            refuse(err, argv[i], "DIAMETER, CHANNEL and F are positive numbers");
            return refused();
        }
    }

    const Flags flags = read_flags(argc, argv, err);
    Request request;
    request.verb = flags.verb;
    request.output = flags.output;
    if (flags.verb != Verb::report) {
        return request;
    }
    const char* band_text = flags.band_text;
    const char* mhz_text = flags.mhz_text;
    std::optional<Band> band;

    if (!read_template_flags(flags, request, err)) {
        return refused();
    }

    if (band_text != nullptr && mhz_text != nullptr) {
        begin_refusal(err, "--band=", band_text);
        std::fprintf(err,
                     ": --band and --mhz exclude each other (--mhz gives the frequency "
                     "itself)\n");
        return refused();
    }
    if (band_text != nullptr) {
        band = read_band(band_text, err);
        if (!band) {
            return refused();
        }
    }

    const int positional = argc - optind;
    if (positional == 0) {
        std::fprintf(err, "cwcalc: missing DIAMETER; see 'cwcalc --help'\n");
        return refused();
    }
    const int wanted = mhz_text != nullptr ? 1 : 2;
    if (positional > wanted) {
        refuse(err, argv[optind + wanted],
               wanted == 1 ? "one argument too many: with --mhz only DIAMETER follows"
                           : "one argument too many: the options form takes DIAMETER and CHANNEL");
        return refused();
    }

    const std::optional<double> diameter_mm = read_diameter_mm(argv[optind], err);
    if (!diameter_mm) {
        return refused();
    }
    request.diameter_mm = *diameter_mm;

    if (mhz_text != nullptr) {
        const std::optional<double> frequency_mhz = read_frequency_mhz(mhz_text, err);
        if (!frequency_mhz) {
            return refused();
        }
        request.frequency_mhz = *frequency_mhz;
        return request;
    }
    if (positional < 2) {
        std::fprintf(err, "cwcalc: missing CHANNEL after the diameter (or give --mhz=F)\n");
        return refused();
    }
    request.channel = read_channel(argv[optind + 1], band, err);
    if (!request.channel) {
        return refused();
    }
    request.frequency_mhz = request.channel->mhz;
    return request;
}

}  // namespace cwcalc
