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

// The verdict's name in words: "too narrow", "near the TE11 cutoff",
// "single mode", "near the TM01 cutoff" or "multimode".
const char* verdict_in_words(Verdict verdict);

// Writes a frequency in MHz with the fewest decimals that read back as the
// same double: 1420.405 as typed, 2437 without decimals.
void put_mhz(Sink& out, double mhz);

// The verdict on the can in words: whether it carries the frequency and
// how far it stands from each cutoff, lines joined by line_break.
void put_verdict(Sink& out, const CanFigures& can, const char* line_break);

// Writes text as the inside of a JSON string (quotes, backslashes and
// control characters escaped).
void put_json_string(Sink& out, const char* text, std::size_t length);

// Channel numbers in words: "1 to 14", "10 to 20 in steps of 2 with 13;
// 30 to 38 and 40 to 48 in steps of 4".
void put_runs(Sink& out, const ChannelRuns& runs);

// The band's current plan in words, every channel.
void put_plan(Sink& out, Band band);

// Every band's name, as --band takes it: "2.4, 5 or 6".
void put_band_names(Sink& out);

}  // namespace cwcalc
