#include "channels/channels.h"

#include <algorithm>
#include <cstddef>

namespace cwcalc {
namespace {

// The rows of a_channels before its terminator.
constexpr std::size_t listed_count() {
    std::size_t count = 0;
    while (a_channels[count].channel != 0) {
        ++count;
    }
    return count;
}

// The 2.4 GHz channels the classic report lists.
constexpr std::array<ChannelEntry, 3> classic_2g4_listed{{
    {1, bg_channel_mhz[1]},
    {11, bg_channel_mhz[11]},
    {14, bg_channel_mhz[14]},
}};

}  // namespace

std::optional<Channel> lookup_channel(std::int32_t channel) {
    if (channel > 0 && channel < 15) {
        return Channel{Band::ghz_2_4, channel, bg_channel_mhz[static_cast<std::size_t>(channel)]};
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
    return {nullptr, 0};
}

ChannelList plan_channels(Band band) {
    switch (band) {
        case Band::ghz_2_4:
            return {plan_2g4.data(), plan_2g4.size()};
        case Band::ghz_5:
            return {plan_5g.data(), plan_5g.size()};
        case Band::ghz_6:
            return {plan_6g.data(), plan_6g.size()};
    }
    return {nullptr, 0};
}

std::optional<Channel> find_channel(Band band, std::int32_t channel) {
    const ChannelList plan = plan_channels(band);
    const ChannelEntry* found =
        std::find_if(begin(plan), end(plan),
                     [channel](const ChannelEntry& entry) { return entry.channel == channel; });
    if (found == end(plan)) {
        return std::nullopt;
    }
    return Channel{band, channel, found->mhz};
}

const char* band_name(Band band) {
    switch (band) {
        case Band::ghz_2_4:
            return "2.4";
        case Band::ghz_5:
            return "5";
        case Band::ghz_6:
            return "6";
    }
    return "?";
}

const char* plan_in_words(Band band) {
    switch (band) {
        case Band::ghz_2_4:
            return "1 to 14";
        case Band::ghz_5:
            return "32 to 64 in steps of 4 with 34, 38, 42 and 46; 100 to 144 and 149 to 177 in "
                   "steps of 4";
        case Band::ghz_6:
            return "1 to 233 in steps of 4, and 2";
    }
    return "?";
}

}  // namespace cwcalc
