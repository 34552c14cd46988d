#include "design/design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "exact_double.h"

namespace {

using cwcalc::Band;
using cwcalc_test::hex;

std::vector<std::int32_t> listed_channels(const cwcalc::Design& d) {
    std::vector<std::int32_t> channels;
    for (std::size_t i = 0; i < d.position_count; ++i) {
        channels.push_back(d.positions[i].channel);
    }
    return channels;
}

TEST(Design, ClassicDesignListsTheClassicChannels) {
    const cwcalc::Design d = cwcalc::classic_design(90.0, {Band::ghz_2_4, 6, 2437.0});
    EXPECT_EQ(listed_channels(d), (std::vector<std::int32_t>{1, 11, 14}));
    for (std::size_t i = 0; i < d.position_count; ++i) {
        const cwcalc::BandPosition& p = d.positions[i];
        EXPECT_EQ(hex(p.probe_to_back_mm),
                  hex(cwcalc::probe_to_back_mm(p.frequency_mhz, d.can.te11_cutoff_mhz)));
    }
    EXPECT_NEAR(d.classic_spread_mm, 2.946926, 5e-7);
    // Whatever channel was asked for, the listed ones are the same.
    const cwcalc::Design other = cwcalc::classic_design(90.0, {Band::ghz_2_4, 13, 2472.0});
    EXPECT_EQ(hex(other.positions[2].probe_to_back_mm), hex(d.positions[2].probe_to_back_mm));

    const cwcalc::Design five = cwcalc::classic_design(76.2, {Band::ghz_5, 36, 5180.0});
    EXPECT_EQ(five.position_count, 16U);
    EXPECT_EQ(five.positions[15].channel, 161);
    EXPECT_TRUE(std::isnan(five.classic_spread_mm));
}

TEST(Design, PlanDesignListsTheWholeBandAndItsSingleModeWindow) {
    struct Case {
        cwcalc::Channel channel;
        std::size_t count;
        double window_min_mm;  // TE11 cutoff diameter of the lowest channel
        double window_max_mm;  // TM01 cutoff diameter of the highest
    };
    const Case cases[] = {
        {{Band::ghz_2_4, 6, 2437.0}, 14, 72.8435, 92.3854},
        {{Band::ghz_5, 36, 5180.0}, 33, 34.0501, 38.9949},
        {{Band::ghz_6, 5, 5975.0}, 60, 29.6038, 32.2537},
    };
    for (const Case& c : cases) {
        const cwcalc::Design d = cwcalc::plan_design(35.0, c.channel);
        EXPECT_EQ(d.position_count, c.count);
        EXPECT_NEAR(d.band_single_mode_min_mm, c.window_min_mm, 1e-4);
        EXPECT_NEAR(d.band_single_mode_max_mm, c.window_max_mm, 1e-4);
        ASSERT_TRUE(d.channel);
        EXPECT_EQ(d.channel->number, c.channel.number);
    }
}

TEST(Design, FrequencyDesignHasNoChannelAndNoBand) {
    const cwcalc::Design d = cwcalc::frequency_design(90.0, 2450.0);
    EXPECT_FALSE(d.channel);
    EXPECT_EQ(d.position_count, 0U);
    EXPECT_TRUE(std::isnan(d.band_single_mode_min_mm));
    EXPECT_EQ(hex(d.can.probe_to_back_mm), hex(cwcalc::can_figures(90.0, 2450.0).probe_to_back_mm));
}

}  // namespace

