// The wireless-LAN channel plans: channel number to centre frequency in MHz,
// and the channels each report lists.
//
// Two generations of plan live here. The classic plan is the one the
// two-argument report has always used: 2.4 GHz channels 1 to 14 and sixteen
// 5 GHz channels. The current plans are the 20 MHz channels of today's
// regulations, for the options form: centre = start + 5 MHz × channel, with
// 2.4 GHz channel 14 and 6 GHz channel 2 standing apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace cwcalc {

enum class Band { ghz_2_4, ghz_5, ghz_6 };

// One row of a channel table.
struct ChannelEntry {
    std::int32_t channel;
    double mhz;
};

// A channel found in a plan: its band, number and centre frequency in MHz.
struct Channel {
    Band band;
    std::int32_t number;
    double mhz;
};

// A run of table rows; range-for walks it through begin and end below.
struct ChannelList {
    const ChannelEntry* first;
    std::size_t count;
};

// The first row of the run, and one past its last.
inline const ChannelEntry* begin(ChannelList list) { return list.first; }
inline const ChannelEntry* end(ChannelList list) { return list.first + list.count; }

// --- The classic plan -------------------------------------------------------

// --- 2.4 GHz: one table for both plans ---------------------------------------

// 2.4 GHz channels 1 to 14, in order: 1 to 13 at 2407 + 5n MHz, 14 at
// 2484 MHz. The classic plan and today's plan have the same channels here.
inline constexpr std::array<ChannelEntry, 14> plan_2g4{{
    {1, 2412.0},
    {2, 2417.0},
    {3, 2422.0},
    {4, 2427.0},
    {5, 2432.0},
    {6, 2437.0},
    {7, 2442.0},
    {8, 2447.0},
    {9, 2452.0},
    {10, 2457.0},
    {11, 2462.0},
    {12, 2467.0},
    {13, 2472.0},
    {14, 2484.0},
}};

// The centre in MHz of 2.4 GHz channel 1 to 14.
constexpr double channel_2g4_mhz(std::int32_t channel) {
    return plan_2g4[static_cast<std::size_t>(channel - 1)].mhz;
}

// --- The classic 5 GHz channels -------------------------------------------------

// The classic 5 GHz channels in ascending order, ended by a row whose
// channel is 0; walks stop at that row, not at a count.
inline constexpr std::array<ChannelEntry, 17> a_channels{{
    {34, 5170.0},
    {36, 5180.0},
    {38, 5190.0},
    {40, 5200.0},
    {42, 5210.0},
    {44, 5220.0},
    {46, 5230.0},
    {48, 5240.0},
    {52, 5260.0},
    {56, 5280.0},
    {60, 5300.0},
    {64, 5320.0},
    {149, 5745.0},
    {153, 5765.0},
    {157, 5785.0},
    {161, 5805.0},
    {0, 0.0},
}};

// The channel in the classic plan: 1 to 14 at 2.4 GHz, the a_channels list
// at 5 GHz; empty for any other number (0 never matches the terminator).
std::optional<Channel> lookup_channel(std::int32_t channel);

// The channels whose probe position the classic report lists for the band:
// 1, 11 and 14 at 2.4 GHz, the sixteen a_channels at 5 GHz; empty for 6 GHz.
ChannelList classic_report_channels(Band band);

// Every channel of the band's classic plan, ascending: 1 to 14 at 2.4 GHz,
// the a_channels at 5 GHz; empty for 6 GHz.
ChannelList classic_plan_channels(Band band);

// --- The current 20 MHz plans, ascending by channel number --------------------

// 5 GHz: 32 to 64, 100 to 144 and 149 to 177 in steps of 4, with the older
// 34, 38, 42 and 46, all at 5000 + 5n MHz.
inline constexpr std::array<ChannelEntry, 33> plan_5g{{
    {32, 5160.0},  {34, 5170.0},  {36, 5180.0},  {38, 5190.0},  {40, 5200.0},  {42, 5210.0},
    {44, 5220.0},  {46, 5230.0},  {48, 5240.0},  {52, 5260.0},  {56, 5280.0},  {60, 5300.0},
    {64, 5320.0},  {100, 5500.0}, {104, 5520.0}, {108, 5540.0}, {112, 5560.0}, {116, 5580.0},
    {120, 5600.0}, {124, 5620.0}, {128, 5640.0}, {132, 5660.0}, {136, 5680.0}, {140, 5700.0},
    {144, 5720.0}, {149, 5745.0}, {153, 5765.0}, {157, 5785.0}, {161, 5805.0}, {165, 5825.0},
    {169, 5845.0}, {173, 5865.0}, {177, 5885.0},
}};

