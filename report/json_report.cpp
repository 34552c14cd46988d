// The design as one JSON object, for scripts. Every number is written with
// 17 significant digits, which reads back as the same double; a NaN or an
// infinity, which JSON cannot write, is null.
#include <array>
#include <cmath>
#include <cstdio>

#include "report/report.h"
#include "report/words.h"

namespace cwcalc {
namespace {

void print_number(Sink& out, double value) {
    if (std::isfinite(value)) {
        put(out, "%.17g", value);
    } else {
        put(out, "null");
    }
}

void print_member(Sink& out, const char* key, double value) {
    put(out, "  \"%s\": ", key);
    print_number(out, value);
    put(out, ",\n");
}

const char* mode_name(Mode mode) {
    switch (mode) {
        case Mode::too_narrow:
            return "too narrow";
        case Mode::single:
            return "single";
        case Mode::multimode:
            return "multimode";
    }
    return "?";
}

// "[low, high]": a pair of numbers, or null when either is not a number.
void print_pair(Sink& out, double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high)) {
        put(out, "null");
        return;
    }
    put(out, "[");
    print_number(out, low);
    put(out, ", ");
    print_number(out, high);
    put(out, "]");
}

const char* verdict_name(Verdict verdict) {
    switch (verdict) {
        case Verdict::too_narrow:
            return "too narrow";
        case Verdict::near_cutoff:
            return "near cutoff";
        case Verdict::single:
            return "single";
        case Verdict::near_tm01_cutoff:
            return "near TM01 cutoff";
        case Verdict::multimode:
            return "multimode";
    }
    return "?";
}

void print_tolerance(Sink& out, const Design& design) {
    if (!design.tolerance) {
        put(out, "null");
        return;
    }
    const ToleranceRange& t = *design.tolerance;
    put(out, "{\"diameter_mm\": ");
    print_pair(out, t.low_mm, t.high_mm);
    put(out, ", \"modes\": [");
    for (std::size_t i = 0; i < t.verdict_count; ++i) {
        put(out, "%s\"%s\"", i == 0 ? "" : ", ", verdict_name(t.verdicts[i]));
    }
    put(out, "], \"probe_to_back_mm\": ");
    print_pair(out, t.probe_to_back_low_mm, t.probe_to_back_high_mm);
    put(out, "}");
}

void print_band_parts(Sink& out, const Design& design) {
    put(out, "[");
    for (std::size_t i = 0; i < design.band_part_count; ++i) {
        const BandPart& part = design.band_parts[i];
        put(out, R"(%s{"channels": [%d, %d], "diameter_mm": )", i == 0 ? "" : ", ",
            part.first_channel, part.last_channel);
        print_pair(out, part.recommended_min_mm, part.recommended_max_mm);
        put(out, "}");
    }
    put(out, "]");
}

// A figure of the radiation model, to 6 significant digits: its last bits
// come from quadrature and are no more than the model gives.
void print_model_number(Sink& out, double value) {
    if (std::isfinite(value)) {
        put(out, "%.6g", value);
    } else {
        put(out, "null");
    }
}

void print_model_member(Sink& out, const char* key, double value, const char* joint = ", ") {
    put(out, "%s\"%s\": ", joint, key);
    print_model_number(out, value);
}

void print_modes(Sink& out, const Design& design) {
    put(out, "  \"modes\": [");
    for (std::size_t i = 0; i < design.modes.size(); ++i) {
        const ModeCutoff& mode = design.modes[i];
        put(out, "%s\n    {\"mode\": \"%s\", \"cutoff_mhz\": ", i == 0 ? "" : ",", mode.name);
        print_number(out, mode.cutoff_mhz);
        put(out, ", \"propagates\": %s}", mode.propagates ? "true" : "false");
    }
    put(out, "\n  ],\n");
}

void print_radiation(Sink& out, const Design& design) {
    put(out, "  \"radiation\": ");
    if (!design.radiation) {
        put(out, "null,\n");
        return;
    }
    const Radiation& r = *design.radiation;
    put(out,
        "{\"model\": \"the open end as a Huygens aperture carrying TE11, without "
        "reflection\", ");
    print_model_member(out, "directivity_dbi", r.directivity_dbi, "");
    print_model_member(out, "hpbw_e_deg", r.hpbw_e_deg);
    print_model_member(out, "hpbw_h_deg", r.hpbw_h_deg);
    print_model_member(out, "bw10_e_deg", r.bw10_e_deg);
    print_model_member(out, "bw10_h_deg", r.bw10_h_deg);
    put(out, "},\n");
}