namespace {

TEST(MeasuredCan, OuterAndCircumferenceToInner) {
    struct Case {
        double outer_mm;
        double wall_mm;
        double inner_mm;
    };
    const Case cases[] = {{90.5, 0.25, 90.0}, {76.2, 0.0, 76.2}, {100.0, 1.5, 97.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(cwcalc::inner_from_outer_mm(c.outer_mm, c.wall_mm), c.inner_mm);
    }
    // A tape round a 90.5 mm can reads 284.314 mm (pi × 90.5).
    EXPECT_NEAR(cwcalc::outer_from_circumference_mm(284.314), 90.5, 0.0001);
}

TEST(MeasuredCan, ToleranceRangesGiveEveryVerdictTheyCross) {
    using cwcalc::Verdict;
    struct Case {
        double inner_mm;
        double tolerance_mm;
        std::vector<Verdict> verdicts;
        bool probe_range;  // a probe range exists (no part too narrow)
    };
    // Channel 1 (2412 MHz): TE11 cutoff diameter 72.84 mm, clear of it from
    // 83.77 mm, TM01 from 95.14 mm.
    const Case cases[] = {
        {90.0, 0.5, {Verdict::single}, true},
        {73.0, 0.5, {Verdict::too_narrow, Verdict::near_cutoff}, false},
        {83.5, 0.5, {Verdict::near_cutoff, Verdict::single}, true},
        {95.0, 0.5, {Verdict::single, Verdict::multimode}, true},
        {80.0, 10.0, {Verdict::too_narrow, Verdict::near_cutoff, Verdict::single}, false},
        {70.0,
         30.0,
         {Verdict::too_narrow, Verdict::near_cutoff, Verdict::single, Verdict::multimode},
         false},
    };
    for (const Case& c : cases) {
        cwcalc::Can can;
        can.inner_mm = c.inner_mm;
        can.tolerance_mm = c.tolerance_mm;
        const cwcalc::Design d = cwcalc::plan_design(can, {Band::ghz_2_4, 1, 2412.0});
        ASSERT_TRUE(d.tolerance) << c.inner_mm;
        const std::vector<Verdict> verdicts(
            d.tolerance->verdicts.begin(),
            d.tolerance->verdicts.begin() + static_cast<long>(d.tolerance->verdict_count));
        EXPECT_EQ(verdicts, c.verdicts) << c.inner_mm;
        EXPECT_EQ(!std::isnan(d.tolerance->probe_to_back_low_mm), c.probe_range) << c.inner_mm;
    }
    // The probe range of 90 ± 0.5 mm on channel 1: 52.45 to 53.39 mm (the
    // probe position at 90.5 and at 89.5 mm).
    cwcalc::Can can;
    can.inner_mm = 90.0;
    can.tolerance_mm = 0.5;
    const cwcalc::Design d = cwcalc::plan_design(can, {Band::ghz_2_4, 1, 2412.0});
    EXPECT_EQ(hex(d.tolerance->probe_to_back_low_mm),
              hex(cwcalc::can_figures(90.5, 2412.0).probe_to_back_mm));
    EXPECT_EQ(hex(d.tolerance->probe_to_back_high_mm),
              hex(cwcalc::can_figures(89.5, 2412.0).probe_to_back_mm));
    EXPECT_FALSE(cwcalc::plan_design(90.0, {Band::ghz_2_4, 1, 2412.0}).tolerance);
}

TEST(BandParts, TheWholeBandOrThePartsOneCanServes) {
    struct Case {
        cwcalc::Channel channel;
        std::vector<std::pair<std::int32_t, std::int32_t>> parts;
    };
    // 5 GHz: a can of 1.15 × 6917.26 / 5160 × 25.4 = 39.16 mm is below the
    // TM01 cutoff up to 9034.85 × 25.4 / 39.16 = 5860 MHz (channel 169).
    const Case cases[] = {
        {{Band::ghz_2_4, 6, 2437.0}, {{1, 14}}},
        {{Band::ghz_5, 36, 5180.0}, {{32, 169}, {173, 177}}},
        {{Band::ghz_6, 5, 5975.0}, {{1, 157}, {161, 233}}},
    };
    for (const Case& c : cases) {
        const cwcalc::Design d = cwcalc::plan_design(35.0, c.channel);
        std::vector<std::pair<std::int32_t, std::int32_t>> parts;
        for (std::size_t i = 0; i < d.band_part_count; ++i) {
            parts.emplace_back(d.band_parts[i].first_channel, d.band_parts[i].last_channel);
        }
        EXPECT_EQ(parts, c.parts) << c.channel.number;
        EXPECT_EQ(std::isnan(d.band_recommended_min_mm), c.parts.size() > 1);
    }
}

}  // namespace
