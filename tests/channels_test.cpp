// The channel plans: each channel's centre frequency and band, the lookups
// by number and by band name, and a list of channels said as runs.
#include "channels/channels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using cwcalc::Band;
using cwcalc::lookup_channel;

// --- The classic plan ----------------------------------------------------------

TEST(ClassicPlan, TwoPointFourGigahertzChannelsAreFiveMegahertzApartBut14) {
    for (std::int32_t channel = 1; channel <= 14; ++channel) {
        const std::optional<cwcalc::Channel> found = lookup_channel(channel);
        ASSERT_TRUE(found) << channel;
        EXPECT_EQ(found->mhz, channel == 14 ? 2484.0 : 2412.0 + 5.0 * (channel - 1)) << channel;
        EXPECT_EQ(found->band, Band::ghz_2_4);
        EXPECT_EQ(found->number, channel);
    }
}

struct Listed {
    std::int32_t channel;
    double mhz;
};

// The classic 5 GHz list in its order.
constexpr Listed FIVE_GHZ[] = {
    {34, 5170.0},  {36, 5180.0},  {38, 5190.0},  {40, 5200.0},  {42, 5210.0}, {44, 5220.0},
    {46, 5230.0},  {48, 5240.0},  {52, 5260.0},  {56, 5280.0},  {60, 5300.0}, {64, 5320.0},
    {149, 5745.0}, {153, 5765.0}, {157, 5785.0}, {161, 5805.0},
};

TEST(ClassicPlan, FiveGigahertzChannelsAreFoundAndListedInOrder) {
    std::vector<std::int32_t> listed;
    for (const cwcalc::ChannelEntry& entry : cwcalc::classic_report_channels(Band::ghz_5)) {
        listed.push_back(entry.channel);
    }
    std::vector<std::int32_t> expected;
    for (const Listed& c : FIVE_GHZ) {
        expected.push_back(c.channel);
        const std::optional<cwcalc::Channel> found = lookup_channel(c.channel);
        ASSERT_TRUE(found) << c.channel;
        EXPECT_EQ(found->mhz, c.mhz) << c.channel;
        EXPECT_EQ(found->band, Band::ghz_5);
    }
    EXPECT_EQ(listed, expected);
}

TEST(ClassicPlan, ReportListsChannels1And11And14At2400) {
    std::vector<std::int32_t> listed;
    for (const cwcalc::ChannelEntry& entry : cwcalc::classic_report_channels(Band::ghz_2_4)) {
        listed.push_back(entry.channel);
        EXPECT_EQ(entry.mhz, entry.channel == 14 ? 2484.0 : 2407.0 + 5.0 * entry.channel);
    }
    EXPECT_EQ(listed, (std::vector<std::int32_t>{1, 11, 14}));
}

TEST(ClassicPlan, UnknownChannelsAreNotFound) {
    // 0 must not match the terminator; the others lie outside, between or
    // beside the listed channels (100 and 165 are in today's plan, not here).
    const std::int32_t unknown[] = {0,  -1,  -6,  15,  33,  35,  50,        63,
                                    65, 100, 148, 160, 162, 165, INT32_MIN, INT32_MAX};
    for (const std::int32_t channel : unknown) {
        EXPECT_FALSE(lookup_channel(channel)) << channel;
    }
}

// --- The current plans -----------------------------------------------------------

// Every channel of the plan, ascending, at its formula's frequency.
std::vector<Listed> by_formula(Band band) {
    std::vector<Listed> plan;
    switch (band) {
        case Band::ghz_2_4:
            for (std::int32_t n = 1; n <= 13; ++n) plan.push_back({n, 2407.0 + 5.0 * n});
            plan.push_back({14, 2484.0});
            break;
        case Band::ghz_5:
            for (std::int32_t n = 32; n <= 177; ++n) {
                const bool listed = (n <= 64 && n % 4 == 0) || (n >= 34 && n <= 46 && n % 4 == 2) ||
                                    (n >= 100 && n <= 144 && n % 4 == 0) ||
                                    (n >= 149 && n % 4 == 1);
                if (listed) plan.push_back({n, 5000.0 + 5.0 * n});
            }
            break;
        case Band::ghz_6:
            plan.push_back({1, 5955.0});
            plan.push_back({2, 5935.0});
            for (std::int32_t n = 5; n <= 233; n += 4) plan.push_back({n, 5950.0 + 5.0 * n});
            break;
    }
    return plan;
}

TEST(CurrentPlans, FollowTheirFormulasWithTheExceptions) {
    for (const Band band : {Band::ghz_2_4, Band::ghz_5, Band::ghz_6}) {
        const std::vector<Listed> expected = by_formula(band);
        std::vector<Listed> actual;
        for (const cwcalc::ChannelEntry& entry : cwcalc::plan_channels(band)) {
            actual.push_back({entry.channel, entry.mhz});
        }
        ASSERT_EQ(actual.size(), expected.size()) << cwcalc::band_name(band);
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].channel, expected[i].channel) << cwcalc::band_name(band);
            EXPECT_EQ(actual[i].mhz, expected[i].mhz) << actual[i].channel;
        }
    }
    EXPECT_EQ(by_formula(Band::ghz_5).size(), 33U);
    EXPECT_EQ(by_formula(Band::ghz_6).size(), 60U);
}

