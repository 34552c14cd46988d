// The classic report's figures: the can's figures once at the channel, then
// the probe position alone on each listed channel.
#include "design/classic.h"

#include "numeric/maths.h"

namespace cwcalc {

ClassicFigures classic_figures(double diameter_mm, const Channel& channel) {
    ClassicFigures c;  // NOLINT(cppcoreguidelines-pro-type-member-init): the positions
                       // past position_count are never read
    c.can = can_figures(diameter_mm, channel.mhz);
    c.channel = channel;
    c.position_count = 0;
    for (const ChannelEntry& entry : classic_report_channels(channel.band)) {
        if (c.position_count == MAX_CLASSIC_POSITIONS) {
            break;  // no classic list is that long
        }
        c.positions[c.position_count++] = {entry.channel,
                                           probe_to_back_mm(entry.mhz, c.can.te11_cutoff_mhz)};
    }
    c.spread_mm = NOT_A_NUMBER;
    if (channel.band == Band::ghz_2_4) {
        c.spread_mm =
            probe_spread_mm(channel_2g4_mhz(1), channel_2g4_mhz(11), c.can.te11_cutoff_mhz);
    }
    return c;
}

}  // namespace cwcalc
