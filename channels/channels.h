// The wireless-LAN channel plan: channel number to centre frequency in MHz.
#pragma once

#include <array>
#include <cstdint>

namespace cwcalc {

// One row of the 5 GHz list.
struct ChannelEntry {
    std::int32_t channel;
    double mhz;
};

// 2.4 GHz centre frequencies in MHz, indexed by channel 0 to 14. Slot 0 is
// unused (0.0); channels 1 to 13 are 2412 + 5 × (channel − 1) MHz, and
// channel 14 stands apart at 2484 MHz.
inline constexpr std::array<double, 15> bg_channel_mhz{
    0.0,    2412.0, 2417.0, 2422.0, 2427.0, 2432.0, 2437.0, 2442.0,
    2447.0, 2452.0, 2457.0, 2462.0, 2467.0, 2472.0, 2484.0,
};

// The listed 5 GHz channels in ascending order, ended by a row whose
// channel is 0; walks stop at that row, not at a count.
inline constexpr std::array<ChannelEntry, 17> a_channels{{
    {34, 5170.0},
    {36, 5180.0},
    {38, 5190.0},
    {40, 5200.0},
    {42, 5210.0},
    {44, 5220.0},
    {46, 5230.0},
    {48, 5240.0},
    {52, 5260.0},
    {56, 5280.0},
    {60, 5300.0},
    {64, 5320.0},
    {149, 5745.0},
    {153, 5765.0},
    {157, 5785.0},
    {161, 5805.0},
    {0, 0.0},
}};

// Centre frequency in MHz of the channel; 0.0 when the plan does not know it.
double lookup_channel_mhz(std::int32_t channel);

}  // namespace cwcalc
