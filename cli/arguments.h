// Reading the command line: the classic two-argument scans and the options
// form.
#pragma once

#include <cstdint>
#include <optional>

#include "channels/channels.h"
#include "design/design.h"
#include "report/errors.h"

namespace cwcalc {

// --- Classic form: cwcalc DIAMETER CHANNEL -----------------------------------

// The diameter in mm read from the number that begins the text, after
// leading white space: sign, decimal digits with at most one point, then an
// optional exponent; the rest of the text is ignored. Too large a magnitude
// gives ±inf, too small ±0. Empty (no value) when the text does not begin
// with a number; inf, nan and hexadecimal forms are not numbers here.
// Where end is given and a number is read, *end is where the scan stopped.
std::optional<double> scan_diameter_mm(const char* text, const char** end = nullptr);

// The channel number read from the sign and decimal digits that begin the
// text, after leading white space, wrapped modulo 2^32 into 32 bits; the
// rest is ignored. Empty when no digit is found there. Where end is given
// and a number is read, *end is where the scan stopped.
std::optional<std::int32_t> scan_channel(const char* text, const char** end = nullptr);

// The classic form's two arguments as the scans read them: each text, its
// value (empty when it does not begin with a number) and where its scan
// stopped (nullptr with no value).
struct ClassicArguments {
    const char* diameter_text = nullptr;
    std::optional<double> diameter_mm;
    const char* diameter_end = nullptr;
    const char* channel_text = nullptr;
    std::optional<std::int32_t> channel;
    const char* channel_end = nullptr;
};

// Both arguments scanned once, by scan_diameter_mm and scan_channel.
ClassicArguments scan_classic(const char* diameter_text, const char* channel_text);

// What to tell the user about each argument the scans did not read to its
// end ("76,2" read as 76 mm, "6x" as channel 6), with the number it most
// likely means. Trailing white space, and "mm" after the diameter, leave
// nothing unsaid; an argument that is no number gets no note.
ClassicNotes classic_scan_notes(const ClassicArguments& read);

// --- Options form: cwcalc [OPTION]... DIAMETER [CHANNEL] ---------------------

// Whether the vector is in the options form: some argument after the
// invocation name begins with "--", or with "-" and an ASCII letter.
bool is_options_form(int argc, const char* const* argv);

enum class Verb { report, help, version, list_channels };
enum class Output { text, json };

// What an options-form command line asks for.
struct Request {
    Verb verb = Verb::report;
    Output output = Output::text;
    Can can;                              // inner diameter, wall, tolerance
    std::optional<Channel> channel;       // empty with --mhz
    std::optional<Band> band;             // --list-channels: the band --band names, or every one
    double frequency_mhz = 0.0;           // the channel's, or --mhz's; positive and finite
    const char* template_path = nullptr;  // --template: a file name, "-" for stdout, or none
    double hole_mm = 0.0;                 // --hole: the hole to drill, 0 for a pilot hole
    double back_inset_mm = 0.0;           // --back-inset: the back's depth below the rim, 0 unknown
    const char* pattern_path = nullptr;   // --pattern: a file name, "-" for stdout, or none
    std::optional<DishShape> dish;        // --dish with --fd, --depth or --focal
    ProbePlace probe = UNGIVEN_PROBE;     // --probe-position, --probe-length, --probe-diameter
    bool match = false;                   // --match: search the probe that matches 50 ohm
    ChannelSet channels;                  // --channels: none when count is 0
    const char* s1p_path = nullptr;       // --s1p: a file name, "-" for stdout, or none
};

// A request, or why the command line was refused (error.code not none).
struct RequestOrError {
    Request request;
    Error error;
};

// The request on the command line, or the refusal: an unknown option, a
// missing or extra argument, a value out of its grammar or plan.
// getopt_long may reorder argv.
RequestOrError read_options(int argc, char** argv);

}  // namespace cwcalc
