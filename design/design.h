// A design: one can at one frequency, with the probe position across the
// channels a report lists. This is where the channel plan meets the
// waveguide figures; every output only formats a Design.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "channels/channels.h"
#include "radiation/radiation.h"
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

// A food can's wall, in mm: what is assumed where the wall was not given.
inline constexpr double ASSUMED_WALL_MM = 0.25;

// How the builder measured the can.
enum class Measured { inner, outer, circumference };

// The can as the builder measured it: its inner diameter (given, or worked
// out from the outside), its wall, and how far the diameter may be off.
struct Can {
    Measured measured = Measured::inner;
    double measured_mm = 0.0;  // the outer diameter or circumference given
    double inner_mm = 0.0;
    double wall_mm = ASSUMED_WALL_MM;
    bool wall_assumed = true;   // no wall was given
    double tolerance_mm = 0.0;  // 0: none given
};

// The inner diameter in mm of a can whose outer diameter is outer_mm:
// outer_mm − 2 × wall_mm.
double inner_from_outer_mm(double outer_mm, double wall_mm);

// The outer diameter in mm of a can measured round with a tape:
// circumference_mm / pi.
double outer_from_circumference_mm(double circumference_mm);

// Which verdicts a diameter can have, from the narrowest up.
enum class Verdict { too_narrow, near_cutoff, single, multimode };

// The verdict on a can of figures f: too narrow, near cutoff, single mode
// (clear of cutoff) or multimode.
Verdict verdict_of(const CanFigures& f);

// What a diameter that may be off by the tolerance gives.
struct ToleranceRange {
    double low_mm;   // inner diameter − tolerance
    double high_mm;  // inner diameter + tolerance
    // Every verdict a diameter in [low_mm, high_mm] has, first to last.
    std::array<Verdict, 4> verdicts;
    std::size_t verdict_count;
    // The probe to back at high_mm and at low_mm (it shrinks as the can
    // widens); NaN when part of the range is too narrow.
    double probe_to_back_low_mm;
    double probe_to_back_high_mm;
};

// A part of a band that one can serves: its channels and the recommended
// diameters for all of them.
struct BandPart {
    std::int32_t first_channel;
    std::int32_t last_channel;
    double recommended_min_mm;  // NEAR_CUTOFF_RATIO × TE11 cutoff diameter of its lowest channel
    double recommended_max_mm;  // TM01 cutoff diameter of its highest
};

inline constexpr std::size_t MAX_BAND_PARTS = 8;

// A mode of the can: its cutoff and whether the frequency is above it.
struct ModeCutoff {
    const char* name;
    double cutoff_mhz;  // TE11 and TM01 as the report computes them, the others p c / (pi D)
    bool propagates;    // frequency > cutoff
};

// The dish the can is to feed: its diameter and f/D (0.2 to 3).
struct DishShape {
    double diameter_mm;
    double f_over_d;
};

// The can on the dish, and what would do better.
struct DishDesign {
    Dish dish;
    double best_f_over_d;             // for this can, in [0.25, 1.0]
    double best_f_over_d_efficiency;  // its aperture efficiency
    double best_can_diameter_mm;      // in the recommended range, for this dish and f/D
    double best_can_efficiency;
};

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
    // The recommended diameters for the whole band (NaN when no can serves
    // every channel, and for a bare frequency), and the parts of the band,
    // lowest channels first, that one can each serves.
    double band_recommended_min_mm = 0.0;
    double band_recommended_max_mm = 0.0;
    std::array<BandPart, MAX_BAND_PARTS> band_parts{};
    std::size_t band_part_count = 0;
    // The can as measured, its outer diameter (inner + 2 × wall), and the
    // tolerance's range when one was given.
    Can measured;
    double outer_diameter_mm = 0.0;
    std::optional<ToleranceRange> tolerance;
    // The ten lowest modes, in order of cutoff.
    std::array<ModeCutoff, MODES.size()> modes{};
    // What the open end radiates: none for a can too narrow (or one too
    // wide for the model, k a above MAX_KA).
    std::optional<Radiation> radiation;
    Aperture aperture{};
    // The dish, when one was given and the can radiates.
    std::optional<DishDesign> dish;
};

// The beam in both planes, each degree from 0 to 180 off the axis, in dB
// below its value on the axis (at most 0; -inf in a null).
struct BeamSamples {
    std::array<double, 181> e_db;
    std::array<double, 181> h_db;
};

// The beam of a design whose radiation is known.
BeamSamples beam_samples(const Design& design);

// The classic report's design: the channels classic_report_channels lists,
// and the channel 1 to 11 spread at 2.4 GHz.
Design classic_design(double diameter_mm, const Channel& channel);

// The design for a channel of a current plan: every channel of its band,
// the band's single-mode and recommended diameters and its parts, the
// modes, what the can radiates and, with a dish, how it feeds it.
Design plan_design(const Can& can, const Channel& channel, const DishShape* dish = nullptr);

// The design for any frequency in MHz: no channel, no band positions.
Design frequency_design(const Can& can, double frequency_mhz, const DishShape* dish = nullptr);

// The same for a can given by its inner diameter alone (the wall assumed,
// no tolerance).
Design plan_design(double inner_mm, const Channel& channel);
Design frequency_design(double inner_mm, double frequency_mhz);

}  // namespace cwcalc