void print_dish(Sink& out, const Design& design) {
    put(out, "  \"dish\": ");
    if (!design.dish) {
        put(out, "null,\n");
        return;
    }
    const DishDesign& dd = *design.dish;
    const Dish& d = dd.dish;
    put(out, "{\"diameter_mm\": ");
    print_number(out, d.diameter_mm);
    put(out, ", \"focal_length_mm\": ");
    print_number(out, d.focal_length_mm);
    put(out, ", \"f_over_d\": ");
    print_number(out, d.f_over_d);
    print_model_member(out, "half_angle_deg", d.half_angle_deg, ",\n    ");
    print_model_member(out, "edge_taper_e_db", d.edge_taper_e_db);
    print_model_member(out, "edge_taper_h_db", d.edge_taper_h_db);
    print_model_member(out, "spillover_efficiency", d.spillover_efficiency, ",\n    ");
    print_model_member(out, "illumination_efficiency", d.illumination_efficiency);
    print_model_member(out, "aperture_efficiency", d.aperture_efficiency);
    print_model_member(out, "blockage_efficiency", d.blockage_efficiency);
    print_model_member(out, "gain_dbi", d.gain_dbi);
    print_model_member(out, "best_f_over_d", dd.best_f_over_d, ",\n    ");
    print_model_member(out, "best_f_over_d_efficiency", dd.best_f_over_d_efficiency);
    print_model_member(out, "best_can_diameter_mm", dd.best_can_diameter_mm);
    print_model_member(out, "best_can_efficiency", dd.best_can_efficiency);
    put(out, ",\n    \"far_field_mm\": ");
    print_number(out, dd.far_field_mm);
    put(out,
        R"(, "focus_in_near_field": %s},)"
        "\n",
        dd.focus_in_near_field ? "true" : "false");
}

const char* rule_name(LengthRule rule) {
    switch (rule) {
        case LengthRule::none:
            break;
        case LengthRule::three_quarter_guide:
            return "\"3/4 guide wavelength\"";
        case LengthRule::tm01_falls_20db:
            return "\"probe to back + TM01 down 20 dB\"";
    }
    return "null";
}

// The minimum length, what sets it, and what the given length gives.
void print_can_length(Sink& out, const CanLength& l) {
    print_member(out, "min_can_length_mm", l.min_length_mm);
    put(out, "  \"min_can_length_rule\": %s,\n", rule_name(l.rule));
    print_member(out, "tm01_20db_length_mm", l.tm01_20db_length_mm);
    put(out, "  \"can_length\": ");
    if (!(l.length_mm > 0.0)) {
        put(out, "null,\n");
        return;
    }
    put(out, "{\"length_mm\": ");
    print_number(out, l.length_mm);
    put(out, R"(, "too_short": %s, "tm01_at_open_end_db": )", l.too_short ? "true" : "false");
    print_number(out, l.tm01_at_open_end_db);
    put(out, "},\n");
}

}  // namespace

void print_json_report(Sink& out, const Design& design) {
    const CanFigures& can = design.can;
    put(out, "{\n");
    print_member(out, "diameter_mm", can.diameter_mm);
    print_member(out, "diameter_in", can.diameter_in);
    print_member(out, "outer_diameter_mm", design.outer_diameter_mm);
    print_member(out, "wall_mm", design.measured.wall_mm);
    put(out, "  \"wall_assumed\": %s,\n", design.measured.wall_assumed ? "true" : "false");
    if (design.channel) {
        put(out, "  \"channel\": %d,\n  \"band\": \"%s\",\n", design.channel->number,
            band_name(design.channel->band));
    } else {
        put(out, "  \"channel\": null,\n  \"band\": null,\n");
    }
    print_member(out, "frequency_mhz", can.frequency_mhz);
    print_member(out, "te11_cutoff_mhz", can.te11_cutoff_mhz);
    print_member(out, "tm01_cutoff_mhz", can.tm01_cutoff_mhz);
    print_member(out, "guide_wavelength_mm", can.guide_wavelength_mm);
    print_member(out, "operating_wavelength_mm", can.operating_wavelength_mm);
    print_member(out, "probe_to_back_mm", can.probe_to_back_mm);
    print_member(out, "probe_length_mm", can.probe_length_mm);
    print_can_length(out, design.length);
    put(out, "  \"mode\": \"%s\",\n", mode_name(can.mode));
    put(out, "  \"near_cutoff\": %s,\n", can.near_cutoff ? "true" : "false");
    put(out, "  \"near_tm01_cutoff\": %s,\n", near_tm01_cutoff(can) ? "true" : "false");
    // The verdict in words, as the text prints it, lines joined by \n.
    std::array<char, 1024> verdict{};
    Sink words = buffer_sink(verdict.data(), verdict.size());
    put_verdict(words, can, "\n");
    put(out, R"(  "verdict": ")");
    put_json_string(out, verdict.data(), words.length);
    put(out, "\",\n");
    put(out, "  \"single_mode_diameter_mm\": [");
    print_number(out, can.single_mode_min_mm);
    put(out, ", ");
    print_number(out, can.single_mode_max_mm);
    put(out, "],\n  \"recommended_diameter_mm\": ");
    print_pair(out, design.recommended_min_mm, design.recommended_max_mm);
    put(out, ",\n  \"recommended_band_diameter_mm\": ");
    print_pair(out, design.band_recommended_min_mm, design.band_recommended_max_mm);
    put(out, ",\n  \"recommended_band_parts\": ");
    print_band_parts(out, design);
    put(out, ",\n  \"tolerance\": ");
    print_tolerance(out, design);
    put(out, ",\n");
    print_modes(out, design);
    print_radiation(out, design);
    print_dish(out, design);
    put(out, "  \"band_positions\": [");
    for (std::size_t i = 0; i < design.position_count; ++i) {
        const BandPosition& position = design.positions[i];
        put(out, "%s\n    {\"channel\": %d, \"frequency_mhz\": ", i == 0 ? "" : ",",
            position.channel);
        print_number(out, position.frequency_mhz);
        put(out, ", \"probe_to_back_mm\": ");
        print_number(out, position.probe_to_back_mm);
        put(out, "}");
    }
    put(out, "%s]\n}\n", design.position_count == 0 ? "" : "\n  ");
}

}  // namespace cwcalc
