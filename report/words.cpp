// The words the outputs share: verdicts, frequencies and band names as
// shown, and channel lists said as runs ("1 to 13", "36 to 48 in steps
// of 4").
#include "report/words.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "design/design.h"
#include "numeric/text.h"
#include "report/limits.h"

namespace cwcalc {

const char* verdict_in_words(Verdict verdict) {
    switch (verdict) {
        case Verdict::too_narrow:
            return "too narrow";
        case Verdict::near_cutoff:
            return "near the TE11 cutoff";
        case Verdict::single:
            return "single mode";
        case Verdict::near_tm01_cutoff:
            return "near the TM01 cutoff";
        case Verdict::multimode:
            return "multimode";
    }
    return "?";
}

void put_where(Sink& out, const Design& design) {
    if (design.channel) {
        put(out, "channel %d", design.channel->number);
    } else {
        put_mhz(out, design.can.frequency_mhz);
        put(out, " MHz");
    }
}

void put_probe_mm(Sink& out, const RecommendedProbe& probe, double mm) {
    put(out, "%.*f", probe.decimals, mm);
}

void put_drill_line(Sink& out, const RecommendedProbe& probe) {
    put(out, "Drill the hole ");
    put_probe_mm(out, probe, probe.to_back_mm);
    put(out, " mm from the inner face of the back; cut the probe to ");
    put_probe_mm(out, probe, probe.length_mm);
    put(out, " mm (inner wall to tip)");
}

namespace {

// Up to this many channels a set is named channel by channel.
constexpr std::size_t CHANNELS_NAMED = 6;

// "channels 1, 6 and 11", or "the 20 channels from 1 to 233" for a long set.
void put_channel_set(Sink& out, const ChannelSet& set) {
    if (set.count == 1) {
        put(out, "channel %d", set.channels[0].number);
    } else if (set.count <= CHANNELS_NAMED) {
        put(out, "channels");
        for (std::size_t i = 0; i < set.count; ++i) {
            const char* joint = i == 0 ? " " : i + 1 == set.count ? " and " : ", ";
            put(out, "%s%d", joint, set.channels[i].number);
        }
    } else {
        put(out, "the %d channels from %d to %d", static_cast<int>(set.count),
            set.channels[0].number, set.channels[set.count - 1].number);
    }
}

}  // namespace

void put_probe_reason(Sink& out, const Design& design, const char* line_break) {
    if (!design.recommended) {
        return;
    }
    const Solution& s = design.solution;
    switch (design.recommended->reason) {
        case ProbeReason::given:
            put(out, "the probe as placed");
            break;
        case ProbeReason::matched:
            put(out, "the match to 50 ohm at ");
            put_where(out, design);
            put(out, ", as the moment method%ssolves the can", line_break);
            break;
        case ProbeReason::channel_set:
            put(out, "one probe for ");
            put_channel_set(out, s.plan->channels);
            put(out, ": the lowest %s,%sas the moment method solves the can",
                s.plan->channels.count == 1 ? "S11 there" : "worst S11 over them", line_break);
            break;
        case ProbeReason::quarter_guide:
            put(out,
                "the textbook start: a quarter guide wavelength from the back,%sa quarter "
                "wavelength long",
                line_break);
            // A match asked for but not predicted is no place to drill.
            if ((s.match_asked || s.plan_asked) && s.use == SolverUse::solved &&
                !s.match_predicted) {
                put(out, ", as the model does not predict the match%sthis near the TE11 cutoff",
                    line_break);
            }
            break;
    }
}

void put_mhz(Sink& out, double mhz) {
    // Seventeen significant digits always read back; a frequency of at most
    // 1 THz needs far fewer decimals.
    constexpr int MOST_DECIMALS = 17;
    std::array<char, 64> text{};
    for (int decimals = 0; decimals <= MOST_DECIMALS; ++decimals) {
        std::snprintf(text.data(), text.size(), "%.*f", decimals, mhz);
        if (std::strtod(text.data(), nullptr) == mhz) {
            break;
        }
    }
    put(out, "%s", text.data());
}

void put_band_names(Sink& out) {
    for (std::size_t i = 0; i < BAND_PLANS.size(); ++i) {
        const char* joint = i == 0 ? "" : i + 1 == BAND_PLANS.size() ? " or " : ", ";
        put(out, "%s%s", joint, BAND_PLANS[i].name);
    }
}

namespace {

bool within(const ChannelRun& run, std::int32_t number) {
    return number > run.first && number < run.last;
}

bool has_singles_within(const ChannelRuns& runs, const ChannelRun& run) {
    for (std::size_t i = 0; i < runs.single_count; ++i) {
        if (within(run, runs.singles[i])) {
            return true;
        }
    }
    return false;
}

// The singles that lie within the run's span: " with 34, 38 and 42".
void put_singles_within(Sink& out, const ChannelRuns& runs, const ChannelRun& run) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < runs.single_count; ++i) {
        count += within(run, runs.singles[i]) ? 1U : 0U;
    }
    std::size_t written = 0;
    for (std::size_t i = 0; i < runs.single_count; ++i) {
        if (within(run, runs.singles[i])) {
            ++written;
            const char* joint = written == 1 ? " with " : written == count ? " and " : ", ";
            put(out, "%s%d", joint, runs.singles[i]);
        }
    }
}

