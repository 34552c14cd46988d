// Words and formats: a Design (or a refusal, or the help) to bytes, written
// to a Sink. Nothing here knows where the bytes go; the driver decides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "channels/channels.h"
#include "design/classic.h"
#include "design/design.h"
#include "report/errors.h"
#include "report/limits.h"
#include "report/sink.h"

namespace cwcalc {

// --- The program's own name and version -------------------------------------

// The classic banner line and its blank line: version and build time.
void print_banner(Sink& out);

// "cwcalc VERSION (built DATE TIME)" and a line end.
void print_version(Sink& out);

// The classic usage text, with the invocation name (quoted).
void print_usage(Sink& out, const char* invocation_name);

// "invalid channel N" and a line end: the classic form's unknown channel.
void print_invalid_channel(Sink& out, std::int32_t channel);

// --- Help ---------------------------------------------------------------------

// One option as --help shows it.
struct HelpOption {
    char short_name;        // '\0' when it has none
    const char* long_name;  // without the dashes
    const char* argument;   // the value's name ("BAND"), nullptr for a flag
    const char* help;       // the description; '\n' starts a continuation line, and a
                            // limit is named in braces ({max_hole})
};

// The options --help lists, in its order.
struct HelpOptions {
    const HelpOption* first;
    std::size_t count;
};

// The options form's help: usage, arguments, the options given (their
// table is the command line's), the channel plans, the classic form and the
// exit statuses.
void print_help(Sink& out, HelpOptions options);

// Every band's channels, or only band's: a "BAND\tCHANNEL\tMHZ" line
// each, or (json) one JSON object {"bands": [...]}.
void print_channel_list(Sink& out, bool json, std::optional<Band> band = std::nullopt);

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

// The classic report of classic_figures: the can lines, then the listed
// probe positions (and at 2.4 GHz the channel 1 to 11 spread).
void print_classic_report(Sink& out, const ClassicFigures& figures);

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

// What a template is drawn with besides the design: the hole for the
// socket in mm (0 for a pilot hole) and how far the back's inner face sits
// in from the rim in mm (0 when not known: the strip's top edge is then the
// back's inner face; given, the top edge is the rim and the back a line).
struct TemplateSheet {
    double hole_mm = 0.0;
    double back_inset_mm = 0.0;
};

// Whether one page can show the design's template with the sheet's hole
// and back inset: ErrorCode::none, or template_too_narrow (no hole
// to drill), template_hole_too_wide (wider than half the can),
// template_hole_past_back (its edge beyond the back), template_hole_too_far
// (a can near cutoff puts the hole beyond the page) or
// template_page_too_short (a low frequency does).
Error template_fits(const Design& design, const TemplateSheet& sheet);

// The 1:1 drilling template as an SVG page 180 × 250 mm (one user unit a
// millimetre), for a design that template_fits accepts.
void print_template_svg(Sink& out, const Design& design, const TemplateSheet& sheet);

}  // namespace cwcalc