// 6 GHz: 1 to 233 in steps of 4 at 5950 + 5n MHz, and channel 2 at 5935 MHz.
inline constexpr std::array<ChannelEntry, 60> plan_6g{{
    {1, 5955.0},   {2, 5935.0},   {5, 5975.0},   {9, 5995.0},   {13, 6015.0},  {17, 6035.0},
    {21, 6055.0},  {25, 6075.0},  {29, 6095.0},  {33, 6115.0},  {37, 6135.0},  {41, 6155.0},
    {45, 6175.0},  {49, 6195.0},  {53, 6215.0},  {57, 6235.0},  {61, 6255.0},  {65, 6275.0},
    {69, 6295.0},  {73, 6315.0},  {77, 6335.0},  {81, 6355.0},  {85, 6375.0},  {89, 6395.0},
    {93, 6415.0},  {97, 6435.0},  {101, 6455.0}, {105, 6475.0}, {109, 6495.0}, {113, 6515.0},
    {117, 6535.0}, {121, 6555.0}, {125, 6575.0}, {129, 6595.0}, {133, 6615.0}, {137, 6635.0},
    {141, 6655.0}, {145, 6675.0}, {149, 6695.0}, {153, 6715.0}, {157, 6735.0}, {161, 6755.0},
    {165, 6775.0}, {169, 6795.0}, {173, 6815.0}, {177, 6835.0}, {181, 6855.0}, {185, 6875.0},
    {189, 6895.0}, {193, 6915.0}, {197, 6935.0}, {201, 6955.0}, {205, 6975.0}, {209, 6995.0},
    {213, 7015.0}, {217, 7035.0}, {221, 7055.0}, {225, 7075.0}, {229, 7095.0}, {233, 7115.0},
}};

// One band of the current plans: the name users give it, its channels and
// the rule most of its centres follow.
struct BandPlan {
    Band band;
    const char* name;      // "2.4", "5" or "6": what --band takes, in GHz
    ChannelList channels;  // ascending by channel number
    // Centre = start_mhz + spacing_mhz × channel (rule_mhz), except where
    // the table says otherwise (2.4 GHz channel 14, 6 GHz channel 2).
    double start_mhz;
    double spacing_mhz;
    std::int32_t suggested_channel;  // where a form opens: a channel in mid-band
};

// Every band, in ascending frequency; every front end lists the bands from
// here.
inline constexpr std::array<BandPlan, 3> BAND_PLANS{{
    {Band::ghz_2_4, "2.4", {plan_2g4.data(), plan_2g4.size()}, 2407.0, 5.0, 6},
    {Band::ghz_5, "5", {plan_5g.data(), plan_5g.size()}, 5000.0, 5.0, 36},
    {Band::ghz_6, "6", {plan_6g.data(), plan_6g.size()}, 5950.0, 5.0, 5},
}};

// The centre in MHz the plan's rule gives a channel number.
constexpr double rule_mhz(const BandPlan& plan, std::int32_t channel) {
    return plan.start_mhz + plan.spacing_mhz * channel;
}

// The bands a channel number is looked for in, in this order, when no band
// is named: 1 to 14 are 2.4 GHz, any other number is 5 GHz.
inline constexpr std::array<Band, 2> BANDS_WITHOUT_NAME{Band::ghz_2_4, Band::ghz_5};

// The channel in the first of BANDS_WITHOUT_NAME whose plan has it; empty
// when none has.
std::optional<Channel> find_channel_any_band(std::int32_t channel);

// The band's entry in BAND_PLANS.
const BandPlan& band_plan(Band band);

// Every channel of the band's current plan, ascending.
ChannelList plan_channels(Band band);

// The channel in the band's current plan; empty when the plan has no such
// channel.
std::optional<Channel> find_channel(Band band, std::int32_t channel);

// The band's name as the user writes it: "2.4", "5" or "6".
const char* band_name(Band band);

// The band whose name is exactly text ("2.4", "5", "6"); empty otherwise.
std::optional<Band> band_named(const char* text);

// --- A set of channel numbers as runs, for saying it in words ----------------

// first, first + step, ..., last: at least three numbers.
struct ChannelRun {
    std::int32_t first;
    std::int32_t last;
    std::int32_t step;
};

// Room for the runs and the numbers left over in any plan here.
inline constexpr std::size_t MAX_RUNS = 8;
inline constexpr std::size_t MAX_SINGLES = 16;

// Channel numbers as arithmetic runs, ascending by first number, and the
// numbers that belong to no run, ascending; a single may lie within a
// run's span (5 GHz 34 within 32 to 64 in steps of 4).
struct ChannelRuns {
    std::array<ChannelRun, MAX_RUNS> runs{};
    std::size_t run_count = 0;
    std::array<std::int32_t, MAX_SINGLES> singles{};
    std::size_t single_count = 0;
};

// Which channels of the band's plan runs_of covers.
enum class Covering {
    every_channel,  // the whole plan
    by_rule,        // those at the centre the plan's rule gives (rule_mhz)
    exceptions,     // those that are not
};

// The chosen channels of the list as runs: the longest arithmetic run of
// three or more first (the first found on a tie: the smallest number, then
// the smallest step), each new run outside the
// spans of those taken, the rest as singles. rule is the plan whose rule
// by_rule and exceptions follow (unused, and may be nullptr, with
// every_channel). Numbers beyond the room above are dropped.
ChannelRuns runs_of(ChannelList channels, Covering covering, const BandPlan* rule = nullptr);

}  // namespace cwcalc
