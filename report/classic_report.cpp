// The classic report: the can, the channel, the mode cutoffs, the
// wavelengths, the two quarter-wave distances that place and size the probe,
// and the probe position across the band. Each call writes a whole line or
// two, the blank line before them included: a call costs the classic form
// about 280 instructions, and its start-up is held to a plain C program's.
#include <cstdio>

#include "report/report.h"
#include "report/words.h"

namespace cwcalc {
namespace {

// The can lines of the figures can on channel (nullptr: a bare frequency),
// measured as measured says (nullptr: its inner diameter given).
void put_can_lines(Sink& out, const CanFigures& can, const Channel* channel,
                   const CanMeasures* measured, CanLines style) {
    const bool in_words = style == CanLines::in_words;
    // Where the classic report prints nan, the options form says why.
    const bool no_guide = in_words && can.mode == Mode::too_narrow;
    put(out, "Waveguide diameter: %lf mm (%lf in)\n", can.diameter_mm, can.diameter_in);
    if (in_words && measured != nullptr && measured->measured != Measured::inner) {
        const CanMeasures& m = *measured;
        put(out, "Measured: %s %.2f mm, wall %.2f mm%s: inner = %s - 2 walls\n",
            m.measured == Measured::outer ? "outer diameter" : "outer circumference", m.measured_mm,
            m.wall_mm, m.wall_assumed ? " (assumed: a food can's)" : "",
            m.measured == Measured::outer ? "outer" : "circumference / pi");
    }
    if (channel != nullptr) {
        put(out, "Channel: %d (%4.0lf MHz)\n", channel->number, can.frequency_mhz);
    } else if (in_words) {
        put(out, "Frequency: ");
        put_mhz(out, can.frequency_mhz);
        put(out, " MHz\n");
    } else {
        put(out, "Frequency: %lf MHz\n", can.frequency_mhz);
    }
    put(out,
        "\nTE11 Cutoff (MHz): %lf\n"
        "TM01 Cutoff (MHz): %lf\n",
        can.te11_cutoff_mhz, can.tm01_cutoff_mhz);
    if (no_guide) {
        put(out, "Guide Wavelength (mm): %s\n", NO_GUIDE_FIGURE);
    } else {
        put(out, "Guide Wavelength (mm): %lf (%lf in)\n", shown(can.guide_wavelength_mm),
            shown(can.guide_wavelength_in));
    }
    put(out, "Operating wavelength (mm): %lf (%lf in)\n", can.operating_wavelength_mm,
        can.operating_wavelength_in);
    if (no_guide) {
        put(out, "\n1/4 Guide Wavelength (probe to back) (mm): %s\n", NO_GUIDE_FIGURE);
    } else {
        put(out, "\n1/4 Guide Wavelength (probe to back) (mm): %lf (%lf in)\n",
            shown(can.probe_to_back_mm), shown(can.probe_to_back_in));
    }
    put(out, "Probe Length (mm): %lf (%lf in)\n", can.probe_length_mm, can.probe_length_in);
}

}  // namespace

void print_can_lines(Sink& out, const Design& design, CanLines style) {
    const Channel* channel = design.channel ? &*design.channel : nullptr;
    put_can_lines(out, design.can, channel, &design.measured, style);
}

void print_classic_report(Sink& out, const ClassicFigures& figures) {
    put_can_lines(out, figures.can, &figures.channel, nullptr, CanLines::classic);
    if (figures.position_count == 0) {
        put(out, "\n");
    }
    for (std::size_t i = 0; i < figures.position_count; ++i) {
        const ClassicPosition& position = figures.positions[i];
        // The band's block opens with a blank line.
        put(out, i == 0 ? "\nprobe pos (Ch%d): %lf\n" : "probe pos (Ch%d): %lf\n", position.channel,
            shown(position.probe_to_back_mm));
    }
    if (figures.channel.band == Band::ghz_2_4) {
        put(out, "difference between Ch1-Ch11 (mm): %lf\n", shown(figures.spread_mm));
    }
}

}  // namespace cwcalc