TEST(CurrentPlans, FindChannelKnowsOnlyItsBandsChannels) {
    struct Case {
        Band band;
        std::int32_t channel;
        double mhz;  // 0 when not in the plan
    };
    const Case cases[] = {
        {Band::ghz_2_4, 14, 2484.0}, {Band::ghz_2_4, 15, 0.0},   {Band::ghz_2_4, 0, 0.0},
        {Band::ghz_5, 32, 5160.0},   {Band::ghz_5, 100, 5500.0}, {Band::ghz_5, 177, 5885.0},
        {Band::ghz_5, 37, 0.0},      {Band::ghz_5, 165, 5825.0}, {Band::ghz_5, 181, 0.0},
        {Band::ghz_5, 6, 0.0},       {Band::ghz_6, 2, 5935.0},   {Band::ghz_6, 1, 5955.0},
        {Band::ghz_6, 233, 7115.0},  {Band::ghz_6, 3, 0.0},      {Band::ghz_6, 237, 0.0},
    };
    for (const Case& c : cases) {
        const std::optional<cwcalc::Channel> found = cwcalc::find_channel(c.band, c.channel);
        EXPECT_EQ(found ? found->mhz : 0.0, c.mhz)
            << cwcalc::band_name(c.band) << " channel " << c.channel;
        if (found) {
            EXPECT_EQ(found->band, c.band);
        }
    }
}

}  // namespace

namespace {

// --- Plans as runs, for words ---------------------------------------------------

std::string runs_text(const cwcalc::ChannelRuns& r) {
    std::string text;
    for (std::size_t i = 0; i < r.run_count; ++i) {
        text += std::to_string(r.runs[i].first) + "-" + std::to_string(r.runs[i].last) + "/" +
                std::to_string(r.runs[i].step) + " ";
    }
    text += "singles";
    for (std::size_t i = 0; i < r.single_count; ++i) {
        text += " " + std::to_string(r.singles[i]);
    }
    return text;
}

TEST(ChannelRuns, EachPlanAsArithmeticRuns) {
    using cwcalc::Covering;
    struct Case {
        cwcalc::ChannelList channels;
        double start_mhz;  // of the rule start + 5 MHz × channel
        Covering covering;
        std::string runs;  // worked out from the plans' definitions by hand
    };
    const Case cases[] = {
        {cwcalc::plan_channels(Band::ghz_2_4), 2407.0, Covering::every_channel, "1-14/1 singles"},
        {cwcalc::plan_channels(Band::ghz_2_4), 2407.0, Covering::by_rule, "1-13/1 singles"},
        {cwcalc::plan_channels(Band::ghz_2_4), 2407.0, Covering::exceptions, "singles 14"},
        // 32 to 48 in steps of 2 and 32 to 64 in steps of 4 are nine long
        // each: the smaller step is found first.
        {cwcalc::plan_channels(Band::ghz_5), 5000.0, Covering::every_channel,
         "32-48/2 52-64/4 100-144/4 149-177/4 singles"},
        {cwcalc::plan_channels(Band::ghz_6), 5950.0, Covering::every_channel, "1-233/4 singles 2"},
        {cwcalc::plan_channels(Band::ghz_6), 5950.0, Covering::exceptions, "singles 2"},
        {cwcalc::classic_plan_channels(Band::ghz_5), 0.0, Covering::every_channel,
         "34-48/2 52-64/4 149-161/4 singles"},
    };
    for (const Case& c : cases) {
        const cwcalc::BandPlan rule{Band::ghz_2_4, "", {}, c.start_mhz, 5.0, 0};
        EXPECT_EQ(runs_text(cwcalc::runs_of(c.channels, c.covering, &rule)), c.runs);
    }
}

// Runs of made-up sets: the longest run is taken first, then a shorter one
// that ends just short of it (1, 5, 9 ends at 9; the next in its step, 13,
// is inside 11 to 15), and a run of exactly three.
TEST(ChannelRuns, AShortRunBesideALongOneIsStillARun) {
    using cwcalc::ChannelEntry;
    struct Case {
        std::vector<std::int32_t> numbers;
        std::string runs;  // worked out by hand
    };
    const Case cases[] = {
        {{1, 5, 9, 11, 12, 13, 14, 15}, "1-9/4 11-15/1 singles"},
        {{2, 4, 6}, "2-6/2 singles"},
        {{2, 4, 7}, "singles 2 4 7"},
        // 20 to 26 in steps of 2 is the longest; 1 to 3 then stays clear of it.
        {{1, 2, 3, 20, 22, 24, 26}, "1-3/1 20-26/2 singles"},
    };
    for (const Case& c : cases) {
        std::vector<ChannelEntry> entries;
        for (const std::int32_t number : c.numbers) {
            entries.push_back({number, 0.0});
        }
        const cwcalc::ChannelList list{entries.data(), entries.size()};
        EXPECT_EQ(runs_text(cwcalc::runs_of(list, cwcalc::Covering::every_channel)), c.runs)
            << c.runs;
    }
}

TEST(Bands, NamedAsUsersWriteThem) {
    EXPECT_EQ(cwcalc::band_named("2.4"), Band::ghz_2_4);
    EXPECT_EQ(cwcalc::band_named("5"), Band::ghz_5);
    EXPECT_EQ(cwcalc::band_named("6"), Band::ghz_6);
    EXPECT_FALSE(cwcalc::band_named("7"));
    EXPECT_FALSE(cwcalc::band_named(""));
    // Without a band, 1 to 14 are 2.4 GHz and the rest 5 GHz (6 GHz has 1).
    EXPECT_EQ(cwcalc::find_channel_any_band(1)->band, Band::ghz_2_4);
    EXPECT_EQ(cwcalc::find_channel_any_band(36)->band, Band::ghz_5);
    EXPECT_FALSE(cwcalc::find_channel_any_band(233));
}

}  // namespace
