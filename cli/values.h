// The values the options form reads, each with its own strict grammar:
// a plain decimal number ("." its only point, no sign, no exponent), for a
// length with an optional unit (mm, cm or in, in any case).
#pragma once

#include <optional>

#include "channels/channels.h"
#include "design/design.h"
#include "report/errors.h"
#include "report/limits.h"

namespace cwcalc {

// A number read from an argument, or why it is none (error.code not none).
struct Value {
    double value = 0.0;
    Error error;
};

// A channel read from an argument, or why it is none.
struct ChannelOrError {
    std::optional<Channel> channel;
    Error error;
};

// A can's diameter in mm from a length; from MIN_DIAMETER_MM to
// MAX_DIAMETER_MM. option is the long name of the option the text was given
// to ("outer"), "" for DIAMETER itself; a refusal names it.
Value read_diameter_mm(const char* text, const char* option = "");

// Any other length in mm (--outer, --circumference, --wall, --tolerance),
// not negative; its range is the caller's to check.
Value read_length_option_mm(const char* text, const char* option);

// The frequency in MHz given to --mhz: from MIN_FREQUENCY_MHZ to
// MAX_FREQUENCY_MHZ.
Value read_frequency_mhz(const char* text);

// The hole in mm given to --hole, a length: more than 0 and at most
// MAX_HOLE_MM.
Value read_hole_mm(const char* text);

// How far the can's back sits in from its rim in mm, for --back-inset: a
// length more than 0 and at most MAX_BACK_INSET_MM.
Value read_back_inset_mm(const char* text);

// A plain decimal number such as 0.4 (--fd); its range is the caller's.
Value read_ratio(const char* text);

// The band named by text: its name, perhaps followed by GHz or G in any
// case ("5", "5GHz", "2.4ghz", "6G"); empty for no band.
std::optional<Band> read_band(const char* text);

// The channel in the band's plan, or without a band in the first plan of
// BANDS_WITHOUT_NAME that has it.
ChannelOrError read_channel(const char* text, std::optional<Band> band);

// The channels given to --channels, in the band's plan: a list of channel
// numbers and runs separated by commas ("36,40,44,48", "1-11", "1-6,11"),
// a run being every channel of the plan from its first to its last. Into
// set, ascending, each once; the refusal names the first number the plan
// does not have, or a run that goes downwards.
Error read_channel_set(const char* text, Band band, ChannelSet& set);

}  // namespace cwcalc