bool outside_every_run(const ChannelRuns& runs, std::int32_t number) {
    for (std::size_t r = 0; r < runs.run_count; ++r) {
        if (within(runs.runs[r], number)) {
            return false;
        }
    }
    return true;
}

// Whether runs i and i + 1 are said together: "52 to 64 and 100 to 144 in
// steps of 4".
bool joins_next(const ChannelRuns& runs, std::size_t i) {
    return i + 1 < runs.run_count && runs.runs[i].step == runs.runs[i + 1].step &&
           !has_singles_within(runs, runs.runs[i]) && !has_singles_within(runs, runs.runs[i + 1]);
}

}  // namespace

namespace {

// Runs first to last, said together: "10 to 20, 30 to 40 and 50 to 60 in
// steps of 2", with any singles within the last one's span.
void put_group(Sink& out, const ChannelRuns& runs, std::size_t first, std::size_t last) {
    for (std::size_t k = first; k <= last; ++k) {
        const char* joint = k == first ? "" : k == last ? " and " : ", ";
        put(out, "%s%d to %d", joint, runs.runs[k].first, runs.runs[k].last);
    }
    if (runs.runs[last].step != 1) {
        put(out, " in steps of %d", runs.runs[last].step);
    }
    put_singles_within(out, runs, runs.runs[last]);
}

}  // namespace

void put_runs(Sink& out, const ChannelRuns& runs) {
    // Clauses in ascending order, "; " between them: a group of runs of one
    // step, or a single number outside every run.
    std::size_t single = 0;
    bool first_clause = true;
    const auto put_singles_before = [&](std::int32_t limit) {
        for (; single < runs.single_count && runs.singles[single] < limit; ++single) {
            if (outside_every_run(runs, runs.singles[single])) {
                put(out, "%s%d", first_clause ? "" : "; ", runs.singles[single]);
                first_clause = false;
            }
        }
    };
    for (std::size_t i = 0; i < runs.run_count;) {
        put_singles_before(runs.runs[i].first);
        put(out, "%s", first_clause ? "" : "; ");
        first_clause = false;
        std::size_t last = i;
        while (joins_next(runs, last)) {
            ++last;
        }
        put_group(out, runs, i, last);
        i = last + 1;
    }
    put_singles_before(INT32_MAX);  // no plan has channel INT32_MAX
}

namespace {

bool is_whole(double value) {
    constexpr double LARGEST_WHOLE = 9.0e15;  // every double beyond is whole anyway
    return !(value < LARGEST_WHOLE) || static_cast<double>(static_cast<long long>(value)) == value;
}

// A length in mm in the larger unit that keeps it whole: "1 mm", "10 m".
void put_length_words(Sink& out, double mm) {
    constexpr double MM_PER_M = 1000.0;
    if (mm >= MM_PER_M && is_whole(mm / MM_PER_M)) {
        put(out, "%g m", mm / MM_PER_M);
    } else {
        put(out, "%g mm", mm);
    }
}

// A frequency in MHz in the largest unit that keeps it whole: "1 MHz",
// "5 GHz", "1 THz".
void put_frequency_words(Sink& out, double mhz) {
    constexpr std::array<const char*, 3> UNITS{"MHz", "GHz", "THz"};
    std::size_t unit = 0;
    while (unit + 1 < UNITS.size() && mhz >= 1000.0 && is_whole(mhz / 1000.0)) {
        mhz /= 1000.0;
        ++unit;
    }
    put(out, "%g %s", mhz, UNITS[unit]);
}

}  // namespace

Marker put_up_to_marker(Sink& out, const char* text) {
    const char* open = find_byte(text, '{');
    const char* close = open != nullptr ? find_byte(open, '}') : nullptr;
    if (close == nullptr) {
        put(out, "%s", text);
        return {nullptr, 0, nullptr};
    }
    put(out, "%.*s", static_cast<int>(open - text), text);
    return {open + 1, static_cast<std::size_t>(close - open - 1), close + 1};
}

// Compared by hand: strncmp would be one more C library function for the
// loader to find at every start.
bool is_marker(const Marker& marker, const char* name) {
    std::size_t at = 0;
    while (at < marker.length && name[at] != '\0' && name[at] == marker.name[at]) {
        ++at;
    }
    return at == marker.length && name[at] == '\0';
}

