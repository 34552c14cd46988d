// The options form's text: the classic lines, then a builder's block that
// answers in words whether the can suits the frequency, and the probe
// position on every channel of the band.
#include <cmath>
#include <cstdio>

#include "report/report.h"
#include "report/words.h"

namespace cwcalc {
namespace {

// Above this diameter sensitivity (1 % of diameter moves the probe by more
// than 3 %, f below about 1.15 × the TE11 cutoff) the can is near cutoff.
constexpr double NEAR_CUTOFF_SENSITIVITY = 3.0;

// Band positions per line in the compact table.
constexpr std::size_t POSITIONS_PER_LINE = 4;

// "484.80 MHz (24.8 %) above the TE11 cutoff" and the like.
void print_distance(Sink& out, double frequency_mhz, double cutoff_mhz, const char* mode) {
    const double distance_mhz = frequency_mhz - cutoff_mhz;
    put(out, "%.2f MHz (%.1f %%) %s the %s cutoff", std::fabs(distance_mhz),
        std::fabs(distance_mhz) / cutoff_mhz * 100.0, distance_mhz > 0.0 ? "above" : "below", mode);
}

}  // namespace

void put_verdict(Sink& out, const CanFigures& can, const char* line_break) {
    const char* br = line_break;
    switch (can.mode) {
        case Mode::too_narrow:
            put(out,
                "too narrow: the can does not carry %.2f MHz at all;%suse a can wider than %.2f "
                "mm.",
                can.frequency_mhz, br, can.single_mode_min_mm);
            break;
        case Mode::single:
            put(out, "single mode: only TE11 propagates, as it should.");
            break;
        case Mode::multimode:
            put(out,
                "multimode: TM01 propagates too, so the can is wider than ideal;%sa can narrower "
                "than %.2f mm carries only TE11.",
                br, can.single_mode_max_mm);
            break;
    }
    put(out, "%s%.2f MHz is ", br, can.frequency_mhz);
    print_distance(out, can.frequency_mhz, can.te11_cutoff_mhz, "TE11");
    put(out, "%sand ", br);
    print_distance(out, can.frequency_mhz, can.tm01_cutoff_mhz, "TM01");
    put(out, ".");
    if (can.mode != Mode::too_narrow && can.diameter_sensitivity > NEAR_CUTOFF_SENSITIVITY) {
        put(out,
            "%sNear the TE11 cutoff the probe position changes fast with the diameter:%s%.2f mm "
            "per mm of diameter. Measure the can carefully, or use a wider one.",
            br, br, can.probe_shift_mm_per_diameter_mm);
    }
}

namespace {

// "72.10 to 94.17 mm (2.838 to 3.707 in)" and a line end.
void print_diameter_range(Sink& out, double low_mm, double high_mm) {
    put(out, "%.2f to %.2f mm (%.3f to %.3f in)\n", low_mm, high_mm, low_mm / MM_PER_INCH,
        high_mm / MM_PER_INCH);
}

void print_builder_block(Sink& out, const Design& design) {
    const CanFigures& can = design.can;
    put(out, "\nVerdict: ");
    put_verdict(out, can, "\n  ");
    put(out, "\n");
    put(out, "Single-mode diameter at %.2f MHz: ", can.frequency_mhz);
    print_diameter_range(out, can.single_mode_min_mm, can.single_mode_max_mm);
    if (design.channel) {
        put(out,
            "Single-mode diameter for every %s GHz channel: ", band_name(design.channel->band));
        print_diameter_range(out, design.band_single_mode_min_mm, design.band_single_mode_max_mm);
    }
    put(out, "Minimum can length (3/4 guide wavelength): %.2f mm (%.3f in)\n",
        shown(can.min_can_length_mm), shown(can.min_can_length_mm / MM_PER_INCH));
}

void print_band_positions(Sink& out, const Design& design) {
    if (!design.channel || design.position_count == 0) {
        return;
    }
    put(out, "\nProbe to back for every %s GHz channel (channel: mm):\n",
        band_name(design.channel->band));
    for (std::size_t i = 0; i < design.position_count; ++i) {
        const BandPosition& position = design.positions[i];
        const bool line_ends = (i + 1) % POSITIONS_PER_LINE == 0 || i + 1 == design.position_count;
        put(out, "%6d: %7.2f%s", position.channel, shown(position.probe_to_back_mm),
            line_ends ? "\n" : "  ");
    }
}

}  // namespace

void print_text_report(Sink& out, const Design& design) {
    print_can_lines(out, design);
    print_builder_block(out, design);
    print_band_positions(out, design);
}

}  // namespace cwcalc
