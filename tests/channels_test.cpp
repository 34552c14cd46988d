#include "channels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using cwcalc::lookup_channel_mhz;

TEST(ChannelPlan, TwoPointFourGigahertzChannelsAreFiveMegahertzApartBut14) {
    for (std::int32_t channel = 1; channel <= 13; ++channel) {
        EXPECT_EQ(lookup_channel_mhz(channel), 2412.0 + 5.0 * (channel - 1)) << channel;
    }
    EXPECT_EQ(lookup_channel_mhz(14), 2484.0);
}

struct Listed {
    std::int32_t channel;
    double mhz;
};

// The 5 GHz list in its order.
constexpr Listed FIVE_GHZ[] = {
    {34, 5170.0},  {36, 5180.0},  {38, 5190.0},  {40, 5200.0},  {42, 5210.0}, {44, 5220.0},
    {46, 5230.0},  {48, 5240.0},  {52, 5260.0},  {56, 5280.0},  {60, 5300.0}, {64, 5320.0},
    {149, 5745.0}, {153, 5765.0}, {157, 5785.0}, {161, 5805.0},
};

TEST(ChannelPlan, FiveGigahertzChannelsAreFound) {
    for (const Listed& listed : FIVE_GHZ) {
        EXPECT_EQ(lookup_channel_mhz(listed.channel), listed.mhz) << listed.channel;
    }
}

TEST(ChannelPlan, WalkToTheTerminatorYieldsTheSixteenChannelsInOrder) {
    std::vector<std::int32_t> walked;
    for (const cwcalc::ChannelEntry* entry = cwcalc::a_channels.data(); entry->channel != 0;
         ++entry) {
        walked.push_back(entry->channel);
        EXPECT_EQ(entry->mhz, lookup_channel_mhz(entry->channel));
    }
    std::vector<std::int32_t> expected;
    for (const Listed& listed : FIVE_GHZ) {
        expected.push_back(listed.channel);
    }
    EXPECT_EQ(walked, expected);
}

TEST(ChannelPlan, UnknownChannelsGiveZero) {
    // 0 must not match the terminator; the others lie outside, between or
    // beside the listed channels.
    const std::int32_t unknown[] = {0,  -1,  -6,  15,  33,  35,  50,        63,
                                    65, 100, 148, 160, 162, 165, INT32_MIN, INT32_MAX};
    for (const std::int32_t channel : unknown) {
        EXPECT_EQ(lookup_channel_mhz(channel), 0.0) << channel;
    }
}

}  // namespace