namespace {

// How a limit is written in the words: as a length or a frequency with its
// unit, in whole MHz, or as a plain number.
enum class LimitWords { length, frequency, whole_mhz, number };

// The marker's letters are held in the row, not pointed to: a pointer would
// be one more relocation for the loader at every start.
struct LimitMarker {
    char name[24];  // NOLINT(*-avoid-c-arrays): a string literal initialises it
    double value;
    LimitWords words;
};

// Every limit the words name, by its marker.
constexpr std::array<LimitMarker, 19> LIMIT_MARKERS{{
    {"min_diameter", MIN_DIAMETER_MM, LimitWords::length},
    {"max_diameter", MAX_DIAMETER_MM, LimitWords::length},
    {"min_frequency", MIN_FREQUENCY_MHZ, LimitWords::frequency},
    {"max_frequency", MAX_FREQUENCY_MHZ, LimitWords::frequency},
    {"max_frequency_mhz", MAX_FREQUENCY_MHZ, LimitWords::whole_mhz},
    {"min_f_over_d", MIN_F_OVER_D, LimitWords::number},
    {"max_f_over_d", MAX_F_OVER_D, LimitWords::number},
    {"max_dish", MAX_DISH_MM, LimitWords::length},
    {"f_over_d_shown", F_OVER_D_SHOWN, LimitWords::number},
    {"min_dish_over_can", MIN_DISH_OVER_CAN, LimitWords::number},
    {"min_can_length", MIN_CAN_LENGTH_MM, LimitWords::length},
    {"max_can_length", MAX_CAN_LENGTH_MM, LimitWords::length},
    {"default_probe_diameter", DEFAULT_PROBE_DIAMETER_MM, LimitWords::number},
    {"max_probe_diameter", MAX_PROBE_DIAMETER_MM, LimitWords::number},
    {"max_hole", MAX_HOLE_MM, LimitWords::number},
    {"max_back_inset", MAX_BACK_INSET_MM, LimitWords::number},
    {"run_work", RUN_WORK_MI, LimitWords::number},
    {"flare_half_angle", DEFAULT_FLARE_HALF_ANGLE_DEG, LimitWords::number},
    {"min_sweep_points", static_cast<double>(MIN_SWEEP_POINTS), LimitWords::number},
}};
// A size larger than the rows would leave an empty row at the end.
static_assert(LIMIT_MARKERS.back().name[0] != '\0', "every limit row has a marker");

}  // namespace

bool put_limit(Sink& out, const Marker& marker) {
    for (const LimitMarker& limit : LIMIT_MARKERS) {
        if (!is_marker(marker, &limit.name[0])) {
            continue;
        }
        switch (limit.words) {
            case LimitWords::length:
                put_length_words(out, limit.value);
                break;
            case LimitWords::frequency:
                put_frequency_words(out, limit.value);
                break;
            case LimitWords::whole_mhz:
                put(out, "%.0f", limit.value);
                break;
            case LimitWords::number:
                put(out, "%g", limit.value);
                break;
        }
        return true;
    }
    return false;
}

void put_unknown_marker(Sink& out, const Marker& marker) {
    put(out, "{%.*s}", static_cast<int>(marker.length), marker.name);
}

void put_with_limits(Sink& out, const char* text) {
    while (text != nullptr) {
        const Marker marker = put_up_to_marker(out, text);
        if (marker.name == nullptr) {
            return;
        }
        if (!put_limit(out, marker)) {
            put_unknown_marker(out, marker);
        }
        text = marker.after;
    }
}

void put_plan_miss(Sink& out, const ChannelPlan& plan, const char* line_break) {
    const int count = static_cast<int>(plan.channels.count);
    switch (plan.miss) {
        case PlanMiss::none:
            return;
        case PlanMiss::beyond_limit:
            put(out,
                "No one probe for the %d channels: at channel %d the can needs more%sunknowns "
                "along its profile than the moment method's %d.",
                count, plan.miss_channel, line_break, MAX_UNKNOWNS);
            return;
        case PlanMiss::over_budget:
            put(out,
                "No one probe for the %d channels: solving the can at each of them needs%smore "
                "work than the run has left of its %.0f million instructions;%s",
                count, line_break, RUN_WORK_MI, line_break);
            if (plan.channels_that_fit > 0) {
                put(out, "%d of them at most.", plan.channels_that_fit);
            } else {
                put(out, "none of them fits.");
            }
            return;
        case PlanMiss::no_match:
            put(out,
                "No one probe for the %d channels: the search found no probe that the%smoment "
                "method solves at every one of them.",
                count, line_break);
            return;
    }
}

void put_plan(Sink& out, Band band) {
    put_runs(out, runs_of(plan_channels(band), Covering::every_channel));
}

const char* solved_probe_name(const Design& design) {
    const bool given = design.recommended && design.recommended->reason == ProbeReason::given;
    return given ? "probe as placed" : "quarter-guide probe";
}

}  // namespace cwcalc
