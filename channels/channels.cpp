#include "channels.h"

#include <cstddef>

namespace cwcalc {

double lookup_channel_mhz(std::int32_t channel) {
    if (channel > 0 && channel < 15) {
        return bg_channel_mhz[static_cast<std::size_t>(channel)];
    }
    // The terminator is tested before the comparison, so channel 0 never
    // matches it.
    for (const ChannelEntry& entry : a_channels) {
        if (entry.channel == 0) {
            break;
        }
        if (entry.channel == channel) {
            return entry.mhz;
        }
    }
    return 0.0;
}

}  // namespace cwcalc
