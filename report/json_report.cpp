// The design as one JSON object, for scripts. Every number is written with
// 17 significant digits, which reads back as the same double; a NaN or an
// infinity, which JSON cannot write, is null.
#include <array>
#include <cstddef>
#include <limits>
#include <optional>

#include "report/json.h"
#include "report/report.h"
#include "report/words.h"

namespace cwcalc {
namespace {

// These short names are the values a script compares against, so changing one changes the output
// format. The switch has no default, which lets a compiler that checks enum switches warn when a
// Mode is added without a name.
const char* mode_name(Mode mode) {
    switch (mode) {
        case Mode::too_narrow:
            return "too narrow";
        case Mode::single:
            return "single";
        case Mode::multimode:
            return "multimode";
    }
    // Reached only when mode holds a value that is none of the three enumerators. The caller still
    // gets a real string to pass on, not a null pointer.
    return "?";
}

// Finer than mode_name: it keeps the two near-cutoff cases as names of their own. The tolerance's
// modes and the band positions use it, while the top object gives the plain mode and puts nearness
// in two booleans beside it.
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

// Without a tolerance the member is still written, as null, so the key is there either way. The
// other printers here that can have nothing to say do the same, and a script can look a key up
// without first testing for it.
void print_tolerance(JsonWriter& json, const Design& design) {
    if (!design.tolerance) {
        json_null(json, "tolerance");
        return;
    }
    const ToleranceRange& t = *design.tolerance;
    json_begin_object(json, "tolerance", Layout::one_line);
    json_range(json, "diameter_mm", t.low_mm, t.high_mm);
    json_begin_array(json, "modes", Layout::one_line);
    // Only the first verdict_count entries of verdicts are written. The key is nullptr because
    // these are array items; a name here would put a member inside an array.
    for (std::size_t i = 0; i < t.verdict_count; ++i) {
        json_string(json, nullptr, verdict_name(t.verdicts[i]));
    }
    json_end(json);
    json_range(json, "probe_to_back_mm", t.probe_to_back_low_mm, t.probe_to_back_high_mm);
    json_end(json);
}

// With no parts this gives an empty array, not null. The channels of a part are the two ends of
// its run, not a list: a part from channel 1 to channel 6 gives the numbers 1 and 6 and nothing
// for those between.
void print_band_parts(JsonWriter& json, const Design& design) {
    json_begin_array(json, "recommended_band_parts", Layout::one_line);
    for (std::size_t i = 0; i < design.band_part_count; ++i) {
        const BandPart& part = design.band_parts[i];
        json_begin_object(json, nullptr, Layout::one_line);
        json_begin_array(json, "channels", Layout::one_line);
        json_integer(json, nullptr, part.first_channel);
        json_integer(json, nullptr, part.last_channel);
        json_end(json);
        json_range(json, "diameter_mm", part.recommended_min_mm, part.recommended_max_mm);
        json_end(json);
    }
    json_end(json);
}

// The outer array uses the lines layout and each object one_line, so every mode takes one line of
// the output. The key "modes" also occurs inside "tolerance", where it holds verdict names and not
// objects.
void print_modes(JsonWriter& json, const Design& design) {
    json_begin_array(json, "modes", Layout::lines);
    for (const ModeCutoff& mode : design.modes) {
        json_begin_object(json, nullptr, Layout::one_line);
        json_string(json, "mode", mode.name);
        json_number(json, "cutoff_mhz", mode.cutoff_mhz);
        json_bool(json, "propagates", mode.propagates);
        json_end(json);
    }
    json_end(json);
}

// Where the moment method serves and whether it served this can: the can's
// width in wavelengths, the energy check and the probe's coupling where
// the can was solved, and why the open-end model speaks where it was asked
// and does (the text's words, lines joined by \n).
void print_solver_domain(JsonWriter& json, const Design& design) {
    // No container is opened here: the members go straight into the object the caller has open,
    // which is the one_line "radiation" object. The json_break_line further down therefore breaks
    // that object's line, and the function must be called before print_radiation closes it.
    const Solution& s = design.solution;
    // Asked is wider than solved: it also covers a solver that was asked but did not serve the
    // can. The energy check and the coupling are passed on in that case too, and become null
    // through NaN only when the solver was not asked at all.
    const bool asked = s.use != SolverUse::not_asked;
    constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
    // A flared can is as wide as its mouth.
    json_model_number(json, "diameter_wavelengths",
                      mouth_diameter_mm(design) / design.can.operating_wavelength_mm);
    json_model_number(json, "energy_check_percent", asked ? s.energy_check_percent : NONE);
    json_model_number(json, "coupling_db", asked ? s.coupling_db : NONE);
    std::array<char, 512> why{};
    Sink words = buffer_sink(why.data(), why.size());
    put_why_open_end(words, s, "\n");
    // An empty text means there was no reason to give, and that is written as null so that a
    // script need not tell "" from a missing reason.
    if (words.length > 0) {
        json_string(json, "why_open_end", why.data(), words.length);
    } else {
        json_null(json, "why_open_end");
    }
    json_break_line(json);
    // The same array is used a second time, from its start, so the model error overwrites the text
    // above. That is sound only because why_open_end has already been written by now; filling this
    // sink any earlier would spoil it. The length must come from error, since words still holds
    // that of the first text.
    Sink error = buffer_sink(why.data(), why.size());
    put_model_error(error, s.use == SolverUse::solved, "\n");
    json_string(json, "model_error", why.data(), error.length);
}

// The radiation model's figures, to 6 significant digits: their last bits
// come from quadrature and are no more than the model gives. The moment
// method's own figures are null where the open-end model speaks.
void print_radiation(JsonWriter& json, const Design& design) {
    if (!design.radiation) {
        json_null(json, "radiation");
        return;
    }
    const Radiation& r = *design.radiation;
    const Solution& s = design.solution;
    // This one flag picks the model for the whole object. Any use other than solved is reported as
    // "open end", and the figures that only the moment method has then go through NONE, which the
    // writer turns into null. The keys stay the same for both models.
    const bool solved = s.use == SolverUse::solved;
    constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
    json_begin_object(json, "radiation", Layout::one_line);
    json_string(json, "model", solved ? "moment method" : "open end");
    json_model_number(json, "length_mm", solved ? s.length_mm : NONE);
    // A reason is given only for a length that the solver's side chose. When the user gave the
    // length, or nothing was solved, there is no choice to explain and the member is null.
    if (solved && !s.length_given) {
        std::array<char, 512> why{};
        Sink words = buffer_sink(why.data(), why.size());
        put_solved_length_reason(words, design, " ");
        json_string(json, "length_reason", why.data(), words.length);
    } else {
        json_null(json, "length_reason");
    }
    // Directivity, like the beam widths below, comes from the radiation struct and is written
    // whichever model speaks. The figures taken from the solution need the solved test.
    json_model_number(json, "directivity_dbi", r.directivity_dbi);
    json_model_number(json, "max_directivity_dbi", solved ? s.max_directivity_dbi : NONE);
    json_model_number(json, "max_direction_deg", solved ? s.max_direction_deg : NONE);
    json_model_number(json, "front_to_back_db", solved ? s.front_to_back_db : NONE);
    // Two conditions are needed here: a can may be solved while its match is not predicted, and a
    // gain that counts the mismatch would then rest on a match nobody can vouch for.
    json_model_number(json, "realized_gain_dbi",
                      solved && s.match_predicted ? s.realized_gain_dbi : NONE);
    json_break_line(json);
    json_model_number(json, "hpbw_e_deg", r.hpbw_e_deg);
    json_model_number(json, "hpbw_h_deg", r.hpbw_h_deg);
    json_model_number(json, "bw10_e_deg", r.bw10_e_deg);
    json_model_number(json, "bw10_h_deg", r.bw10_h_deg);
    json_break_line(json);
    // To the whole mm the fit supports (solver.h), + inside the can.
    json_model_number(json, "phase_centre_mm", solved ? whole_mm(s.phase_centre_mm) : NONE);
    json_model_number(json, "phase_centre_e_mm", solved ? whole_mm(s.phase_centre_e_mm) : NONE);
    json_model_number(json, "phase_centre_h_mm", solved ? whole_mm(s.phase_centre_h_mm) : NONE);
    json_break_line(json);
    print_solver_domain(json, design);
    json_end(json);
}

// The probe as solved: where it stands exactly, its impedance and match and
// the probe that matches to 6 digits; null where nothing was solved.
void print_probe(JsonWriter& json, const Design& design) {
    const Solution& s = design.solution;
    // Everything below reads the solution's fields without asking again whether they were filled,
    // so this early return has to stay ahead of them.
    if (s.use != SolverUse::solved) {
        json_null(json, "probe");
        return;
    }
    json_begin_object(json, "probe", Layout::one_line);
    json_string(json, "name", solved_probe_name(design));
    // The probe's own measures go through json_number, to 17 digits, as they are the position that
    // was solved. The model's results use json_model_number and 6 digits: 1234.5678 would keep
    // only 1234.57.
    json_number(json, "probe_to_back_mm", s.probe.to_back_mm);
    json_number(json, "probe_length_mm", s.probe.length_mm);
    json_number(json, "probe_diameter_mm", s.probe.diameter_mm);
    json_break_line(json);
    // The order carries the meaning, as the items have no keys: resistance first, then reactance.
    // An impedance of 50 - 3j ohm gives 50 and then -3.
    json_begin_array(json, "impedance_ohm", Layout::one_line);
    json_model_number(json, nullptr, s.resistance_ohm);
    json_model_number(json, nullptr, s.reactance_ohm);
    json_end(json);
    // Where the match is not predicted, the impedance is the model's own and
    // nothing follows from it.
    constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
    json_model_number(json, "s11_db", s.match_predicted ? s.s11_db : NONE);
    json_model_number(json, "vswr", s.match_predicted ? s.vswr : NONE);
    json_model_number(json, "radiated_resistance_ohm", s.radiated_resistance_ohm);
    json_break_line(json);
    json_bool(json, "match_predicted", s.match_predicted);
    // The flag and the reason always agree: true goes with a null reason, false with the words.
    // Keep the two branches writing the same key, or the object would change shape with the
    // result.
    if (s.match_predicted) {
        json_null(json, "why_not_predicted");
    } else {
        std::array<char, 512> why{};
        Sink words = buffer_sink(why.data(), why.size());
        put_why_not_predicted(words, "\n");
        json_string(json, "why_not_predicted", why.data(), words.length);
    }
    // The deepest S11 the model's error supports: a figure below it says
    // only that the match is at least that deep.
    json_number(json, "s11_floor_db", SOLVED_S11_FLOOR_DB);
    // The probe's place and length are written whenever a matching probe was found, but its S11
    // only when the match is predicted. The second solution sits inside the first one's object, so
    // it can appear only when there is a first.
    if (s.matched.found) {
        json_begin_object(json, "matched", Layout::one_line);
        json_model_number(json, "probe_to_back_mm", s.matched.to_back_mm);
        json_model_number(json, "probe_length_mm", s.matched.length_mm);
        json_model_number(json, "s11_db", s.match_predicted ? s.matched.s11_db : NONE);
        if (s.matched.other_found) {
            json_begin_object(json, "other", Layout::one_line);
            json_model_number(json, "probe_to_back_mm", s.matched.other_to_back_mm);
            json_model_number(json, "probe_length_mm", s.matched.other_length_mm);
            json_model_number(json, "s11_db", s.match_predicted ? s.matched.other_s11_db : NONE);
            json_end(json);
        } else {
            json_null(json, "other");
        }
        json_end(json);
    } else {
        json_null(json, "matched");
    }
    json_end(json);
}

// One probe for the channels asked for; null without them.
void print_plan(JsonWriter& json, const Design& design) {
    // A reference to the optional inside the design, so nothing is copied. Every use of plan->
    // below relies on the return just after this for an empty one.
    const std::optional<ChannelPlan>& plan = design.solution.plan;
    if (!plan) {
        json_null(json, "plan");
        return;
    }
    json_begin_object(json, "plan", Layout::one_line);
    json_begin_array(json, "channels", Layout::one_line);
    // This loop and the one over s11_db at the end run over the same count in the same order, so
    // the two arrays match by index. With channels 1, 6 and 11, the second S11 belongs to channel
    // 6.
    for (std::size_t i = 0; i < plan->channels.count; ++i) {
        json_integer(json, nullptr, plan->channels.channels[i].number);
    }
    json_end(json);
    if (plan->found) {
        json_null(json, "reason");
    } else {
        // Why there is none, as the text says it; the figures null.
        std::array<char, 512> reason{};
        Sink words = buffer_sink(reason.data(), reason.size());
        put_plan_miss(words, *plan, " ");
        json_string(json, "reason", reason.data(), words.length);
    }
    // These two are written without testing plan->found. They come out as null only if the plan
    // holds NaN or an infinity there, so code that fills a plan without a solution must not leave
    // an ordinary number in them.
    json_model_number(json, "probe_to_back_mm", plan->to_back_mm);
    json_model_number(json, "probe_length_mm", plan->length_mm);
    const bool predicted = design.solution.match_predicted;
    constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
    json_model_number(json, "worst_s11_db", predicted ? plan->worst_s11_db : NONE);
    json_break_line(json);
    json_begin_array(json, "s11_db", Layout::one_line);
    for (std::size_t i = 0; i < plan->channels.count; ++i) {
        // An unpredicted match gives one null for each channel, not an empty array, which keeps
        // the array as long as the list of channels.
        json_model_number(json, nullptr, predicted ? plan->s11_db[i] : NONE);
    }
    json_end(json);
    json_end(json);
}

// The can's flare as given, and whether the moment method modelled it
// (the text's words where not); null without one.
void print_flare(JsonWriter& json, const Design& design) {
    if (!flared(design)) {
        json_null(json, "flare");
        return;
    }
    json_begin_object(json, "flare", Layout::one_line);
    json_number(json, "mouth_mm", design.measured.flare_mouth_mm);
    json_number(json, "length_mm", design.measured.flare_length_mm);
    json_number(json, "half_angle_deg", flare_half_angle_deg(design));
    // The design stores the opposite sense, hence the negation. Of the two texts that follow, one
    // is null in either case: a flare that was modelled has an error to state, one that was not
    // has a reason.
    json_bool(json, "modelled", !design.flare_not_modelled);
    if (design.flare_not_modelled) {
        std::array<char, 512> why{};
        Sink words = buffer_sink(why.data(), why.size());
        put_flare_not_modelled(words, design.solution, " ");
        json_string(json, "why_not_modelled", why.data(), words.length);
        json_null(json, "model_error");
    } else {
        json_null(json, "why_not_modelled");
        std::array<char, 256> error{};
        Sink words = buffer_sink(error.data(), error.size());
        put_flare_error(words, "\n");
        json_string(json, "model_error", error.data(), words.length);
    }
    json_end(json);
}

// The flare the search found for the dish, the model's figures to 6
// digits and the text's words; null where none was found.
void print_flare_suggestion(JsonWriter& json, const Design& design) {
    // Written before the early return, so that a null suggestion can be read: false here means no
    // search was made, true means a search found nothing. Both members land in the dish object
    // that the caller has open.
    json_bool(json, "flare_searched", flare_searched(design));
    const FlareSuggestion f = flare_suggestion(design);
    if (!f.found) {
        json_null(json, "flare_suggestion");
        return;
    }
    constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
    json_begin_object(json, "flare_suggestion", Layout::one_line);
    json_number(json, "mouth_mm", f.mouth_mm);
    json_number(json, "length_mm", f.length_mm);
    json_model_number(json, "directivity_dbi", f.directivity_dbi);
    json_model_number(json, "hpbw_e_deg", f.hpbw_e_deg);
    json_model_number(json, "hpbw_h_deg", f.hpbw_h_deg);
    json_model_number(json, "s11_db", design.solution.match_predicted ? f.s11_db : NONE);
    json_model_number(json, "phase_centre_mm", whole_mm(f.phase_centre_mm));
    json_break_line(json);
    json_model_number(json, "spillover_efficiency", f.spillover_efficiency);
    json_model_number(json, "aperture_efficiency", f.aperture_efficiency);
    json_model_number(json, "gain_dbi", f.gain_dbi);
    json_break_line(json);
    std::array<char, 640> words{};
    Sink line = buffer_sink(words.data(), words.size());
    put_flare_suggestion(line, design, " ");
    json_string(json, "words", words.data(), line.length);
    json_end(json);
}

// An offset dish: its tape measures and geometry exactly, the model's
// figures to 6 digits.
void print_offset_dish(JsonWriter& json, const Design& design) {
    // Dereferenced without a test: print_dish calls this only after checking that offset_dish
    // holds a value, and any new caller must do so as well.
    const OffsetDishDesign& od = *design.offset_dish;
    const OffsetGeometry& g = od.geometry;
    const OffsetIllumination& i = od.illumination;
    json_begin_object(json, "dish", Layout::one_line);
    // Both kinds of dish use the key "dish" but have different members, for example height_mm and
    // width_mm here against a single diameter_mm. A script should read this flag first to know
    // which set to expect.
    json_bool(json, "offset", true);
    json_number(json, "height_mm", g.height_mm);
    json_number(json, "width_mm", g.width_mm);
    json_number(json, "depth_mm", g.depth_mm);
    json_break_line(json);
    json_number(json, "focal_length_mm", g.focal_length_mm);
    json_number(json, "f_over_d", g.f_over_d);
    json_number(json, "offset_mm", g.offset_mm);
    json_number(json, "feed_angle_deg", g.feed_angle_deg);
    json_number(json, "half_angle_deg", g.half_angle_deg);
    json_break_line(json);
    json_number(json, "focus_to_bottom_mm", g.focus_to_bottom_mm);
    json_number(json, "focus_to_top_mm", g.focus_to_top_mm);
    json_number(json, "aim_from_bottom_mm", g.aim_from_bottom_mm);
    json_number(json, "equivalent_f_over_d", g.equivalent_f_over_d);
    json_break_line(json);
    json_model_number(json, "spillover_efficiency", i.spillover_efficiency);
    json_model_number(json, "taper_efficiency", i.taper_efficiency);
    json_model_number(json, "phase_efficiency", i.phase_efficiency);
    json_model_number(json, "cross_polar_efficiency", i.cross_polar_efficiency);
    json_model_number(json, "blockage_efficiency", i.blockage_efficiency);
    json_model_number(json, "aperture_efficiency", i.aperture_efficiency);
    json_model_number(json, "gain_dbi", od.gain_dbi);
    json_break_line(json);
    json_model_number(json, "edge_taper_bottom_db", i.edge_taper_bottom_db);
    json_model_number(json, "edge_taper_top_db", i.edge_taper_top_db);
    json_model_number(json, "edge_taper_side_db", i.edge_taper_side_db);
    json_bool(json, "can_too_broad", od.can_too_broad);
    print_flare_suggestion(json, design);
    json_break_line(json);
    json_number(json, "far_field_mm", od.far_field_mm);
    json_bool(json, "focus_in_near_field", od.focus_in_near_field);
    json_end(json);
}

// The dish: its shape exactly, the model's figures to 6 digits, four lines.
void print_dish(JsonWriter& json, const Design& design) {
    // The offset dish is tested first and returns, so at most one "dish" member is written even if
    // both optionals were set. Writing both would repeat a key in one object.
    if (design.offset_dish) {
        print_offset_dish(json, design);
        return;
    }
    if (!design.dish) {
        json_null(json, "dish");
        return;
    }
    const DishDesign& dd = *design.dish;
    const Dish& d = dd.dish;
    json_begin_object(json, "dish", Layout::one_line);
    json_bool(json, "offset", false);
    json_number(json, "diameter_mm", d.diameter_mm);
    json_number(json, "focal_length_mm", d.focal_length_mm);
    json_number(json, "f_over_d", d.f_over_d);
    json_break_line(json);
    json_model_number(json, "half_angle_deg", d.half_angle_deg);
    json_model_number(json, "edge_taper_e_db", d.edge_taper_e_db);
    json_model_number(json, "edge_taper_h_db", d.edge_taper_h_db);
    json_break_line(json);
    json_model_number(json, "spillover_efficiency", d.spillover_efficiency);
    json_model_number(json, "illumination_efficiency", d.illumination_efficiency);
    json_model_number(json, "aperture_efficiency", d.aperture_efficiency);
    json_model_number(json, "blockage_efficiency", d.blockage_efficiency);
    json_model_number(json, "gain_dbi", d.gain_dbi);
    json_break_line(json);
    json_model_number(json, "best_f_over_d", dd.best_f_over_d);
    json_model_number(json, "best_f_over_d_efficiency", dd.best_f_over_d_efficiency);
    json_model_number(json, "best_can_diameter_mm", dd.best_can_diameter_mm);
    json_model_number(json, "best_can_efficiency", dd.best_can_efficiency);
    json_bool(json, "can_too_broad", can_too_broad(design));
    print_flare_suggestion(json, design);
    json_break_line(json);
    json_number(json, "far_field_mm", dd.far_field_mm);
    json_bool(json, "focus_in_near_field", dd.focus_in_near_field);
    json_end(json);
}

// What sets the minimum length, in words; nullptr when nothing does.
const char* rule_name(LengthRule rule) {
    switch (rule) {
        // Leaves the switch for the nullptr at the end, which the caller turns into a JSON null.
        // The result must be tested before it is used as a string.
        case LengthRule::none:
            break;
        case LengthRule::three_quarter_guide:
            return "3/4 guide wavelength";
        case LengthRule::tm01_falls_20db:
            return "probe to back + TM01 down 20 dB";
    }
    return nullptr;
}

// The minimum length, what sets it, and what the given length gives: with
// a short can solved, the same can solved at the minimum length.
void print_can_length(JsonWriter& json, const Design& design) {
    const CanLength& l = design.length;
    json_number(json, "min_can_length_mm", l.min_length_mm);
    const char* rule = rule_name(l.rule);
    if (rule != nullptr) {
        json_string(json, "min_can_length_rule", rule);
    } else {
        json_null(json, "min_can_length_rule");
    }
    json_number(json, "tm01_20db_length_mm", l.tm01_20db_length_mm);
    // Written as a negated comparison so that NaN is caught too: NaN > 0.0 is false, so its
    // negation is true and the member is null. The test l.length_mm <= 0.0 would let NaN through
    // to the object below.
    if (!(l.length_mm > 0.0)) {
        json_null(json, "can_length");
        return;
    }
    json_begin_object(json, "can_length", Layout::one_line);
    json_number(json, "length_mm", l.length_mm);
    json_bool(json, "too_short", l.too_short);
    json_number(json, "tm01_at_open_end_db", l.tm01_at_open_end_db);
    // The text's words on the length, in one line.
    std::array<char, 512> words{};
    Sink line = buffer_sink(words.data(), words.size());
    put_given_length(line, design, " ");
    json_string(json, "words", words.data(), line.length);
    // Both tests are needed: the first makes the dereference below valid, the second keeps out
    // figures that would stand beside a can that was not itself solved.
    if (design.at_min_length && design.solution.use == SolverUse::solved) {
        const SolvedAtLength& at = *design.at_min_length;
        json_begin_object(json, "solved_at_min_length", Layout::one_line);
        json_number(json, "length_mm", at.length_mm);
        json_model_number(json, "directivity_dbi", at.directivity_dbi);
        json_model_number(json, "max_direction_deg", at.max_direction_deg);
        // Null where the match is not predicted, as the probe's own S11.
        json_model_number(
            json, "s11_db",
            design.solution.match_predicted ? at.s11_db : std::numeric_limits<double>::quiet_NaN());
        json_end(json);
    } else {
        json_null(json, "solved_at_min_length");
    }
    json_end(json);
}

// What the reason for the recommended probe is called.
const char* reason_name(ProbeReason reason) {
    switch (reason) {
        case ProbeReason::given:
            return "given";
        case ProbeReason::matched:
            return "match";
        case ProbeReason::channel_set:
            return "channel set";
        // The break leads to the return after the switch, so "quarter guide" is also the answer
        // for a value outside the enumerators, unlike the "?" of mode_name.
        case ProbeReason::quarter_guide:
            break;
    }
    return "quarter guide";
}

// The probe to drill, exactly as every output shows it, and why; null for
// a can too narrow.
void print_recommended(JsonWriter& json, const Design& design) {
    if (!design.recommended) {
        json_null(json, "recommended_probe");
        return;
    }
    const RecommendedProbe& r = *design.recommended;
    json_begin_object(json, "recommended_probe", Layout::one_line);
    json_number(json, "probe_to_back_mm", r.to_back_mm);
    json_number(json, "probe_length_mm", r.length_mm);
    json_integer(json, "decimals", r.decimals);
    json_string(json, "reason", reason_name(r.reason));
    json_break_line(json);
    // The report's words: the drilling line, and which probe it is.
    std::array<char, 160> drill{};
    Sink line = buffer_sink(drill.data(), drill.size());
    put_drill_line(line, r);
    json_string(json, "drill", drill.data(), line.length);
    std::array<char, 320> why{};
    Sink words = buffer_sink(why.data(), why.size());
    put_probe_reason(words, design, " ");
    json_string(json, "reason_words", why.data(), words.length);
    json_end(json);
}

}  // namespace

// Opens the top object, adds the members in a fixed order and closes it last. Each printer it
// calls closes the containers it opened, so the top object is again the innermost one when the
// call returns; a missing json_end would put all later members in the wrong place. The deepest
// nesting opened here is four levels, as in top, probe, matched, other, against a limit of
// MAX_JSON_DEPTH, which is 8.
void print_json_report(Sink& out, const Design& design) {
    const CanFigures& can = design.can;
    JsonWriter json = json_writer(out);
    json_begin_object(json, nullptr, Layout::lines);
    json_number(json, "diameter_mm", can.diameter_mm);
    json_number(json, "diameter_in", can.diameter_in);
    json_number(json, "outer_diameter_mm", design.outer_diameter_mm);
    json_number(json, "wall_mm", design.measured.wall_mm);
    json_bool(json, "wall_assumed", design.measured.wall_assumed);
    print_flare(json, design);
    // Channel and band are both given or both null. The frequency is written after them in either
    // case, so a script that needs only that need not look at the channel.
    if (design.channel) {
        json_integer(json, "channel", design.channel->number);
        json_string(json, "band", band_name(design.channel->band));
    } else {
        json_null(json, "channel");
        json_null(json, "band");
    }
    json_number(json, "frequency_mhz", can.frequency_mhz);
    json_number(json, "te11_cutoff_mhz", can.te11_cutoff_mhz);
    json_number(json, "tm01_cutoff_mhz", can.tm01_cutoff_mhz);
    json_number(json, "guide_wavelength_mm", can.guide_wavelength_mm);
    json_number(json, "operating_wavelength_mm", can.operating_wavelength_mm);
    // The same two keys return inside recommended_probe, probe and plan, with values from other
    // structs. Here they are the can's own figures; the probe to drill is the one under
    // recommended_probe.
    json_number(json, "probe_to_back_mm", can.probe_to_back_mm);
    json_number(json, "probe_length_mm", can.probe_length_mm);
    print_can_length(json, design);
    json_string(json, "mode", mode_name(can.mode));
    json_bool(json, "near_cutoff", can.near_cutoff);
    json_bool(json, "near_tm01_cutoff", near_tm01_cutoff(can));
    // The verdict in words, as the text prints it, lines joined by \n.
    std::array<char, 1024> verdict{};
    Sink words = buffer_sink(verdict.data(), verdict.size());
    put_verdict(words, design, "\n");
    json_string(json, "verdict", verdict.data(), words.length);
    print_recommended(json, design);
    // A pair, not a range: a number that is not finite would become null inside the brackets and
    // leave the other readable. The json_range calls below replace the whole pair by a single null
    // in that case.
    json_number_pair(json, "single_mode_diameter_mm", can.single_mode_min_mm,
                     can.single_mode_max_mm);
    json_range(json, "recommended_diameter_mm", design.recommended_min_mm,
               design.recommended_max_mm);
    json_range(json, "recommended_band_diameter_mm", design.band_recommended_min_mm,
               design.band_recommended_max_mm);
    print_band_parts(json, design);
    print_tolerance(json, design);
    print_modes(json, design);
    print_radiation(json, design);
    print_probe(json, design);
    print_plan(json, design);
    print_dish(json, design);
    // Always an array, empty when position_count is 0. The "verdict" of an item is a short name
    // from verdict_name, while the top object's member of the same key holds the report's
    // sentences.
    json_begin_array(json, "band_positions", Layout::lines);
    for (std::size_t i = 0; i < design.position_count; ++i) {
        const BandPosition& position = design.positions[i];
        json_begin_object(json, nullptr, Layout::one_line);
        json_integer(json, "channel", position.channel);
        json_number(json, "frequency_mhz", position.frequency_mhz);
        json_number(json, "probe_to_back_mm", position.probe_to_back_mm);
        json_string(json, "verdict", verdict_name(position.verdict));
        json_end(json);
    }
    json_end(json);
    // Closes the top object, which also ends the text with its line break; the json_end before it
    // closed only the band positions.
    json_end(json);
}

}  // namespace cwcalc
