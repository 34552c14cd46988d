// The values the options form reads: the diameter, the frequency, the hole
// and the channel, each with its own strict grammar.
#pragma once

#include <optional>

#include "channels/channels.h"
#include "report/report.h"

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

// The inner diameter in mm from a plain decimal number and an optional unit
// (mm, cm, in): positive and finite.
Value read_diameter_mm(const char* text);

// The frequency in MHz given to --mhz, a plain decimal number: positive and
// finite.
Value read_frequency_mhz(const char* text);

// The hole in mm given to --hole: more than 0 and at most MAX_HOLE_MM.
Value read_hole_mm(const char* text);

// The channel in the band's plan, or without a band in the first plan of
// BANDS_WITHOUT_NAME that has it.
ChannelOrError read_channel(const char* text, std::optional<Band> band);

}  // namespace cwcalc
