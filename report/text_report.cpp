// The options form's text: the lines of the can, then a builder's block
// that answers in words whether the can suits the frequency, which cans to
// choose from, what a tolerance does, and the probe position on every
// channel of the band. Nothing here prints nan or inf: a figure that does
// not exist for the can is said in words.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "numeric/maths.h"
#include "report/report.h"
#include "report/words.h"

namespace cwcalc {
namespace {

// Band positions per line in the compact table.
constexpr std::size_t POSITIONS_PER_LINE = 4;

// The mark a channel's probe position carries in the table where the can is
// not single mode on it (a channel too narrow for the can is left out).
struct VerdictMark {
    Verdict verdict;
    const char* mark;
};
constexpr std::array<VerdictMark, 3> VERDICT_MARKS{{
    {Verdict::near_cutoff, "C"},
    {Verdict::near_tm01_cutoff, "T"},
    {Verdict::multimode, "M"},
}};

// The verdict's mark; nullptr for single mode (and too narrow).
const VerdictMark* mark_of(Verdict verdict) {
    const auto* found = std::find_if(VERDICT_MARKS.begin(), VERDICT_MARKS.end(),
                                     [&](const VerdictMark& m) { return m.verdict == verdict; });
    return found == VERDICT_MARKS.end() ? nullptr : found;
}

// "484.80 MHz (24.8 %) above the TE11 cutoff" and the like.
void print_distance(Sink& out, double frequency_mhz, double cutoff_mhz, const char* mode) {
    const double distance_mhz = frequency_mhz - cutoff_mhz;
    put(out, "%.2f MHz (%.1f %%) %s the %s cutoff", std::fabs(distance_mhz),
        std::fabs(distance_mhz) / cutoff_mhz * 100.0, distance_mhz > 0.0 ? "above" : "below", mode);
}

// "72.10 to 94.17 mm (2.838 to 3.707 in)" and a line end.
void print_diameter_range(Sink& out, double low_mm, double high_mm) {
    put(out, "%.2f to %.2f mm (%.3f to %.3f in)\n", low_mm, high_mm, low_mm / MM_PER_INCH,
        high_mm / MM_PER_INCH);
}

// The recommended diameters for the band, or its parts when no can
// serves all of it.
void print_band_recommendation(Sink& out, const Design& design) {
    const char* band = band_name(design.channel->band);
    if (design.band_part_count == 1) {
        put(out, "Recommended diameter for every %s GHz channel: ", band);
        print_diameter_range(out, design.band_recommended_min_mm, design.band_recommended_max_mm);
        return;
    }
    put(out, "No diameter is recommended for every %s GHz channel; one can serves each part:\n",
        band);
    for (std::size_t i = 0; i < design.band_part_count; ++i) {
        const BandPart& part = design.band_parts[i];
        put(out, "  channels %d to %d: ", part.first_channel, part.last_channel);
        print_diameter_range(out, part.recommended_min_mm, part.recommended_max_mm);
    }
}

// What a diameter that may be off by the tolerance gives.
void print_tolerance(Sink& out, const Design& design) {
    const ToleranceRange& t = *design.tolerance;
    put(out, "With ±%.2f mm (%.2f to %.2f mm): ", design.measured.tolerance_mm, t.low_mm,
        t.high_mm);
    if (std::isnan(t.probe_to_back_low_mm)) {
        put(out, "part of the range is too narrow;\n");
    } else {
        put(out, "quarter-guide probe to back %.2f to %.2f mm;\n", t.probe_to_back_low_mm,
            t.probe_to_back_high_mm);
    }
    if (t.verdict_count == 1) {
        put(out, "  every diameter in the range is %s.\n", verdict_in_words(t.verdicts[0]));
        return;
    }
    put(out, "  this can may be ");
    for (std::size_t i = 0; i < t.verdict_count; ++i) {
        const char* joint = i == 0 ? "" : i + 1 == t.verdict_count ? " or " : ", ";
        put(out, "%s%s", joint, verdict_in_words(t.verdicts[i]));
    }
    put(out, ".\n");
}

// The modes that propagate, and the next one up.
void print_modes(Sink& out, const Design& design) {
    put(out, "Modes that propagate: ");
    std::size_t count = 0;
    for (const ModeCutoff& mode : design.modes) {
        if (mode.propagates) {
            put(out, "%s%s", count++ == 0 ? "" : ", ", mode.name);
        }
    }
    put(out, "%s", count == 0 ? "none" : "");
    const auto* next = std::find_if(design.modes.begin(), design.modes.end(),
                                    [](const ModeCutoff& mode) { return !mode.propagates; });
    if (next != design.modes.end()) {
        put(out, " (the next, %s, from %.2f MHz)", next->name, next->cutoff_mhz);
    }
    put(out, ".\n");
}

// The beam's widths in both planes at -level_db, in whole degrees
// ("76 deg (E plane) by 81 deg (H plane) at -3 dB", or without the planes'
// names "168 by 159 deg at -10 dB"); a plane whose beam never falls that far
// is said in words, as a width beyond 180 degrees does not exist.
void put_widths(Sink& out, double e_deg, double h_deg, int level_db, bool named) {
    const bool has_e = !std::isnan(e_deg);
    const bool has_h = !std::isnan(h_deg);
    if (has_e && has_h) {
        if (named) {
            put(out, "%.0f deg (E plane) by %.0f deg (H plane) at -%d dB", e_deg, h_deg, level_db);
        } else {
            put(out, "%.0f by %.0f deg at -%d dB", e_deg, h_deg, level_db);
        }
    } else if (has_e || has_h) {
        put(out, "%.0f deg (%s plane) at -%d dB; the %s plane does not fall %d dB within 180 deg",
            has_e ? e_deg : h_deg, has_e ? "E" : "H", level_db, has_e ? "H" : "E", level_db);
    } else {
        put(out, "in neither plane does it fall %d dB within 180 deg", level_db);
    }
}

// Why the open-end model speaks where the moment method was asked.
void print_why_open_end(Sink& out, const Solution& s) {
    if (s.use == SolverUse::solved || s.use == SolverUse::not_asked) {
        return;
    }
    put_why_open_end(out, s, "\n  ");
    put(out, "\n");
    if (s.match_asked || s.plan_asked) {
        put(out, "  The open-end model leaves out the probe, so no probe is matched.\n");
    }
}

// An S11 as the model supports it: whole dB, and no deeper than its error
// allows.
void put_s11_db(Sink& out, double db) {
    if (db < SOLVED_S11_FLOOR_DB || !std::isfinite(db)) {
        put(out, "below %.0f", SOLVED_S11_FLOOR_DB);
    } else {
        // A reflection within half a dB of total shows as 0, not -0.
        put(out, "%.0f", db >= -0.5 ? 0.0 : db);
    }
}

// A ratio in dB, whole dB.
void put_db(Sink& out, double db) {
    if (std::isfinite(db)) {
        put(out, "%.0f", db);
    } else {
        put(out, "over 99");
    }
}

// Where the solved figures are least sure: near the TE11 cutoff, and where
// a mode the harmonics solved leave out propagates.
void print_solved_warnings(Sink& out, const Design& design) {
    const Solution& s = design.solution;
    if (!s.match_predicted) {
        put(out, "  ");
        put_why_not_predicted(out, "\n  ");
        put(out, "\n");
    }
    if (s.unsolved_mode != nullptr) {
        put(out,
            "  %s propagates too, and the moment method's harmonics 0 and 1 leave it out:\n"
            "  a multimode can's beam and match are not these.\n",
            s.unsolved_mode);
    }
}

// One probe for the channel set, with each channel's S11 where the match is
// predicted.
void print_plan(Sink& out, const Solution& s, bool predicted) {
    if (!s.plan) {
        return;
    }
    if (!s.plan->found) {
        put_plan_miss(out, *s.plan, "\n  ");
        put(out, "\n");
        return;
    }
    const ChannelPlan& plan = *s.plan;
    // "the channel" for a set of one, "the 6 channels" for more.
    std::array<char, 32> channels{};
    std::snprintf(channels.data(), channels.size(),
                  plan.channels.count == 1 ? "the channel" : "the %d channels",
                  static_cast<int>(plan.channels.count));
    if (!predicted) {
        put(out,
            "The model's one probe for %s: drill at %.0f mm, cut the probe\n"
            "  to %.0f mm (a start for the measured match, not a prediction of it).\n",
            channels.data(), plan.to_back_mm, plan.length_mm);
        return;
    }
    put(out,
        "One probe for %s below: drill at %.0f mm, cut the probe to %.0f mm:\n"
        "  worst S11 ",
        channels.data(), plan.to_back_mm, plan.length_mm);
    put_s11_db(out, plan.worst_s11_db);
    put(out, " dB (channel: dB)");
    for (std::size_t i = 0; i < plan.channels.count; ++i) {
        put(out, "%s%4d: ", i % 6 == 0 ? "\n  " : "  ", plan.channels.channels[i].number);
        put_s11_db(out, plan.s11_db[i]);
    }
    put(out, "\n");
}

// The whole can solved: gain, beam, match and the probe that matches. Each
// figure to the place of its measured error (gain 0.1 dB, beams and S11
// whole units), S11 no deeper than the resistance's error supports.
void print_solved(Sink& out, const Design& design) {
    const Radiation& r = *design.radiation;
    const Solution& s = design.solution;
    put(out,
        "Radiation and match, as the moment method gives them: the whole can with its\n"
        "  %.2f mm wall and its probe, %.2f mm long",
        design.measured.wall_mm, s.length_mm);
    if (!s.length_given) {
        put(out, ", as --length did not give the\n  can's own: ");
        put_solved_length_reason(out, design, "\n  ");
    }
    put(out, ".\n");
    if (flared(design)) {
        put(out, "  ");
        put_flare(out, design, "\n  ");
        put(out, "\n");
    }
    put(out, "  ");
    put_model_error(out, true, "\n  ");
    put(out, ":\n  gain %.1f dBi", r.directivity_dbi);
    if (s.match_predicted) {
        put(out, " (realized %.1f dBi with the probe's mismatch);\n  ", s.realized_gain_dbi);
    } else {
        put(out, " (the realized gain waits on the match, not predicted here);\n  ");
    }
    // A peak off the axis (a squinted beam) is worth saying where it is
    // higher than the axis in the digits shown.
    if (floor_of(10.0 * s.max_directivity_dbi + 0.5) > floor_of(10.0 * r.directivity_dbi + 0.5)) {
        put(out, "the peak %.1f dBi, %.0f deg off the axis %s the probe's side;\n  ",
            s.max_directivity_dbi,
            s.max_direction_deg < 0.0 ? -s.max_direction_deg : s.max_direction_deg,
            s.max_direction_deg < 0.0 ? "away from" : "towards");
    }
    put(out, "beam ");
    put_widths(out, r.hpbw_e_deg, r.hpbw_h_deg, 3, true);
    put(out, ",\n  ");
    put_widths(out, r.bw10_e_deg, r.bw10_h_deg, 10, false);
    put(out, "; front to back ");
    put_db(out, s.front_to_back_db);
    put(out, " dB.\n");
    if (!s.match_predicted) {
        put(out, "The %s, %.2f mm from the back, %.2f mm long, wire %.2f mm.\n",
            solved_probe_name(design), s.probe.to_back_mm, s.probe.length_mm, s.probe.diameter_mm);
        print_solved_warnings(out, design);
        if (s.matched.found) {
            put(out,
                "The model's probe for 50 ohm: drill at %.0f mm, cut the probe to %.0f mm\n"
                "  (a start for the measured match, not a prediction of it).\n",
                s.matched.to_back_mm, s.matched.length_mm);
            if (s.matched.other_found) {
                put(out, "  A second, separate one: drill at %.0f mm, cut the probe to %.0f mm.\n",
                    s.matched.other_to_back_mm, s.matched.other_length_mm);
            }
        }
        print_plan(out, s, false);
        return;
    }
    put(out,
        "The %s, %.2f mm from the back, %.2f mm long, wire %.2f mm:\n"
        "  impedance %.0f %s j%.0f ohm, S11 ",
        solved_probe_name(design), s.probe.to_back_mm, s.probe.length_mm, s.probe.diameter_mm,
        s.resistance_ohm, s.reactance_ohm < 0.0 ? "-" : "+",
        s.reactance_ohm < 0.0 ? -s.reactance_ohm : s.reactance_ohm);
    put_s11_db(out, s.s11_db);
    // Below the deepest S11 shown, VSWR is under its 1.22.
    if (s.s11_db < SOLVED_S11_FLOOR_DB) {
        put(out, " dB at 50 ohm (VSWR at most 1.2).\n");
    } else {
        put(out, " dB at 50 ohm (VSWR %.1f).\n", s.vswr);
    }
    print_solved_warnings(out, design);
    if (s.matched.found) {
        put(out, "For 50 ohm: drill at %.0f mm, cut the probe to %.0f mm: S11 ",
            s.matched.to_back_mm, s.matched.length_mm);
        put_s11_db(out, s.matched.s11_db);
        put(out, " dB.\n  This is the match at ");
        put_where(out, design);
        put(out, " alone.\n");
        if (s.matched.other_found) {
            put(out, "  A second, separate match: drill at %.0f mm, cut the probe to %.0f mm: S11 ",
                s.matched.other_to_back_mm, s.matched.other_length_mm);
            put_s11_db(out, s.matched.other_s11_db);
            put(out, " dB.\n");
        }
    } else if (!s.match_asked) {
        put(out, "For the probe that matches 50 ohm best, add --match (a few times the work).\n");
    }
    print_plan(out, s, true);
}

void print_radiation(Sink& out, const Design& design) {
    if (design.flare_not_modelled) {
        put_flare(out, design, "\n  ");
        put(out, "\n  ");
        put_flare_not_modelled(out, design.solution, "\n  ");
        put(out, "\n");
        return;
    }
    if (!design.radiation) {
        return;
    }
    if (design.solution.use == SolverUse::solved) {
        print_solved(out, design);
        return;
    }
    print_why_open_end(out, design.solution);
    const Radiation& r = *design.radiation;
    put(out, "Radiation, as the open-end model gives it (");
    put_model_error(out, false, "\n  ");
    put(out, "):\n  gain %.1f dBi; beam ", r.directivity_dbi);
    put_widths(out, r.hpbw_e_deg, r.hpbw_h_deg, 3, true);
    put(out, ",\n  ");
    put_widths(out, r.bw10_e_deg, r.bw10_h_deg, 10, false);
    put(out, ".\n");
    if (design.can.mode == Mode::multimode) {
        put(out, "  A multimode can's beam is not this one: TM01 radiates too.\n");
    }
}

// A phase centre in mm inside the open end, in words, to the whole mm:
// "N mm in front", "N mm inside" or "at the open end", with " of the open
// end" after the first two where whole.
void put_phase_place(Sink& out, double inside_mm, bool whole) {
    const double mm = whole_mm(inside_mm);
    if (mm == 0.0) {
        put(out, "at the open end");
    } else {
        put(out, "%.0f mm %s%s", mm < 0.0 ? -mm : mm, mm < 0.0 ? "in front" : "inside",
            whole ? (mm < 0.0 ? " of the open end" : " the open end") : "");
    }
}

// Where the solved can's phase centre is and whether the open end can
// stand for it at the focus: it can where both planes' centres are within
// a twentieth of a wavelength of the open end (a phase error at a rim T
// off the axis of at most 18 deg (1 - cos T)).
void print_phase_centre(Sink& out, const Design& design) {
    const Solution& s = design.solution;
    if (s.use != SolverUse::solved) {
        return;
    }
    const double limit_mm = design.can.operating_wavelength_mm / 20.0;
    const bool stands =
        std::fabs(s.phase_centre_e_mm) <= limit_mm && std::fabs(s.phase_centre_h_mm) <= limit_mm;
    put(out,
        "  The can's phase centre, by the moment method's fit over the -10 dB beam\n"
        "  (within %.0f mm of full-wave runs), is ",
        design.measured.wall_mm >= SHEET_WALL_MM ? PHASE_CENTRE_ERROR_MM
                                                 : PHASE_CENTRE_SHEET_ERROR_MM);
    put_phase_place(out, s.phase_centre_mm, true);
    put(out, ":\n  E plane ");
    put_phase_place(out, s.phase_centre_e_mm, false);
    put(out, ", H plane ");
    put_phase_place(out, s.phase_centre_h_mm, false);
    put(out, stands ? ";\n  the open end at the focus stands.\n"
                    : ";\n  hold that point, not the open end, at the focus.\n");
}

// The can too broad for the dish, and what would help: the flare that does
// best on the dish, where searched; else how to search it, where the moment
// method serves the can.
void print_too_broad(Sink& out, const Design& design, double spillover_efficiency) {
    put(out,
        "  The can is too broad for this dish: %.0f %% of its power spills past the rim.\n"
        "  A feed of narrower beam (a flare on the can's mouth, a horn) would catch more.\n",
        100.0 * (1.0 - spillover_efficiency));
    const FlareSuggestion flare = flare_suggestion(design);
    if (flare.found) {
        put(out, "  ");
        put_flare_suggestion(out, design, "\n  ");
        put(out, "\n");
    } else if (flare.over_budget) {
        put(out,
            "  The flare search did not fit in what the run's %.0f million instructions of\n"
            "  solving left beside the other searches.\n",
            RUN_WORK_MI);
    } else if (flare_searched(design)) {
        put(out,
            "  No flare within the search's reach (a mouth and a length of up to %.0f\n"
            "  wavelengths, solved by the moment method) does better here.\n",
            FLARE_MAX_MOUTH_WAVELENGTHS);
    } else if (design.solution.use == SolverUse::solved && !flared(design)) {
        put(out,
            "  For the flare that does best on this dish, add --match (a few times the work).\n");
    }
}

void print_dish(Sink& out, const Design& design) {
    if (!design.dish) {
        return;
    }
    const DishDesign& dd = *design.dish;
    const Dish& d = dd.dish;
    put(out,
        "On a %.0f mm prime-focus dish at f/D %.2f (focal length %.1f mm, the rim %.1f deg\n"
        "  off the axis): put the can's open end at the focus, %.1f mm from the dish's\n"
        "  centre, facing it. Aperture efficiency %.0f %% (spillover %.0f %%, illumination\n"
        "  %.0f %%, the can's shadow %.0f %%), dish gain %.1f dBi; edge taper %.1f dB\n"
        "  (E plane) and %.1f dB (H plane), where a feed is usually aimed at -10 to -12 dB.\n",
        d.diameter_mm, d.f_over_d, d.focal_length_mm, d.half_angle_deg, d.focal_length_mm,
        100.0 * d.aperture_efficiency, 100.0 * d.spillover_efficiency,
        100.0 * d.illumination_efficiency, 100.0 * d.blockage_efficiency, d.gain_dbi,
        d.edge_taper_e_db, d.edge_taper_h_db);
    print_phase_centre(out, design);
    if (dd.focus_in_near_field) {
        put(out,
            "  Warning: the focal length is shorter than the can's far-field distance\n"
            "  (2 D^2 / lambda = %.0f mm): the dish sits in the can's near field, where its\n"
            "  beam has not formed, and the figures above overstate what it gives.\n",
            dd.far_field_mm);
    }
    if (can_too_broad(design)) {
        print_too_broad(out, design, d.spillover_efficiency);
    }
    if (!dd.best_can_does_better) {
        put(out,
            "  Better: this can does best at f/D %.2f (%.0f %%); no can in the recommended\n"
            "  range does better on this dish.\n",
            dd.best_f_over_d, 100.0 * dd.best_f_over_d_efficiency);
        return;
    }
    if (design.feed.model == FeedModel::moment_method) {
        // The search over diameters solves each can by the open-end model
        // alone, so its efficiency is not to be set against the solved one.
        put(out,
            "  Better: this can does best at f/D %.2f (%.0f %%); for this dish the best can\n"
            "  by the open-end model is %.2f mm across inside (%.0f %% by that model).\n",
            dd.best_f_over_d, 100.0 * dd.best_f_over_d_efficiency, dd.best_can_diameter_mm,
            100.0 * dd.best_can_efficiency);
        return;
    }
    put(out,
        "  Better: this can does best at f/D %.2f (%.0f %%); for this dish the best can\n"
        "  is %.2f mm across inside (%.0f %%).\n",
        dd.best_f_over_d, 100.0 * dd.best_f_over_d_efficiency, dd.best_can_diameter_mm,
        100.0 * dd.best_can_efficiency);
}

// The can on an offset dish: where it goes in tape measures, which measure
// matters most, and what the dish gives.
void print_offset_dish(Sink& out, const Design& design) {
    if (!design.offset_dish) {
        return;
    }
    const OffsetDishDesign& od = *design.offset_dish;
    const OffsetGeometry& g = od.geometry;
    const OffsetIllumination& i = od.illumination;
    put(out,
        "On a %.0f x %.0f mm offset dish %.0f mm deep (focal length %.0f mm, f/D %.2f;\n"
        "  from the focus the rim is a cone of %.1f deg, as on a prime-focus dish of f/D\n"
        "  %.2f): put the can's open end at the focus, %.0f mm from the rim's bottom edge\n"
        "  (the feed arm's side) and %.0f mm from its top edge, facing the point %.0f mm\n"
        "  up the straightedge from the bottom edge (%.1f deg from each edge; %.1f deg off\n"
        "  the paraboloid's axis), the probe along the height.\n",
        g.height_mm, g.width_mm, g.depth_mm, g.focal_length_mm, g.f_over_d, g.half_angle_deg,
        g.equivalent_f_over_d, g.focus_to_bottom_mm, g.focus_to_top_mm, g.aim_from_bottom_mm,
        g.half_angle_deg, g.feed_angle_deg);
    put(out,
        "  Measure the depth closely: 1 mm more of it brings the focus %.1f mm nearer\n"
        "  (1 mm more width takes it %.1f mm farther, 1 mm more height %.1f mm nearer).\n",
        g.focus_per_depth_mm, g.focus_per_width_mm, g.focus_per_height_mm);
    print_phase_centre(out, design);
    put(out,
        "  Aperture efficiency %.0f %% (spillover %.0f %%, taper %.0f %%, phase %.0f %%,\n"
        "  cross-polar %.0f %%, the can's shadow %.0f %%), dish gain %.1f dBi; edge taper\n"
        "  %.1f dB (bottom), %.1f dB (top) and %.1f dB (side), where a feed is usually\n"
        "  aimed at -10 to -12 dB.\n",
        100.0 * i.aperture_efficiency, 100.0 * i.spillover_efficiency, 100.0 * i.taper_efficiency,
        100.0 * i.phase_efficiency, 100.0 * i.cross_polar_efficiency, 100.0 * i.blockage_efficiency,
        od.gain_dbi, i.edge_taper_bottom_db, i.edge_taper_top_db, i.edge_taper_side_db);
    if (od.can_too_broad) {
        print_too_broad(out, design, i.spillover_efficiency);
    }
    if (od.focus_in_near_field) {
        put(out,
            "  Warning: the rim is nearer the focus than the can's far-field distance\n"
            "  (2 D^2 / lambda = %.0f mm): the dish sits in the can's near field, where its\n"
            "  beam has not formed, and the figures above overstate what it gives.\n",
            od.far_field_mm);
    }
}

// The minimum can length and what sets it.
void print_min_length(Sink& out, const Design& design) {
    const CanLength& l = design.length;
    switch (l.rule) {
        case LengthRule::none:
            put(out, "Minimum can length (3/4 guide wavelength): %s\n", NO_GUIDE_FIGURE);
            break;
        case LengthRule::three_quarter_guide:
            put(out, "Minimum can length (3/4 guide wavelength): %.2f mm (%.3f in)\n",
                l.min_length_mm, l.min_length_mm / MM_PER_INCH);
            break;
        case LengthRule::tm01_falls_20db:
            put(out,
                "Minimum can length (probe to back, then TM01 down 20 dB): %.2f mm (%.3f in):\n"
                "  TM01 is cut off, but its field from the probe falls 20 dB only over %.2f mm;\n"
                "  3/4 guide wavelength (%.2f mm) would leave it %.1f dB down at the open end.\n",
                l.min_length_mm, l.min_length_mm / MM_PER_INCH, l.tm01_20db_length_mm,
                design.can.min_can_length_mm, l.tm01_at_three_quarter_guide_db);
            break;
    }
}

// "gain 8.1 dBi, beam peak 1 deg off the axis,{br}S11 -16 dB" of a can
// solved at one length; the S11 only where the match is predicted.
void put_solved_at_length(Sink& out, const SolvedAtLength& at, bool match_predicted,
                          const char* line_break) {
    put(out, "gain %.1f dBi, beam peak ", at.directivity_dbi);
    const double off_deg = floor_of(std::fabs(at.max_direction_deg) + 0.5);
    if (off_deg == 0.0) {
        put(out, "on the axis");
    } else {
        put(out, "%.0f deg off the axis", off_deg);
    }
    if (match_predicted) {
        put(out, ",%sS11 ", line_break);
        put_s11_db(out, at.s11_db);
        put(out, " dB");
    }
}

// A can shorter than its minimum where the moment method solved it: what
// the shorter can gives against the minimum one, both solved.
void put_short_can_solved(Sink& out, const Design& design, const char* br) {
    const CanLength& l = design.length;
    const Solution& s = design.solution;
    put(out, "Can length %.2f mm: shorter than the %.2f mm that ", l.length_mm, l.min_length_mm);
    if (l.rule == LengthRule::tm01_falls_20db) {
        put(out, "lets TM01 die out;%s", br);
    } else {
        put(out, "leaves half a guide%swavelength before the probe;%s", br, br);
    }
    put(out, "solved at %.2f mm: ", l.length_mm);
    const SolvedAtLength here{s.length_mm, design.radiation->directivity_dbi, s.max_direction_deg,
                              s.s11_db};
    put_solved_at_length(out, here, s.match_predicted, br);
    put(out, "%s(at %.2f mm: ", s.match_predicted ? " " : br, design.at_min_length->length_mm);
    put_solved_at_length(out, *design.at_min_length, s.match_predicted, br);
    put(out, ").");
}

// What the can's given length gives, as a line of the text report; nothing
// without a length (or for a can too narrow).
void print_given_length(Sink& out, const Design& design) {
    const CanLength& l = design.length;
    if (!(l.length_mm > 0.0) || l.rule == LengthRule::none) {
        return;
    }
    put_given_length(out, design, "\n  ");
    put(out, "\n");
}

void print_builder_block(Sink& out, const Design& design) {
    const CanFigures& can = design.can;
    put(out, "\nVerdict: ");
    put_verdict(out, design, "\n  ");
    put(out, "\n");
    if (design.recommended) {
        put_drill_line(out, *design.recommended);
        put(out, ".\n  This is ");
        put_probe_reason(out, design, "\n  ");
        put(out, ".\n");
    }
    put(out, "Recommended diameter at ");
    put_mhz(out, can.frequency_mhz);
    put(out, " MHz: ");
    print_diameter_range(out, design.recommended_min_mm, design.recommended_max_mm);
    if (design.channel) {
        print_band_recommendation(out, design);
    }
    put(out, "Single-mode diameter at ");
    put_mhz(out, can.frequency_mhz);
    put(out, " MHz: ");
    print_diameter_range(out, can.single_mode_min_mm, can.single_mode_max_mm);
    if (design.channel) {
        put(out,
            "Single-mode diameter for every %s GHz channel: ", band_name(design.channel->band));
        print_diameter_range(out, design.band_single_mode_min_mm, design.band_single_mode_max_mm);
    }
    print_min_length(out, design);
    print_given_length(out, design);
    if (design.tolerance) {
        print_tolerance(out, design);
    }
    print_modes(out, design);
    print_radiation(out, design);
    print_dish(out, design);
    print_offset_dish(out, design);
}

// Which of VERDICT_MARKS the channels the can carries need.
using MarksUsed = std::array<bool, VERDICT_MARKS.size()>;

MarksUsed marks_used(const Design& design) {
    MarksUsed used{};
    for (std::size_t i = 0; i < design.position_count; ++i) {
        const VerdictMark* mark = mark_of(design.positions[i].verdict);
        if (mark != nullptr && !std::isnan(design.positions[i].probe_to_back_mm)) {
            used[static_cast<std::size_t>(mark - VERDICT_MARKS.data())] = true;
        }
    }
    return used;
}

// "  T: near the TM01 cutoff; M: multimode." for the marks used.
void print_mark_legend(Sink& out, const MarksUsed& used) {
    put(out, " ");
    const char* joint = " ";
    for (std::size_t m = 0; m < VERDICT_MARKS.size(); ++m) {
        if (used[m]) {
            put(out, "%s%s: %s", joint, VERDICT_MARKS[m].mark,
                verdict_in_words(VERDICT_MARKS[m].verdict));
            joint = "; ";
        }
    }
    put(out, ".\n");
}

// The probe position on every channel the can carries, each marked where
// the can is not single mode on it; nothing when it carries none.
void print_band_positions(Sink& out, const Design& design) {
    std::size_t carried = 0;
    for (std::size_t i = 0; i < design.position_count; ++i) {
        carried += std::isnan(design.positions[i].probe_to_back_mm) ? 0U : 1U;
    }
    if (!design.channel || carried == 0) {
        return;
    }
    const MarksUsed used = marks_used(design);
    const bool marked = std::find(used.begin(), used.end(), true) != used.end();
    put(out, "\nProbe to back for every %s GHz channel%s, a quarter guide wavelength on each\n",
        band_name(design.channel->band),
        carried < design.position_count ? " that the can carries" : "");
    put(out, "(channel: mm%s):\n", marked ? ", marked where the can is not single mode" : "");
    std::size_t shown_count = 0;
    for (std::size_t i = 0; i < design.position_count; ++i) {
        const BandPosition& position = design.positions[i];
        if (std::isnan(position.probe_to_back_mm)) {
            continue;
        }
        ++shown_count;
        const bool line_ends = shown_count % POSITIONS_PER_LINE == 0 || shown_count == carried;
        const VerdictMark* mark = mark_of(position.verdict);
        // An unmarked entry keeps the column of a mark, but at a line's end.
        const char* mark_text = mark != nullptr ? mark->mark : marked && !line_ends ? " " : "";
        put(out, "%6d: %7.2f%s%s%s", position.channel, position.probe_to_back_mm,
            mark_text[0] != '\0' ? " " : "", mark_text, line_ends ? "\n" : "  ");
    }
    if (marked) {
        print_mark_legend(out, used);
    }
}

}  // namespace

void put_model_error(Sink& out, bool solved, const char* line_break) {
    const char* br = line_break;
    if (solved) {
        put(out,
            "Against full-wave simulations of five cans, gain is within %.1f dB, the%s"
            "beam within %.0f deg at -3 dB and %.0f deg at -10 dB, the resistance within%s"
            "%.0f %% and S11 within %.1f dB where the can matches (front to back is not%s"
            "among the full-wave figures)",
            SOLVED_GAIN_ERROR_DB, br, SOLVED_BEAM_ERROR_DEG, SOLVED_BW10_ERROR_DEG, br,
            SOLVED_RESISTANCE_ERROR_PERCENT, SOLVED_S11_ERROR_DB, br);
        return;
    }
    put(out,
        "TE11 in the open end, no reflection;%s"
        "it leaves out the probe, the back wall and the can's outside, so a real can%s"
        "may give up to about 1 dB more, less where its probe is poorly matched",
        br, br);
}

void put_solved_length_reason(Sink& out, const Design& design, const char* line_break) {
    const char* br = line_break;
    if (design.solution.length_given) {
        return;
    }
    static_assert(MAX_SOLVED_HALF_WAVES == 3, "the words name two or three half waves");
    const char* how_many = solved_half_waves(design.can, design.length) == 2 ? "two" : "three";
    if (design.can.mode != Mode::single) {
        put(out,
            "%s half guide wavelengths, as TM01 propagates and no%s"
            "length lets it die out: whole ones, so that the open end's reflection%s"
            "meets the probe in the same phase whatever the diameter",
            how_many, br, br);
    } else if (design.length.min_length_mm > design.solution.length_mm) {
        put(out,
            "%s half guide wavelengths, short of the minimum,%s"
            "which runs away as TM01's cutoff nears: whole ones, so that the open%s"
            "end's reflection meets the probe in the same phase whatever the diameter",
            how_many, br, br);
    } else {
        put(out,
            "%s half guide wavelengths, the fewest that reach the minimum:%s"
            "whole ones, so that the open end's reflection meets the probe in the%s"
            "same phase whatever the diameter",
            how_many, br, br);
    }
}

void put_why_not_predicted(Sink& out, const char* line_break) {
    const char* br = line_break;
    put(out,
        "The match is not predicted this near the TE11 cutoff: the impedance moves%s"
        "fastest there with every dimension, and the model's is far off (a can%s"
        "full-wave finds poorly matched, S11 -4 dB, came out matched), as is its%s"
        "-10 dB width (by 24 deg in the E plane). Measure the match.",
        br, br, br);
}

void put_why_open_end(Sink& out, const Solution& s, const char* line_break) {
    const char* br = line_break;
    switch (s.use) {
        case SolverUse::not_asked:
        case SolverUse::solved:
            break;
        case SolverUse::beyond_limit:
            put(out,
                "The can, %.2f mm long%s, needs more unknowns along its%s"
                "profile than the moment method's %d, so what it radiates comes from the%s"
                "open-end model.",
                s.length_mm, s.length_given ? "" : " (whole half guide wavelengths)", br,
                MAX_UNKNOWNS, br);
            break;
        case SolverUse::probe_does_not_fit:
            put(out,
                "The probe as placed (%.2f mm from the back, %.2f mm long, wire %.2f mm) is not "
                "one%s"
                "the moment method takes (inside a %.2f mm can and a wire's width clear of its%s"
                "back and open end, its wire at most a quarter of its length), so what the can%s"
                "radiates comes from the open-end model.",
                s.probe.to_back_mm, s.probe.length_mm, s.probe.diameter_mm, br, s.length_mm, br,
                br);
            break;
        case SolverUse::beyond_size:
            // Just past the bound, a third decimal shows which side.
            put(out, "The can is %.*f wavelengths across, past the %.1f the moment method serves.",
                floor_of(100.0 * s.diameter_wavelengths + 0.5) > 100.0 * MAX_SOLVED_WAVELENGTHS ? 2
                                                                                                : 3,
                s.diameter_wavelengths, MAX_SOLVED_WAVELENGTHS);
            break;
        case SolverUse::check_failed:
            if (std::isfinite(s.energy_check_percent)) {
                put(out,
                    "The moment method's energy check misses by %.1f %% here (it serves within "
                    "%.1f %%).",
                    s.energy_check_percent, ENERGY_CHECK_PERCENT);
            } else {
                put(out,
                    "The moment method's energy check fails here: its far field carries no power.");
            }
            break;
        case SolverUse::hardly_couples:
            put(out,
                "At %.2f mm from the back and %.2f mm long, this probe hardly couples to the can%s",
                s.probe.to_back_mm, s.probe.length_mm, br);
            put(out, "(%.2g ohm of resistance", s.resistance_ohm);
            if (!std::isnan(s.coupling_db)) {
                put(out, "; %.0f dB less power than a quarter-wave probe takes", -s.coupling_db);
            }
            put(out, ").");
            break;
    }
}

void put_flare(Sink& out, const Design& design, const char* line_break) {
    if (!flared(design)) {
        return;
    }
    const CanMeasures& m = design.measured;
    put(out,
        "With its flare: a cone of the can's wall from the open end to a mouth%s"
        "%.2f mm across inside, %.2f mm long (%.1f deg off the axis); the mouth is%s"
        "now the open end.",
        line_break, m.flare_mouth_mm, m.flare_length_mm, flare_half_angle_deg(design), line_break);
    if (!design.flare_not_modelled) {
        put(out, "%s", line_break);
        put_flare_error(out, line_break);
    }
}

void put_flare_error(Sink& out, const char* line_break) {
    put(out,
        "The flare's figures are the moment method's own: on long flares it gives%s"
        "the conical horn's aperture model within 0.2 dB and 3 deg, and no full-wave%s"
        "run of a flared can checks them.",
        line_break, line_break);
}

void put_flare_not_modelled(Sink& out, const Solution& s, const char* line_break) {
    const char* br = line_break;
    put(out, "The flare is not modelled: the moment method does not serve this can%s(", br);
    switch (s.use) {
        case SolverUse::not_asked:
        case SolverUse::solved:
            put(out, "it was not asked");
            break;
        case SolverUse::beyond_limit:
            put(out, "it needs more than %d unknowns along its profile", MAX_UNKNOWNS);
            break;
        case SolverUse::probe_does_not_fit:
            put(out, "the probe as placed is not one it takes");
            break;
        case SolverUse::beyond_size:
            put(out, "its mouth is %.2f wavelengths across, past the %.1f it serves",
                s.diameter_wavelengths, MAX_SOLVED_WAVELENGTHS);
            break;
        case SolverUse::check_failed:
            put(out, "its energy check does not hold within %.1f %%", ENERGY_CHECK_PERCENT);
            break;
        case SolverUse::hardly_couples:
            put(out, "the probe hardly couples to it");
            break;
    }
    put(out, "),%sand the open-end model knows no flare: no beam or dish figures for it.", br);
}

void put_flare_suggestion(Sink& out, const Design& design, const char* line_break) {
    const FlareSuggestion f = flare_suggestion(design);
    if (!f.found) {
        return;
    }
    const char* br = line_break;
    put(out,
        "The flare that does best on this dish, searched by the moment method, is%s"
        "--flare=%.0f,%.0f: a cone from the open end to a mouth %.0f mm across inside,%s"
        "%.0f mm long; gain %.1f dBi, beam %.0f by %.0f deg at -3 dB",
        br, f.mouth_mm, f.length_mm, f.mouth_mm, br, f.length_mm, f.directivity_dbi, f.hpbw_e_deg,
        f.hpbw_h_deg);
    if (design.solution.match_predicted) {
        put(out, ", S11 ");
        put_s11_db(out, f.s11_db);
        put(out, " dB at the%sprobe to drill; ", br);
    } else {
        put(out, ";%s", br);
    }
    put(out,
        "aperture efficiency %.0f %% (spillover %.0f %%), dish gain %.1f%sdBi, with its "
        "phase centre, ",
        100.0 * f.aperture_efficiency, 100.0 * f.spillover_efficiency, f.gain_dbi, br);
    const double mm = whole_mm(f.phase_centre_mm);
    if (mm == 0.0) {
        put(out, "at the mouth");
    } else {
        put(out, "%.0f mm %s the mouth", mm < 0.0 ? -mm : mm, mm < 0.0 ? "in front of" : "inside");
    }
    put(out, ", at the focus.");
}

void put_given_length(Sink& out, const Design& design, const char* line_break) {
    const CanLength& l = design.length;
    const CanFigures& can = design.can;
    const char* br = line_break;
    if (!(l.length_mm > 0.0) || l.rule == LengthRule::none) {
        return;
    }
    if (!l.too_short) {
        put(out, "Can length %.2f mm: long enough", l.length_mm);
        if (can.mode == Mode::single) {
            put(out, "; TM01 is %.1f dB down at the open end", l.tm01_at_open_end_db);
        }
        put(out, ".");
        return;
    }
    if (design.solution.use == SolverUse::solved && design.at_min_length) {
        put_short_can_solved(out, design, br);
        return;
    }
    put(out, "Warning: a can %.2f mm long is too short: ", l.length_mm);
    if (!(l.length_mm > can.probe_to_back_mm)) {
        put(out, "the probe, %.2f mm from the%sback, would stand beyond its open end",
            can.probe_to_back_mm, br);
    } else if (l.rule == LengthRule::tm01_falls_20db) {
        put(out, "TM01 reaches its open end%sonly %.1f dB down from the probe", br,
            l.tm01_at_open_end_db);
    } else {
        put(out, "less than half a guide%swavelength lies in front of the probe", br);
    }
    put(out, "; at least %.2f mm will do.", l.min_length_mm);
}

void put_verdict(Sink& out, const Design& design, const char* line_break) {
    const char* br = line_break;
    const CanFigures& can = design.can;
    switch (design.verdict) {
        case Verdict::too_narrow:
            put(out, "too narrow: the can does not carry ");
            put_mhz(out, can.frequency_mhz);
            put(out, " MHz at all;%suse a can wider than %.2f mm.", br, can.single_mode_min_mm);
            break;
        case Verdict::near_cutoff:
            put(out,
                "single mode, near the TE11 cutoff: a poor can for this frequency;%sthe probe "
                "position moves %.2f mm per mm of diameter, so small dents and%stape errors "
                "matter. A can from %.2f mm is clear of the cutoff.",
                br, can.probe_shift_mm_per_diameter_mm, br, design.recommended_min_mm);
            break;
        case Verdict::single:
            put(out, "single mode: only TE11 propagates, as it should.");
            break;
        case Verdict::near_tm01_cutoff:
            put(out,
                "single mode, near the TM01 cutoff: TM01 is cut off, but its field from%sthe "
                "probe falls 20 dB only over %.2f mm, more than a guide%swavelength, so it "
                "reaches the open end and squints the beam.%sA can narrower than %.2f mm is "
                "clear of the TM01 cutoff.",
                br, design.length.tm01_20db_length_mm, br, br, design.recommended_max_mm);
            break;
        case Verdict::multimode:
            put(out,
                "multimode: TM01 propagates too, so the can is wider than ideal;%sa can narrower "
                "than %.2f mm carries only TE11.",
                br, can.single_mode_max_mm);
            break;
    }
    put(out, "%s", br);
    put_mhz(out, can.frequency_mhz);
    put(out, " MHz is ");
    print_distance(out, can.frequency_mhz, can.te11_cutoff_mhz, "TE11");
    put(out, "%sand ", br);
    print_distance(out, can.frequency_mhz, can.tm01_cutoff_mhz, "TM01");
    put(out, ".");
}

void print_text_report(Sink& out, const Design& design) {
    print_can_lines(out, design, CanLines::in_words);
    print_builder_block(out, design);
    print_band_positions(out, design);
}

}  // namespace cwcalc
