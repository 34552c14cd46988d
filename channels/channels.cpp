// The channel plans' lookups: a channel number to its band and centre
// frequency, a band by name, the channels each report lists, and a list of
// channels cut into arithmetic runs for saying it in words.
#include "channels/channels.h"

#include <algorithm>
#include <cstddef>

#include "numeric/text.h"

namespace cwcalc {
namespace {

// The rows of a_channels before its terminator.
constexpr std::size_t listed_count() {
    std::size_t count = 0;
    // Stops on the terminator row, so the 17 rows count as 16 and the 0 row never reaches a
    // report.
    while (a_channels[count].channel != 0) {
        ++count;
    }
    return count;
}

// Row i of plan_2g4 is channel i + 1, which channel_2g4_mhz relies on.
constexpr bool plan_2g4_in_order() {
    for (std::size_t i = 0; i < plan_2g4.size(); ++i) {
        if (plan_2g4[i].channel != static_cast<std::int32_t>(i + 1)) {
            return false;
        }
    }
    return true;
}
static_assert(plan_2g4_in_order(), "plan_2g4 holds channels 1 to 14 in order");

// The 2.4 GHz channels the classic report lists.
constexpr std::array<ChannelEntry, 3> classic_2g4_listed{{
    {1, channel_2g4_mhz(1)},
    {11, channel_2g4_mhz(11)},
    {14, channel_2g4_mhz(14)},
}};

}  // namespace

std::optional<Channel> lookup_channel(std::int32_t channel) {
    // This range is also what keeps channel_2g4_mhz inside its table, since it subtracts 1 and
    // indexes without a check.
    if (channel > 0 && channel < 15) {
        return Channel{Band::ghz_2_4, channel, channel_2g4_mhz(channel)};
    }
    // The terminator is tested before the comparison, so channel 0 never
    // matches it.
    for (const ChannelEntry& entry : a_channels) {
        if (entry.channel == 0) {
            break;
        }
        if (entry.channel == channel) {
            return Channel{Band::ghz_5, channel, entry.mhz};
        }
    }
    return std::nullopt;
}

ChannelList classic_report_channels(Band band) {
    switch (band) {
        case Band::ghz_2_4:
            return {classic_2g4_listed.data(), classic_2g4_listed.size()};
        case Band::ghz_5:
            return {a_channels.data(), listed_count()};
        case Band::ghz_6:
            break;
    }
    // A null list of length 0 can still be walked: begin and end are equal, so the loop body never
    // runs.
    return {nullptr, 0};
}

const BandPlan& band_plan(Band band) {
    const BandPlan* found =
        std::find_if(BAND_PLANS.begin(), BAND_PLANS.end(),
                     [band](const BandPlan& plan) { return plan.band == band; });
    if (found == BAND_PLANS.end()) {
        return BAND_PLANS.front();  // every Band has an entry
    }
    return *found;
}

ChannelList classic_plan_channels(Band band) {
    switch (band) {
        case Band::ghz_2_4:
            return {plan_2g4.data(), plan_2g4.size()};
        case Band::ghz_5:
            return {a_channels.data(), listed_count()};
        case Band::ghz_6:
            break;
    }
    return {nullptr, 0};
}

ChannelList plan_channels(Band band) { return band_plan(band).channels; }

std::optional<Channel> find_channel(Band band, std::int32_t channel) {
    const ChannelList plan = plan_channels(band);
    const ChannelEntry* found =
        std::find_if(begin(plan), end(plan),
                     [channel](const ChannelEntry& entry) { return entry.channel == channel; });
    // The end position is not a row, so it must be ruled out before found->mhz is read.
    if (found == end(plan)) {
        return std::nullopt;
    }
    return Channel{band, channel, found->mhz};
}

const char* band_name(Band band) { return band_plan(band).name; }

std::optional<Channel> find_channel_any_band(std::int32_t channel) {
    // The order settles nothing between these two bands, which share no number, but leaving out 6
    // GHz does: 149 comes back as 5745 MHz, not 6695 MHz.
    for (const Band band : BANDS_WITHOUT_NAME) {
        std::optional<Channel> found = find_channel(band, channel);
        if (found) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<Band> band_named(const char* text) {
    const BandPlan* found =
        std::find_if(BAND_PLANS.begin(), BAND_PLANS.end(),
                     [text](const BandPlan& plan) { return same_text(text, plan.name); });
    if (found == BAND_PLANS.end()) {
        return std::nullopt;
    }
    return found->band;
}

namespace {

// Room for the longest plan.
constexpr std::size_t MAX_NUMBERS = 64;

// value[i] and taken[i] describe the same number, and only the first count slots are in use.
struct Numbers {
    std::array<std::int32_t, MAX_NUMBERS> value{};
    std::array<bool, MAX_NUMBERS> taken{};
    std::size_t count = 0;
};

// Exact comparison of doubles works because the centres and the rule's results are whole numbers.
// For 2.4 GHz channel 14 the rule gives 2477 and the table 2484, so it is an exception.
bool follows_rule(const ChannelEntry& entry, const BandPlan& plan) {
    return entry.mhz == rule_mhz(plan, entry.channel);
}

// The index of the untaken number equal to value, or count when none.
std::size_t index_of(const Numbers& n, std::int32_t value) {
    for (std::size_t i = 0; i < n.count; ++i) {
        if (!n.taken[i] && n.value[i] == value) {
            return i;
        }
    }
    return n.count;
}

// The longest run of three or more untaken numbers starting with the pair
// (i, j) that stays clear of the spans taken; its length, 0 when none.
std::size_t run_from(const Numbers& n, const ChannelRuns& runs, std::size_t i, std::size_t j) {
    // The numbers must be distinct and ascending: a repeated number would make the step 0, and the
    // loop below would keep finding the same value.
    const std::int32_t step = n.value[j] - n.value[i];
    std::size_t length = 2;
    std::int32_t next = n.value[j] + step;
    while (index_of(n, next) < n.count) {
        ++length;
        next += step;
    }
    // next has moved one step past the last number found, so step back once.
    const std::int32_t last = next - step;
    if (length < 3) {
        return 0;
    }
    for (std::size_t r = 0; r < runs.run_count; ++r) {
        if (n.value[i] <= runs.runs[r].last && last >= runs.runs[r].first) {
            return 0;  // the spans would overlap
        }
    }
    return length;
}

// Takes the best run left into runs; false when no run is left.
bool take_run(Numbers& n, ChannelRuns& runs) {
    ChannelRun best{};
    std::size_t best_length = 0;
    for (std::size_t i = 0; i < n.count; ++i) {
        for (std::size_t j = i + 1; j < n.count; ++j) {
            if (n.taken[i] || n.taken[j]) {
                continue;
            }
            const std::size_t length = run_from(n, runs, i, j);
            const std::int32_t step = n.value[j] - n.value[i];
            // Strictly greater keeps the first run found on a tie. In the 5 GHz plan, 32 to 48 by
            // 2 and 32 to 64 by 4 both hold nine numbers, and step 2 is met first.
            if (length > best_length) {
                best_length = length;
                best = {n.value[i], n.value[i] + step * static_cast<std::int32_t>(length - 1),
                        step};
            }
        }
    }
    // Tested before anything is marked, so when the runs are full the remaining numbers stay
    // untaken and can still become singles.
    if (best_length == 0 || runs.run_count == MAX_RUNS) {
        return false;
    }
    for (std::int32_t v = best.first; v <= best.last; v += best.step) {
        // index_of cannot miss here, because run_from found each of these numbers untaken.
        n.taken[index_of(n, v)] = true;
    }
    // Keep the runs ascending by first number.
    std::size_t at = runs.run_count++;
    // Later runs can start lower: in the 5 GHz plan 100 to 144 is taken first, then moves up a
    // slot for 32 to 48.
    for (; at > 0 && runs.runs[at - 1].first > best.first; --at) {
        runs.runs[at] = runs.runs[at - 1];
    }
    runs.runs[at] = best;
    return true;
}

}  // namespace

ChannelRuns runs_of(ChannelList channels, Covering covering, const BandPlan* rule) {
    Numbers n;
    for (const ChannelEntry& entry : channels) {
        // Comparing the two truth values serves both cases: by_rule wants rows that follow the
        // rule, exceptions wants those that do not. Without a rule, both select nothing.
        const bool wanted =
            covering == Covering::every_channel ||
            (rule != nullptr && (covering == Covering::by_rule) == follows_rule(entry, *rule));
        if (wanted && n.count < MAX_NUMBERS) {
            n.value[n.count++] = entry.channel;
        }
    }
    ChannelRuns runs;
    // Each successful call takes at least three numbers, so the loop ends.
    while (take_run(n, runs)) {
    }
    // Walking in list order keeps the singles ascending. The whole 6 GHz plan leaves one, channel
    // 2, beside the run 1 to 233 by 4.
    for (std::size_t i = 0; i < n.count; ++i) {
        if (!n.taken[i] && runs.single_count < MAX_SINGLES) {
            runs.singles[runs.single_count++] = n.value[i];
        }
    }
    return runs;
}

}  // namespace cwcalc
