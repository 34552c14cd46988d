#include "design/design.h"

#include <limits>

namespace cwcalc {
namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

Design bare_design(double diameter_mm, double frequency_mhz) {
    Design d{};
    d.can = can_figures(diameter_mm, frequency_mhz);
    d.classic_spread_mm = NOT_A_NUMBER;
    d.band_single_mode_min_mm = NOT_A_NUMBER;
    d.band_single_mode_max_mm = NOT_A_NUMBER;
    return d;
}

void list_positions(Design& d, ChannelList channels) {
    for (const ChannelEntry& entry : channels) {
        if (d.position_count == MAX_BAND_POSITIONS) {
            break;  // no plan is that long
        }
        d.positions[d.position_count++] = {entry.channel, entry.mhz,
                                           probe_to_back_mm(entry.mhz, d.can.te11_cutoff_mhz)};
    }
}

// Single mode on every channel: wide enough for the lowest frequency, narrow
// enough for the highest.
void band_window(Design& d, ChannelList plan) {
    double lowest_mhz = std::numeric_limits<double>::infinity();
    double highest_mhz = 0.0;
    for (const ChannelEntry& entry : plan) {
        lowest_mhz = entry.mhz < lowest_mhz ? entry.mhz : lowest_mhz;
        highest_mhz = entry.mhz > highest_mhz ? entry.mhz : highest_mhz;
    }
    d.band_single_mode_min_mm = te11_cutoff_diameter_mm(lowest_mhz);
    d.band_single_mode_max_mm = tm01_cutoff_diameter_mm(highest_mhz);
}

}  // namespace

Design classic_design(double diameter_mm, const Channel& channel) {
    Design d = bare_design(diameter_mm, channel.mhz);
    d.channel = channel;
    list_positions(d, classic_report_channels(channel.band));
    if (channel.band == Band::ghz_2_4) {
        d.classic_spread_mm =
            probe_spread_mm(bg_channel_mhz[1], bg_channel_mhz[11], d.can.te11_cutoff_mhz);
    }
    return d;
}

Design plan_design(double diameter_mm, const Channel& channel) {
    Design d = bare_design(diameter_mm, channel.mhz);
    d.channel = channel;
    list_positions(d, plan_channels(channel.band));
    band_window(d, plan_channels(channel.band));
    return d;
}

Design frequency_design(double diameter_mm, double frequency_mhz) {
    return bare_design(diameter_mm, frequency_mhz);
}

}  // namespace cwcalc
