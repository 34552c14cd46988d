// Words and formats: a Design (or a refusal, or the help) to bytes, written
// to a Sink. Nothing here knows where the bytes go; the driver decides.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "channels/channels.h"
#include "design/design.h"

// Lets the compiler check put's format against its arguments.
#if defined(__GNUC__) || defined(__clang__)
#define CWCALC_PRINTF(format_index, first_arg) /* NOLINT(cppcoreguidelines-macro-usage) */ \
    __attribute__((format(printf, format_index, first_arg)))
#else
#define CWCALC_PRINTF(format_index, first_arg)  // NOLINT(cppcoreguidelines-macro-usage)
#endif

namespace cwcalc {

// --- Sinks --------------------------------------------------------------------

// Where formatted bytes go: straight to a stream, or into a caller's buffer.
struct Sink {
    std::FILE* file = nullptr;  // when set, bytes are written here
    char* bytes = nullptr;      // otherwise collected here
    std::size_t capacity = 0;
    std::size_t length = 0;   // bytes collected so far
    bool overflowed = false;  // the buffer could not hold everything
};

// A sink that writes to file; write errors stay on the stream (ferror).
Sink file_sink(std::FILE* file);

// A sink that collects up to capacity bytes in bytes (not NUL-terminated);
// what does not fit is dropped and sets overflowed.
Sink buffer_sink(char* bytes, std::size_t capacity);

// Appends the printf-formatted text.
void put(Sink& sink, const char* format, ...) CWCALC_PRINTF(2, 3);

// Appends text, with every byte that could mislead a reader or drive a
// terminal written as a visible escape: when text holds a C0 or C1 control,
// DEL, a bidirectional or other invisible format character, or bytes that
// are not UTF-8, the whole text is written in the shell's $'...' form
// ($'9\033[31m0'); otherwise as it is.
void put_quoted(Sink& sink, const char* text);

// --- The program's own name and version -------------------------------------

// The classic banner line and its blank line: version and build time.
void print_banner(Sink& out);

// "cwcalc VERSION (built DATE TIME)" and a line end.
void print_version(Sink& out);

// The classic usage text, with the invocation name (quoted).
void print_usage(Sink& out, const char* invocation_name);

// "invalid channel N" and a line end: the classic form's unknown channel.
void print_invalid_channel(Sink& out, std::int32_t channel);

// --- Options ------------------------------------------------------------------

// What an option's value completes to in a shell.
enum class Completion { none, file, band, number };

// One option of the options form; every list of options (getopt_long's,
// --help's) is made from OPTIONS.
struct OptionEntry {
    const char* long_name;  // without the dashes
    char short_name;        // '\0' when it has none
    const char* argument;   // the value's name in --help ("BAND"), nullptr for a flag
    const char* help;       // --help's description; '\n' starts a continuation line
    Completion completion;
};

inline constexpr std::array<OptionEntry, 19> OPTIONS{{
    {"band", 'b', "BAND", "read CHANNEL in that band's plan (below)", Completion::band},
    {"outer", '\0', "LEN", "the can's outer diameter, in place of DIAMETER", Completion::number},
    {"circumference", '\0', "LEN",
     "the can's outer circumference (a tape round it), in\nplace of DIAMETER", Completion::number},
    {"wall", '\0', "LEN",
     "the wall's thickness (without it, 0.25 mm, a food\ncan's); inner = outer - 2 walls",
     Completion::number},
    {"tolerance", '\0', "LEN",
     "how far the diameter may be off (0.5 for a tape): the\nrange of the probe position and "
     "every verdict in it",
     Completion::number},
    {"mhz", '\0', "F", "design for any frequency F in MHz instead of a channel",
     Completion::number},
    {"json", 'j', nullptr, "print one JSON object instead of text", Completion::none},
    {"check", '\0', nullptr, "change nothing but choose the options form:\ncwcalc --check 90 6",
     Completion::none},
    {"template", '\0', "FILE",
     "also write a 1:1 drilling template (SVG) to FILE;\n--template=- writes it to standard "
     "output instead of\nthe report",
     Completion::file},
    {"dish", '\0', "LEN", "the diameter of a prime-focus dish the can is to feed",
     Completion::number},
    {"fd", '\0', "RATIO", "the dish's f/D (0.2 to 3)", Completion::number},
    {"depth", '\0', "LEN", "or the dish's depth at its centre (F = D^2 / (16 depth))",
     Completion::number},
    {"focal", '\0', "LEN", "or the dish's focal length", Completion::number},
    {"pattern", '\0', "FILE",
     "also write a polar plot of the beam (SVG) to FILE;\n--pattern=- writes it to standard "
     "output instead of\nthe report",
     Completion::file},
    {"hole", '\0', "LEN",
     "the hole to drill for the socket, drawn on the template\n(without it, a 3 mm pilot hole)",
     Completion::number},
    {"list-channels", '\0', nullptr,
     "print every band's channels (band, channel, MHz; as JSON\nwith --json) and exit",
     Completion::none},
    {"help", 'h', nullptr, "print this help and exit", Completion::none},
    {"version", 'V', nullptr, "print the version and exit", Completion::none},
    {nullptr, '\0', nullptr, nullptr, Completion::none},
}};

// The options form's help: usage, arguments, OPTIONS, the channel plans,
// the classic form and the exit statuses.
void print_help(Sink& out);

// Every band's channels: a "BAND\tCHANNEL\tMHZ" line each, or (json) one
// JSON object {"bands": [...]}.
void print_channel_list(Sink& out, bool json);

// --- Errors -------------------------------------------------------------------

// Every way a run can fail; print_error words each, exit_status gives its
// status.
enum class ErrorCode {
    none,
    // The options form's arguments (status 2).
    negative_number,
    diameter_not_a_number,
    length_not_a_number,
    write_instead,
    exponent,
    unit_unknown,
    diameter_out_of_range,
    inner_out_of_range,
    wall_out_of_range,
    tolerance_out_of_range,
    diameter_and_outer,
    outer_and_circumference,
    frequency_not_a_number,
    frequency_out_of_range,
    hole_out_of_range,
    hole_without_template,
    template_and_json,
    pattern_and_json,
    pattern_and_template,
    pattern_name_empty,
    pattern_too_narrow,
    pattern_beyond_model,
    dish_not_a_length,
    dish_shape_missing,
    dish_shape_twice,
    dish_missing,
    ratio_not_a_number,
    f_over_d_out_of_range,
    template_name_empty,
    band_unknown,
    band_and_mhz,
    channel_not_a_number,
    channel_not_in_band,
    channel_not_in_default_bands,
    option_needs_value,
    option_unknown,
    option_unknown_letter,
    option_takes_no_value,
    missing_diameter,
    missing_channel,
    extra_argument,
    extra_argument_with_mhz,
    // A template that one page cannot show (status 2).
    template_too_narrow,
    template_hole_too_far,
    template_page_too_short,
    template_hole_too_wide,
    template_hole_past_back,
    // Output that could not be written (status 1).
    output_not_written,
    template_not_written,
    template_is_directory,
    pattern_not_written,
    pattern_is_directory,
};

// A failure and the pieces its sentence needs.
struct Error {
    ErrorCode code = ErrorCode::none;
    const char* option = "";          // written before the subject: "--mhz=" and the like
    const char* subject = nullptr;    // the user's text the message repeats, or none
    const char* suggestion = "";      // write_instead: what to type instead
    char letter = '\0';               // option_unknown_letter: the letter given
    Band band = Band::ghz_2_4;        // channel_not_in_band
    std::array<double, 2> figures{};  // the template's: MHz and mm, as the sentence says
    const char* reason = "";          // a failed write: the system's words for why
};

// The exit status that ends a run with the error: 2 for a refusal, 1 for a
// failed write, 0 for none.
int exit_status(ErrorCode code);

// Writes the error as one line beginning "cwcalc: ", user text quoted.
void print_error(Sink& err, const Error& error);

// --- Reports --------------------------------------------------------------------

// How print_can_lines says a figure that does not exist.
enum class CanLines {
    classic,   // as the classic report always has: nan, a frequency with six decimals
    in_words,  // the options form: words for a missing figure, the frequency as typed,
               // and how the can was measured
};

// What the options form says in place of a guide figure of a can too narrow.
inline constexpr const char* NO_GUIDE_FIGURE =
    "none: the can is too narrow to carry this frequency";

// The lines that open both text reports: the can, the channel (or a
// "Frequency:" line), the cutoffs, the wavelengths, the probe distances.
void print_can_lines(Sink& out, const Design& design, CanLines style);

// The classic report of a classic_design: the can lines, then the listed
// probe positions (and at 2.4 GHz the channel 1 to 11 spread).
void print_classic_report(Sink& out, const Design& design);

// The options form's text: the can lines, the verdict, the single-mode
// diameters, the minimum can length and the band's probe positions.
void print_text_report(Sink& out, const Design& design);

// The design as one JSON object; numbers read back as the same double,
// NaN and infinities as null.
void print_json_report(Sink& out, const Design& design);

// --- The polar plot -------------------------------------------------------------

// The beam in both planes as an SVG polar plot in dB (0 to -30 dB, 0 degrees
// on the axis, both half planes), the curves with ids e-plane and h-plane,
// the -3 and -10 dB circles, and with a dish its rim angle; for a design
// whose radiation is known.
void print_pattern_svg(Sink& out, const Design& design);

// --- The drilling template ----------------------------------------------------

// The hole a template draws without --hole, in mm: a pilot hole for the drill.
inline constexpr double PILOT_HOLE_MM = 3.0;

// The largest hole --hole takes, in mm: a socket needs far less.
inline constexpr double MAX_HOLE_MM = 40.0;

// The cans and frequencies the options form takes: inner diameters from
// 1 mm to 10 m, frequencies from 1 MHz to 1 THz.
inline constexpr double MIN_DIAMETER_MM = 1.0;
inline constexpr double MAX_DIAMETER_MM = 10000.0;
inline constexpr double MIN_FREQUENCY_MHZ = 1.0;
inline constexpr double MAX_FREQUENCY_MHZ = 1.0e6;

// Whether one page can show the design's template with a hole of hole_mm
// (0 for a pilot hole): ErrorCode::none, or template_too_narrow (no hole
// to drill), template_hole_too_wide (wider than half the can),
// template_hole_past_back (its edge beyond the back), template_hole_too_far
// (a can near cutoff puts the hole beyond the page) or
// template_page_too_short (a low frequency does).
Error template_fits(const Design& design, double hole_mm);

// The 1:1 drilling template as an SVG page 180 × 250 mm (one user unit a
// millimetre), for a design that template_fits accepts.
void print_template_svg(Sink& out, const Design& design, double hole_mm);

}  // namespace cwcalc
