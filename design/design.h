// A design: one can at one frequency, with the probe position across the
// channels a report lists. This is where the channel plan meets the
// waveguide figures; every output only formats a Design.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "channels/channels.h"
#include "waveguide/waveguide.h"

namespace cwcalc {

// The probe position for one listed channel.
struct BandPosition {
    std::int32_t channel;
    double frequency_mhz;
    double probe_to_back_mm;  // probe_to_back_mm(frequency_mhz, te11 cutoff); NaN below cutoff
};

// Room for the longest plan (6 GHz, 60 channels).
inline constexpr std::size_t MAX_BAND_POSITIONS = 60;

struct Design {
    CanFigures can{};
    std::optional<Channel> channel;  // empty when designing for a bare frequency
    std::array<BandPosition, MAX_BAND_POSITIONS> positions{};
    std::size_t position_count = 0;
    // Probe position at classic channel 1 minus channel 11 in mm (guide
    // wavelengths subtracted in inches); NaN unless a classic 2.4 GHz design.
    double classic_spread_mm = 0.0;
    // Diameters in mm that are single mode on every channel of the band's
    // plan: the TE11 cutoff diameter of its lowest frequency to the TM01
    // cutoff diameter of its highest; NaN for a bare frequency.
    double band_single_mode_min_mm = 0.0;
    double band_single_mode_max_mm = 0.0;
};

// The classic report's design: the channels classic_report_channels lists,
// and the channel 1 to 11 spread at 2.4 GHz.
Design classic_design(double diameter_mm, const Channel& channel);

// The design for a channel of a current plan: every channel of its band.
Design plan_design(double diameter_mm, const Channel& channel);

// The design for any frequency in MHz: no channel, no band positions.
Design frequency_design(double diameter_mm, double frequency_mhz);

}  // namespace cwcalc
