#include "design/design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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
