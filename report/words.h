// Wording shared by the outputs: numbers as they are shown, verdicts and
// channel plans in words.
#pragma once

#include <cmath>
#include <cstddef>

#include "channels/channels.h"
#include "design/design.h"
#include "report/sink.h"
#include "waveguide/waveguide.h"

namespace cwcalc {

// The sign of a NaN carries no meaning and depends on the processor (the
// square root of a negative number gives -nan on x86, nan on ARM), so every
// NaN is printed without it and a too-narrow can reads the same everywhere.
inline double shown(double value) { return std::isnan(value) ? std::fabs(value) : value; }

// mm rounded to the nearest whole mm (halves away from zero), -0 as 0 and
// NaN as it is: the phase centre's figures, which the model gives to 1 mm.
inline double whole_mm(double mm) {
    const double r = mm < 0.0 ? -std::floor(-mm + 0.5) : std::floor(mm + 0.5);
    return r == 0.0 ? 0.0 : r;
}

// The verdict's name in words: "too narrow", "near the TE11 cutoff",
// "single mode", "near the TM01 cutoff" or "multimode".
const char* verdict_in_words(Verdict verdict);

// What the solved probe is: "probe as placed" where the builder placed it,
// else "quarter-guide probe".
const char* solved_probe_name(const Design& design);

// Writes a frequency in MHz with the fewest decimals that read back as the
// same double: 1420.405 as typed, 2437 without decimals.
void put_mhz(Sink& out, double mhz);

// The verdict on the can in words: whether it carries the frequency and
// how far it stands from each cutoff, lines joined by line_break.
void put_verdict(Sink& out, const Design& design, const char* line_break);

// The radiation model's measured error in words (the moment method's when
// solved, else what the open-end model leaves out), lines joined by
// line_break, no full stop.
void put_model_error(Sink& out, bool solved, const char* line_break);

// Why the moment method solved the can as long as it did where no length
// was given, in words after "as --length did not give the can's own, "
// (the whole half guide wavelengths, and what set how many), lines joined
// by line_break, no full stop; nothing where a length was given.
void put_solved_length_reason(Sink& out, const Design& design, const char* line_break);

// Why the match is not predicted near the TE11 cutoff, in words, lines
// joined by line_break, ending in a full stop.
void put_why_not_predicted(Sink& out, const char* line_break);

// Why the open-end model speaks where the moment method was asked, in
// words, lines joined by line_break, with no line end after the last;
// nothing where the moment method solved the can or was not asked.
void put_why_open_end(Sink& out, const Solution& s, const char* line_break);

// What the can's given length gives, lines joined by line_break, ending in
// a full stop: long enough; or shorter than the minimum, where the moment
// method solved it by its solved figures against the minimum one's, else
// why it is too short and the length that mends it. Nothing without a
// length, or for a can too narrow.
void put_given_length(Sink& out, const Design& design, const char* line_break);

// The can's flare in words, lines joined by line_break, ending in a full
// stop: its mouth, its length and its half angle, then what its figures
// rest on where the moment method solved it. Nothing without a flare.
void put_flare(Sink& out, const Design& design, const char* line_break);

// What the flared can's figures rest on, lines joined by line_break, ending
// in a full stop: the horn's aperture model where the flare is long.
void put_flare_error(Sink& out, const char* line_break);

// Why a flared can has no beam: the moment method does not serve it (s.use
// says why) and the open-end model knows no flare; lines joined by
// line_break, ending in a full stop.
void put_flare_not_modelled(Sink& out, const Solution& s, const char* line_break);

// The flare the search found for the offset dish in words: its mouth and
// length, its solved beam and match, its efficiency and gain on the dish,
// and where its phase centre goes; lines joined by line_break, ending in a
// full stop. Nothing where none was found.
void put_flare_suggestion(Sink& out, const Design& design, const char* line_break);

// "channel 6", or for a bare frequency "2437 MHz": where the design is.
void put_where(Sink& out, const Design& design);

// A probe's figure in mm with the recommended probe's decimals: "51.38", "40".
void put_probe_mm(Sink& out, const RecommendedProbe& probe, double mm);

// "Drill the hole 51.38 mm from the inner face of the back; cut the probe to
// 30.75 mm (inner wall to tip)": the recommended probe, without a line end.
void put_drill_line(Sink& out, const RecommendedProbe& probe);

// Which probe the design recommends and why, lines joined by line_break:
// "the textbook start: a quarter guide wavelength from the back, a quarter
// wavelength long", "the match to 50 ohm at channel 6, as the moment method
// solves the can", "one probe for channels 1, 6 and 11: the
// lowest worst S11 over them" or "the probe as placed". Nothing for a design
// without a recommendation.
void put_probe_reason(Sink& out, const Design& design, const char* line_break);

// Channel numbers in words: "1 to 14", "10 to 20 in steps of 2 with 13;
// 30 to 38 and 40 to 48 in steps of 4".
void put_runs(Sink& out, const ChannelRuns& runs);

// Why a set of channels has no one probe, in one sentence ("No one probe
// for the 60 channels: ..."), its lines joined by line_break; nothing where
// the plan was found.
void put_plan_miss(Sink& out, const ChannelPlan& plan, const char* line_break);

// The band's current plan in words, every channel.
void put_plan(Sink& out, Band band);

// Every band's name, as --band takes it: "2.4, 5 or 6".
void put_band_names(Sink& out);

// --- Words with markers ---------------------------------------------------------

// A marker "{name}" in a text: its name (without the braces), the name's
// length, and where the text goes on after it.
struct Marker {
    const char* name;  // nullptr: the text ended before another marker
    std::size_t length;
    const char* after;
};

// Writes text up to its next marker and returns that marker.
Marker put_up_to_marker(Sink& out, const char* text);

// Whether the marker's name is name.
bool is_marker(const Marker& marker, const char* name);

// Writes the limit of limits.h the marker names, in words: {min_diameter}
// "1 mm", {max_diameter} "10 m", {min_frequency} "1 MHz", {max_frequency}
// "1 THz", {max_frequency_mhz} "1000000", {min_f_over_d} "0.2",
// {max_f_over_d} "3", {max_hole} "40" (mm), {min_can_length} "1 mm",
// {max_can_length} "100 m", {flare_half_angle} "20" (deg),
// {run_work} "4000" (million instructions of
// solving in one run), {min_sweep_points} "11"; false, and nothing
// written, for any other name.
bool put_limit(Sink& out, const Marker& marker);

// Writes a marker no writer knows as it stands, braces and all, so that a
// test of the words finds it.
void put_unknown_marker(Sink& out, const Marker& marker);

// Writes text with each limit it names said in words (put_limit).
void put_with_limits(Sink& out, const char* text);

}  // namespace cwcalc
