// The drilling template: an SVG page at true size (one user unit is one
// millimetre) that the builder prints at 100 %, wraps round the can with
// its top edge on the closed back, and centre-punches through.
//
// Page layout, in mm from the top left corner:
//   text lines              y 8 to 50
//   the strip               from the reference edge at y 60 down, as wide
//                           as the can's outer circumference where that fits
//   probe gauge             y 222
//   scale bar (100 mm)      y 240
// No element carries a transform, so every coordinate in the file is a
// position on the paper.
#include <algorithm>
#include <cstdio>

#include "report/report.h"
#include "report/words.h"

namespace cwcalc {
namespace {

// 180 × 250 mm fits A4 (210 × 297) and US Letter (215.9 × 279.4) with at
// least 15 mm of margin on every side.
constexpr double PAGE_WIDTH_MM = 180.0;
constexpr double PAGE_HEIGHT_MM = 250.0;
constexpr double LEFT_MM = 5.0;
constexpr double EDGE_Y_MM = 60.0;
// The strip may reach down to here; below it stand the gauge and the scale.
constexpr double STRIP_BOTTOM_MM = 208.0;
constexpr double STRIP_MAX_WIDTH_MM = PAGE_WIDTH_MM - 2.0 * LEFT_MM;
constexpr double STRIP_MAX_LENGTH_MM = STRIP_BOTTOM_MM - EDGE_Y_MM;
// Room kept between the hole and the strip's lower end.
constexpr double HOLE_CLEARANCE_MM = 6.0;
constexpr double GAUGE_Y_MM = 222.0;
constexpr double GAUGE_X_MM = 10.0;
constexpr double SCALE_Y_MM = 240.0;
constexpr double SCALE_X_MM = 10.0;
// The probe is a quarter free-space wavelength and stands a quarter guide
// wavelength, which is longer, from the back: a probe whose hole fits on
// the strip always fits on the gauge.
constexpr double MAX_GAUGE_MM = PAGE_WIDTH_MM - 2.0 * GAUGE_X_MM;
static_assert(STRIP_MAX_LENGTH_MM <= MAX_GAUGE_MM, "the gauge must take any probe the strip takes");
constexpr double TEXT_SIZE_MM = 3.6;

struct Layout {
    double hole_mm;
    bool pilot;              // no hole size given: a pilot hole
    double hole_reach_mm;    // from the reference edge past the hole's far side, with clearance
    double strip_width_mm;   // the circumference, or as much as fits
    bool wraps_round;        // the strip is the whole circumference
    double strip_length_mm;  // from the reference edge along the can's axis
    double hole_x_mm;
    double hole_y_mm;
    double scale_mm;  // 100, or 50 where 100 does not fit
};

Layout layout_of(const Design& design, double hole_mm) {
    const CanFigures& can = design.can;
    Layout l{};
    l.pilot = !(hole_mm > 0.0);
    l.hole_mm = l.pilot ? PILOT_HOLE_MM : hole_mm;
    // The paper goes round the outside of the can.
    const double circumference_mm = PI * design.outer_diameter_mm;
    l.wraps_round = circumference_mm <= STRIP_MAX_WIDTH_MM;
    l.strip_width_mm = l.wraps_round ? circumference_mm : STRIP_MAX_WIDTH_MM;
    l.hole_reach_mm = can.probe_to_back_mm + l.hole_mm / 2.0 + HOLE_CLEARANCE_MM;
    const double needed_mm =
        std::max(l.hole_reach_mm, design.length.min_length_mm + HOLE_CLEARANCE_MM);
    l.strip_length_mm = std::min(needed_mm, STRIP_MAX_LENGTH_MM);
    l.hole_x_mm = LEFT_MM + l.strip_width_mm / 2.0;
    l.hole_y_mm = EDGE_Y_MM + can.probe_to_back_mm;
    l.scale_mm = PAGE_WIDTH_MM - 2.0 * SCALE_X_MM >= 100.0 ? 100.0 : 50.0;
    return l;
}

void print_line(Sink& out, const char* id, double x1, double y1, double x2, double y2,
                const char* style) {
    put(out, "  <line%s%s%s x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" %s/>\n",
        id != nullptr ? " id=\"" : "", id != nullptr ? id : "", id != nullptr ? "\"" : "", x1, y1,
        x2, y2, style);
}

constexpr const char* THIN = R"(stroke="#000" stroke-width="0.3" stroke-linecap="butt")";
constexpr const char* THICK = R"(stroke="#000" stroke-width="0.6" stroke-linecap="butt")";
constexpr const char* DASHED =
    R"(stroke="#000" stroke-width="0.3" stroke-dasharray="2 1.5" stroke-linecap="butt")";

// A line of text is opened, its words written by the caller, then closed.
void open_text(Sink& out, double x_mm, double y_mm, const char* weight = "normal") {
    put(out,
        "  <text x=\"%.3f\" y=\"%.3f\" font-family=\"sans-serif\" font-size=\"%.1f\" "
        "font-weight=\"%s\">",
        x_mm, y_mm, TEXT_SIZE_MM, weight);
}

void close_text(Sink& out) { put(out, "</text>\n"); }

void print_words(Sink& out, const Design& design, const Layout& l) {
    const CanFigures& can = design.can;
    open_text(out, LEFT_MM, 8.0, "bold");
    put(out, "cwcalc drilling template: print at 100 %% (no fit to page)");
    close_text(out);
    open_text(out, LEFT_MM, 14.0);
    put(out, "Can: %.2f mm inner diameter (%.3f in), ", can.diameter_mm, can.diameter_in);
    if (design.channel) {
        put(out, "channel %d (%.0f MHz, %s GHz band)", design.channel->number, can.frequency_mhz,
            band_name(design.channel->band));
    } else {
        put_mhz(out, can.frequency_mhz);
        put(out, " MHz");
    }
    close_text(out);
    open_text(out, LEFT_MM, 20.0);
    put(out, "Probe to back: %.2f mm, from the closed back to the centre of the hole",
        can.probe_to_back_mm);
    close_text(out);
    open_text(out, LEFT_MM, 26.0);
    put(out, "Probe length: %.2f mm, from the inner wall to the tip", can.probe_length_mm);
    close_text(out);
    open_text(out, LEFT_MM, 32.0);
    put(out, "Verdict: %s; hole %.1f mm%s", verdict_in_words(verdict_of(can)), l.hole_mm,
        l.pilot ? " (pilot: drill it out to fit the socket)" : "");
    close_text(out);
    open_text(out, LEFT_MM, 38.0, can.near_cutoff ? "bold" : "normal");
    put(out, "The can must be at least %.1f mm long.", design.length.min_length_mm);
    if (can.near_cutoff) {
        put(out, " Near the TE11 cutoff: measure the can carefully.");
    }
    close_text(out);
    open_text(out, LEFT_MM, 44.0);
    put(out, "Check the scale bar with a ruler. Wrap the strip with its top edge on the closed");
    close_text(out);
    open_text(out, LEFT_MM, 50.0);
    put(out, "back, punch the cross, drill, fit the socket, cut the probe against the gauge.");
    close_text(out);
}

void print_strip(Sink& out, const Design& design, const Layout& l) {
    const double left = LEFT_MM;
    const double right = LEFT_MM + l.strip_width_mm;
    const double bottom = EDGE_Y_MM + l.strip_length_mm;
    // The cut line round the strip, then the reference edge over its top.
    put(out, "  <rect x=\"%.3f\" y=\"%.3f\" width=\"%.3f\" height=\"%.3f\" fill=\"none\" %s/>\n",
        left, EDGE_Y_MM, l.strip_width_mm, l.strip_length_mm, DASHED);
    print_line(out, "back-edge", left, EDGE_Y_MM, right, EDGE_Y_MM, THICK);
    open_text(out, left, EDGE_Y_MM - 2.0);
    put(out, "this edge on the closed back of the can");
    close_text(out);
    if (l.wraps_round) {
        // The ends meet on a can of the diameter given: a gap or an overlap
        // shows a different can.
        print_line(out, "strip-start", left, EDGE_Y_MM, left, bottom, THICK);
        print_line(out, "strip-end", right, EDGE_Y_MM, right, bottom, THICK);
        open_text(out, left + 1.5, bottom - 2.0);
        put(out, "the ends meet round a can %.1f mm round outside (%.2f mm across, wall %.2f mm)",
            l.strip_width_mm, design.outer_diameter_mm, design.measured.wall_mm);
        close_text(out);
    } else {
        open_text(out, left + 1.5, bottom - 2.0);
        put(out, "the strip covers %.1f of the can's %.1f mm outer circumference", l.strip_width_mm,
            PI * design.outer_diameter_mm);
        close_text(out);
    }
    const double min_length_mm = design.length.min_length_mm;
    if (min_length_mm <= l.strip_length_mm - 1.0) {
        print_line(out, "min-can-length", left, EDGE_Y_MM + min_length_mm, right,
                   EDGE_Y_MM + min_length_mm, DASHED);
        open_text(out, left + 1.5, EDGE_Y_MM + min_length_mm - 1.5);
        put(out, "the can must reach at least to here (%.1f mm)", min_length_mm);
        close_text(out);
    }
    // The hole: its circle and a crosshair through the drilling point.
    const double arm_mm = l.hole_mm / 2.0 + 5.0;
    print_line(out, nullptr, l.hole_x_mm - arm_mm, l.hole_y_mm, l.hole_x_mm + arm_mm, l.hole_y_mm,
               THIN);
    print_line(out, nullptr, l.hole_x_mm, l.hole_y_mm - arm_mm, l.hole_x_mm, l.hole_y_mm + arm_mm,
               THIN);
    put(out, "  <circle id=\"hole\" cx=\"%.3f\" cy=\"%.3f\" r=\"%.3f\" fill=\"none\" %s/>\n",
        l.hole_x_mm, l.hole_y_mm, l.hole_mm / 2.0, THIN);
}

void print_gauge_and_scale(Sink& out, const Design& design, const Layout& l) {
    const double probe_mm = design.can.probe_length_mm;
    open_text(out, GAUGE_X_MM, GAUGE_Y_MM - 3.0);
    put(out, "probe gauge: %.2f mm, cut the probe to this length", probe_mm);
    close_text(out);
    print_line(out, "probe-gauge", GAUGE_X_MM, GAUGE_Y_MM, GAUGE_X_MM + probe_mm, GAUGE_Y_MM,
               THICK);
    // End ticks above and below the gauge, clear of its own stroke, so that
    // the gauge's length on paper is the line's alone.
    for (const double x : {GAUGE_X_MM, GAUGE_X_MM + probe_mm}) {
        print_line(out, nullptr, x, GAUGE_Y_MM - 2.5, x, GAUGE_Y_MM - 0.3, THIN);
        print_line(out, nullptr, x, GAUGE_Y_MM + 0.3, x, GAUGE_Y_MM + 2.5, THIN);
    }
    open_text(out, SCALE_X_MM, SCALE_Y_MM - 3.0);
    put(out, "scale bar: %.0f mm; measure it, the print must not be scaled", l.scale_mm);
    close_text(out);
    print_line(out, "scale", SCALE_X_MM, SCALE_Y_MM, SCALE_X_MM + l.scale_mm, SCALE_Y_MM, THICK);
    for (int tick = 0; tick <= static_cast<int>(l.scale_mm / 10.0); ++tick) {
        const double x = SCALE_X_MM + 10.0 * tick;
        print_line(out, nullptr, x, SCALE_Y_MM + 0.3, x, SCALE_Y_MM + (tick % 5 == 0 ? 3.0 : 1.5),
                   THIN);
    }
}

}  // namespace

Error template_fits(const Design& design, double hole_mm) {
    const CanFigures& can = design.can;
    const Layout l = layout_of(design, hole_mm);
    Error error;
    if (can.mode == Mode::too_narrow) {
        error.code = ErrorCode::template_too_narrow;
        error.figures = {can.frequency_mhz, can.single_mode_min_mm};
    } else if (l.hole_mm > can.diameter_mm / 2.0) {
        error.code = ErrorCode::template_hole_too_wide;
        error.figures = {l.hole_mm, can.diameter_mm};
    } else if (can.probe_to_back_mm - l.hole_mm / 2.0 < 0.0) {
        error.code = ErrorCode::template_hole_past_back;
        error.figures = {l.hole_mm, can.probe_to_back_mm};
    } else if (!(l.hole_reach_mm <= STRIP_MAX_LENGTH_MM)) {
        // Near cutoff a wider can helps; otherwise the frequency is low and
        // the page is too short.
        error.code =
            can.near_cutoff ? ErrorCode::template_hole_too_far : ErrorCode::template_page_too_short;
        error.figures = {can.probe_to_back_mm,
                         STRIP_MAX_LENGTH_MM - HOLE_CLEARANCE_MM - l.hole_mm / 2.0};
    }
    return error;
}

void print_template_svg(Sink& out, const Design& design, double hole_mm) {
    const Layout l = layout_of(design, hole_mm);
    put(out,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0fmm\" height=\"%.0fmm\" "
        "viewBox=\"0 0 %.0f %.0f\">\n"
        "  <title>cwcalc drilling template</title>\n",
        PAGE_WIDTH_MM, PAGE_HEIGHT_MM, PAGE_WIDTH_MM, PAGE_HEIGHT_MM);
    print_words(out, design, l);
    print_strip(out, design, l);
    print_gauge_and_scale(out, design, l);
    put(out, "</svg>\n");
}

}  // namespace cwcalc
