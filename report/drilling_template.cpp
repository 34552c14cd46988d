// The drilling template: an SVG page at true size (one user unit is one
// millimetre) that the builder prints at 100 %, wraps round the can with
// its top edge on the inner face of the closed back (or, given how far the
// back sits in from the rim, on the rim), and centre-punches through.
//
// Page layout, in mm from the top left corner:
//   text lines              y 6 to 54, wrapped to the page's width
//   the strip               from its top edge at y 60 down, as wide as the
//                           can's outer circumference where that fits; with
//                           the back's inset the top edge is the rim and the
//                           back's inner face a line that far below it
//   probe gauge             y 222
//   scale bar (100 mm)      y 240
// No element carries a transform, so every coordinate in the file is a
// position on the paper. Every line of text is measured with the widest
// advance widths of the common sans-serif fonts and wrapped or made
// smaller, so that it stays inside the page, or inside its strip, whichever
// of them the printer's system has.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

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
// The smallest text a caption is made, before it is wrapped instead.
constexpr double MIN_TEXT_SIZE_MM = 2.5;
// Lines of text follow one another this many font sizes apart.
constexpr double LINE_STEP = 1.3;
// The tallest letters and brackets reach this many font sizes above their
// baseline, and the descenders this many below it (DejaVu Sans, the taller
// of the two fonts the widths cover: 0.76 and 0.24).
constexpr double ASCENT = 0.8;
constexpr double DESCENT = 0.25;
// The clear paper kept between a caption and a line or another caption.
constexpr double CAPTION_GAP_MM = 1.0;
// The last baseline of the caption at the strip's lower end, above that end.
constexpr double END_CAPTION_RISE_MM = 2.0;
// The last baseline of the caption of the can's least length, above its line.
constexpr double MIN_CAPTION_RISE_MM = 1.5;
constexpr double TEXT_TOP_MM = 6.0;
constexpr double TEXT_BOTTOM_MM = 54.0;
constexpr double TEXT_WIDTH_MM = PAGE_WIDTH_MM - 2.0 * LEFT_MM;

// The advance widths of the printable ASCII characters (space to tilde), in
// thousandths of an em: for each, the widest of DejaVu Sans (the usual
// sans-serif of Linux systems) and Liberation Sans (whose widths are
// Arial's, the usual sans-serif elsewhere), read from their hmtx tables and
// rounded up.
constexpr std::array<std::uint16_t, 95> REGULAR_WIDTHS{
    318, 401, 460, 838, 637, 951, 780, 275, 391, 391, 500, 838, 318, 361,  318, 337, 637, 637, 637,
    637, 637, 637, 637, 637, 637, 637, 337, 337, 838, 838, 838, 557, 1016, 685, 687, 723, 771, 667,
    611, 778, 752, 295, 500, 667, 558, 863, 749, 788, 667, 788, 723, 667,  611, 732, 685, 989, 686,
    667, 686, 391, 337, 391, 838, 557, 500, 613, 635, 550, 635, 616, 353,  635, 634, 278, 278, 580,
    278, 975, 634, 612, 635, 635, 412, 521, 393, 634, 592, 818, 592, 592,  525, 637, 337, 637, 838};
constexpr std::array<std::uint16_t, 95> BOLD_WIDTHS{
    349,  457, 521, 838, 696, 1002, 873, 307,  458, 458, 523, 838, 380, 416,  380, 366,
    696,  696, 696, 696, 696, 696,  696, 696,  696, 696, 400, 400, 838, 838,  838, 611,
    1000, 774, 763, 734, 831, 684,  684, 821,  837, 373, 557, 775, 638, 996,  837, 851,
    733,  851, 771, 721, 683, 813,  774, 1104, 771, 725, 726, 458, 366, 458,  838, 557,
    500,  675, 716, 593, 716, 679,  436, 716,  712, 343, 343, 666, 343, 1042, 712, 688,
    716,  716, 494, 596, 479, 712,  652, 924,  646, 652, 583, 712, 366, 712,  838};

// The width in mm of length bytes of UTF-8 text at a font size: each
// character outside ASCII counted as a whole em.
double text_width_mm(const char* text, std::size_t length, double size_mm, bool bold) {
    const std::array<std::uint16_t, 95>& widths = bold ? BOLD_WIDTHS : REGULAR_WIDTHS;
    double thousandths = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 32 && byte < 127) {
            thousandths += widths[static_cast<std::size_t>(byte - 32)];
        } else if ((byte & 0xC0U) != 0x80U) {
            thousandths += 1000.0;
        }
    }
    return thousandths * size_mm / 1000.0;
}

// Text set in lines no wider than width_mm, from x_mm, the first baseline
// at y_mm and each next one a line step lower.
struct TextFrame {
    double x_mm;
    double y_mm;
    double width_mm;
    double size_mm;
    bool bold;
};

// The number of lines text takes in the frame, broken at spaces; with out,
// the lines are written too. A word wider than the frame stands alone on its
// line.
int set_lines(Sink* out, const TextFrame& frame, const char* text) {
    const std::size_t length = std::strlen(text);
    int lines = 0;
    std::size_t start = 0;
    while (start < length) {
        // The longest run of whole words from start that fits.
        std::size_t line_end = start;
        std::size_t next = start;
        while (next < length) {
            std::size_t word_end = next;
            while (word_end < length && text[word_end] != ' ') {
                ++word_end;
            }
            if (line_end > start && text_width_mm(text + start, word_end - start, frame.size_mm,
                                                  frame.bold) > frame.width_mm) {
                break;
            }
            line_end = word_end;
            next = word_end < length ? word_end + 1 : word_end;
        }
        if (out != nullptr) {
            put(*out,
                "  <text x=\"%.3f\" y=\"%.3f\" font-family=\"sans-serif\" font-size=\"%.2f\" "
                "font-weight=\"%s\">%.*s</text>\n",
                frame.x_mm, frame.y_mm + LINE_STEP * frame.size_mm * lines, frame.size_mm,
                frame.bold ? "bold" : "normal", static_cast<int>(line_end - start), text + start);
        }
        ++lines;
        start = next;
    }
    return lines;
}

// The size, at most TEXT_SIZE_MM and at least MIN_TEXT_SIZE_MM, at which
// text fits on one line of width_mm.
double size_to_fit(const char* text, double width_mm, bool bold) {
    const double width_mm_at_full = text_width_mm(text, std::strlen(text), TEXT_SIZE_MM, bold);
    const double size =
        width_mm_at_full <= width_mm ? TEXT_SIZE_MM : TEXT_SIZE_MM * width_mm / width_mm_at_full;
    return std::max(size, MIN_TEXT_SIZE_MM);
}

// A caption inside a strip: on one line made as small as it must be, or
// wrapped below the smallest size; its last line's baseline at y_mm.
void put_caption(Sink& out, double x_mm, double y_mm, double width_mm, const char* text) {
    TextFrame frame{x_mm, y_mm, width_mm, size_to_fit(text, width_mm, false), false};
    const int lines = set_lines(nullptr, frame, text);
    frame.y_mm -= LINE_STEP * frame.size_mm * (lines - 1);
    set_lines(&out, frame, text);
}

// The height in mm a caption set by put_caption in width_mm rises above its
// last baseline, to the top of its first line's tallest letters.
double caption_height_mm(double width_mm, const char* text) {
    const TextFrame frame{0.0, 0.0, width_mm, size_to_fit(text, width_mm, false), false};
    const int lines = set_lines(nullptr, frame, text);
    return frame.size_mm * (LINE_STEP * (lines - 1) + ASCENT);
}

// The font size in mm at which put_caption sets text in width_mm.
double caption_size_mm(double width_mm, const char* text) {
    return size_to_fit(text, width_mm, false);
}

// A caption's words, formatted by the caller into a buffer of its own.
using CaptionText = std::array<char, 200>;

Sink caption_sink(CaptionText& text) {
    text = {};
    return buffer_sink(text.data(), text.size() - 1);
}

// Captions inside the strip stand this far in from its sides.
constexpr double CAPTION_INSET_MM = 1.5;

// The width in mm a caption inside a strip strip_width_mm wide is set in.
double strip_caption_width_mm(double strip_width_mm) {
    return strip_width_mm - 2.0 * CAPTION_INSET_MM;
}

struct Layout {
    double hole_mm;
    bool pilot;              // no hole size given: a pilot hole
    double back_inset_mm;    // how far the back's inner face sits in from the rim; 0 unknown
    double back_y_mm;        // the back's inner face on the paper
    double hole_reach_mm;    // from the strip's top edge past the hole's far side, with clearance
    double strip_width_mm;   // the circumference, or as much as fits
    bool wraps_round;        // the strip is the whole circumference
    double strip_length_mm;  // from the top edge along the can's axis
    double hole_x_mm;
    double hole_y_mm;
    double scale_mm;          // 100, or 50 where 100 does not fit
    bool shows_min_length;    // the can's least length is a line on the strip
    double end_caption_y_mm;  // the last baseline of the caption of the strip's lower end
    CaptionText end_caption;  // how far round the strip goes
    CaptionText min_caption;  // the can's least length
};

// The words at the strip's lower end: how much of the can's outer
// circumference the strip is.
void put_end_caption(Sink& s, const Design& design, double strip_width_mm, bool wraps_round) {
    if (wraps_round) {
        put(s, "the ends meet on a can %.1f mm round (%.2f mm across outside, wall %.2f mm)",
            strip_width_mm, design.outer_diameter_mm, design.measured.wall_mm);
    } else {
        put(s, "the strip covers %.1f of the can's %.1f mm outer circumference", strip_width_mm,
            PI * design.outer_diameter_mm);
    }
}

// The probe the template draws: the one the report recommends (a can too
// narrow has none, and its template is refused).
RecommendedProbe drawn_probe(const Design& design) {
    if (design.recommended) {
        return *design.recommended;
    }
    return {design.can.probe_to_back_mm, design.can.probe_length_mm, 2, ProbeReason::quarter_guide};
}

Layout layout_of(const Design& design, const TemplateSheet& sheet) {
    const RecommendedProbe probe = drawn_probe(design);
    Layout l{};
    l.pilot = !(sheet.hole_mm > 0.0);
    l.hole_mm = l.pilot ? PILOT_HOLE_MM : sheet.hole_mm;
    l.back_inset_mm = sheet.back_inset_mm > 0.0 ? sheet.back_inset_mm : 0.0;
    l.back_y_mm = EDGE_Y_MM + l.back_inset_mm;
    // The paper goes round the outside of the can.
    const double circumference_mm = PI * design.outer_diameter_mm;
    l.wraps_round = circumference_mm <= STRIP_MAX_WIDTH_MM;
    l.strip_width_mm = l.wraps_round ? circumference_mm : STRIP_MAX_WIDTH_MM;
    l.hole_reach_mm = l.back_inset_mm + probe.to_back_mm + l.hole_mm / 2.0 + HOLE_CLEARANCE_MM;
    const double min_length_mm = design.length.min_length_mm;
    const double caption_width_mm = strip_caption_width_mm(l.strip_width_mm);
    Sink s = caption_sink(l.end_caption);
    put_end_caption(s, design, l.strip_width_mm, l.wraps_round);
    s = caption_sink(l.min_caption);
    put(s, "the can must reach at least to here (%.2f mm)", min_length_mm);
    // The caption at the lower end, wrapped on a narrow strip, stands below
    // both the line of the can's least length and the hole.
    const double end_caption_mm = CAPTION_GAP_MM +
                                  caption_height_mm(caption_width_mm, l.end_caption.data()) +
                                  END_CAPTION_RISE_MM;
    const double above_end_mm =
        l.back_inset_mm + std::max(min_length_mm, probe.to_back_mm + l.hole_mm / 2.0);
    const double needed_mm =
        std::max({l.hole_reach_mm, l.back_inset_mm + min_length_mm + HOLE_CLEARANCE_MM,
                  above_end_mm + end_caption_mm});
    l.strip_length_mm = std::min(needed_mm, STRIP_MAX_LENGTH_MM);
    const double bottom_mm = EDGE_Y_MM + l.strip_length_mm;
    l.hole_x_mm = LEFT_MM + l.strip_width_mm / 2.0;
    l.hole_y_mm = l.back_y_mm + probe.to_back_mm;
    l.scale_mm = PAGE_WIDTH_MM - 2.0 * SCALE_X_MM >= 100.0 ? 100.0 : 50.0;
    const double min_y_mm = l.back_y_mm + min_length_mm;
    l.shows_min_length = min_y_mm <= bottom_mm - 1.0;
    l.end_caption_y_mm = bottom_mm - END_CAPTION_RISE_MM;
    if (l.shows_min_length && min_y_mm + end_caption_mm > bottom_mm) {
        // The page ends too soon for the caption below the line: it stands
        // above the line's own caption instead.
        const double min_caption_top_mm = min_y_mm - MIN_CAPTION_RISE_MM -
                                          caption_height_mm(caption_width_mm, l.min_caption.data());
        l.end_caption_y_mm = min_caption_top_mm - CAPTION_GAP_MM -
                             DESCENT * caption_size_mm(caption_width_mm, l.end_caption.data());
    }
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

// The sentences above the strip, each as a paragraph with its weight.
struct Paragraph {
    std::array<char, 320> text;
    bool bold;
};

constexpr std::size_t PARAGRAPHS = 10;

std::array<Paragraph, PARAGRAPHS> words_of(const Design& design, const Layout& l) {
    const CanFigures& can = design.can;
    std::array<Paragraph, PARAGRAPHS> p{};
    const auto text = [&p](std::size_t i) {
        return buffer_sink(p[i].text.data(), p[i].text.size() - 1);
    };
    Sink s = text(0);
    put(s, "cwcalc drilling template: print at 100 %% (no fit to page)");
    p[0].bold = true;
    s = text(1);
    put(s, "Can: %.2f mm inner diameter (%.3f in), ", can.diameter_mm, can.diameter_in);
    if (design.channel) {
        put(s, "channel %d (%.0f MHz, %s GHz band)", design.channel->number, can.frequency_mhz,
            band_name(design.channel->band));
    } else {
        put_mhz(s, can.frequency_mhz);
        put(s, " MHz");
    }
    // The report's figures for the probe it recommends, with its decimals,
    // and which probe that is.
    const RecommendedProbe probe = drawn_probe(design);
    s = text(2);
    put(s, "Probe to back: ");
    put_probe_mm(s, probe, probe.to_back_mm);
    put(s, " mm, from the inner face of the closed back to the centre of the hole");
    s = text(3);
    put(s, "Probe length: ");
    put_probe_mm(s, probe, probe.length_mm);
    put(s, " mm, from the inner wall to the tip");
    s = text(4);
    put(s, "This is ");
    put_probe_reason(s, design, " ");
    put(s, ".");
    s = text(5);
    put(s, "Verdict: %s; hole %.1f mm%s", verdict_in_words(design.verdict), l.hole_mm,
        l.pilot ? " (pilot: drill it out to fit the socket)" : "");
    s = text(6);
    put(s, "The can must be at least %.2f mm long.", design.length.min_length_mm);
    s = text(9);
    if (can.near_cutoff) {
        put(s, "Near the TE11 cutoff: measure the can carefully.");
    }
    p[9].bold = true;
    s = text(7);
    if (l.back_inset_mm > 0.0) {
        put(s,
            "Cut out the strip and wrap it with its top edge on the can's rim: the thick line "
            "%.1f mm below it is the inner face of the closed back, which the hole is measured "
            "from.",
            l.back_inset_mm);
    } else {
        put(s,
            "The strip's top edge is the inner face of the closed back, not the rim: the back sits "
            "in from the rim. Stand a ruler inside the can on the back, read the depth at the rim, "
            "and wrap the strip with its top edge that far below the rim (or give that depth as "
            "the back's inset, and the rim line is drawn too).");
    }
    s = text(8);
    put(s,
        "Check the scale bar with a ruler; punch the cross, drill, fit the socket, cut the probe "
        "against the gauge.");
    for (Paragraph& paragraph : p) {
        paragraph.text.back() = '\0';
    }
    return p;
}

// The paragraphs from the top of the page, in the largest size at which
// they all fit above the strip.
void print_words(Sink& out, const Design& design, const Layout& l) {
    const std::array<Paragraph, PARAGRAPHS> paragraphs = words_of(design, l);
    // From TEXT_SIZE_MM down in steps of 0.1 mm, to MIN_TEXT_SIZE_MM at least.
    double size = TEXT_SIZE_MM;
    for (int step = 0; size > MIN_TEXT_SIZE_MM; ++step) {
        size = TEXT_SIZE_MM - 0.1 * step;
        int lines = 0;
        for (const Paragraph& p : paragraphs) {
            lines += set_lines(nullptr, {LEFT_MM, 0.0, TEXT_WIDTH_MM, size, p.bold}, p.text.data());
        }
        if (TEXT_TOP_MM + LINE_STEP * size * (lines - 1) <= TEXT_BOTTOM_MM) {
            break;
        }
    }
    double y = TEXT_TOP_MM;
    for (const Paragraph& p : paragraphs) {
        const int lines = set_lines(&out, {LEFT_MM, y, TEXT_WIDTH_MM, size, p.bold}, p.text.data());
        y += LINE_STEP * size * lines;
    }
}

// Sets a caption inside the strip, its last line's baseline at y_mm.
void strip_caption(Sink& out, const Layout& l, double y_mm, const CaptionText& text) {
    put_caption(out, LEFT_MM + CAPTION_INSET_MM, y_mm, strip_caption_width_mm(l.strip_width_mm),
                text.data());
}

void print_strip(Sink& out, const Design& design, const Layout& l) {
    const double left = LEFT_MM;
    const double right = LEFT_MM + l.strip_width_mm;
    const double bottom = EDGE_Y_MM + l.strip_length_mm;
    // The cut line round the strip, then its top edge.
    put(out, "  <rect x=\"%.3f\" y=\"%.3f\" width=\"%.3f\" height=\"%.3f\" fill=\"none\" %s/>\n",
        left, EDGE_Y_MM, l.strip_width_mm, l.strip_length_mm, DASHED);
    if (l.back_inset_mm > 0.0) {
        print_line(out, "rim-edge", left, EDGE_Y_MM, right, EDGE_Y_MM, THICK);
        put_caption(out, left, EDGE_Y_MM - 2.0, l.strip_width_mm, "this edge on the can's rim");
        print_line(out, "back-edge", left, l.back_y_mm, right, l.back_y_mm, THICK);
        CaptionText text;
        Sink s = caption_sink(text);
        put(s, "inner face of the back, %.1f mm in from the rim", l.back_inset_mm);
        strip_caption(out, l, l.back_y_mm + 4.0, text);
    } else {
        print_line(out, "back-edge", left, EDGE_Y_MM, right, EDGE_Y_MM, THICK);
        put_caption(out, left, EDGE_Y_MM - 2.0, l.strip_width_mm,
                    "this edge on the inner face of the closed back");
    }
    if (l.wraps_round) {
        // The ends meet on a can of the diameter given: a gap or an overlap
        // shows a different can.
        print_line(out, "strip-start", left, EDGE_Y_MM, left, bottom, THICK);
        print_line(out, "strip-end", right, EDGE_Y_MM, right, bottom, THICK);
    }
    strip_caption(out, l, l.end_caption_y_mm, l.end_caption);
    if (l.shows_min_length) {
        const double min_y_mm = l.back_y_mm + design.length.min_length_mm;
        print_line(out, "min-can-length", left, min_y_mm, right, min_y_mm, DASHED);
        strip_caption(out, l, min_y_mm - MIN_CAPTION_RISE_MM, l.min_caption);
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
    const RecommendedProbe probe = drawn_probe(design);
    const double probe_mm = probe.length_mm;
    std::array<char, 120> text{};
    Sink s = buffer_sink(text.data(), text.size() - 1);
    put(s, "probe gauge: ");
    put_probe_mm(s, probe, probe_mm);
    put(s, " mm, cut the probe to this length");
    put_caption(out, GAUGE_X_MM, GAUGE_Y_MM - 3.0, PAGE_WIDTH_MM - LEFT_MM - GAUGE_X_MM,
                text.data());
    print_line(out, "probe-gauge", GAUGE_X_MM, GAUGE_Y_MM, GAUGE_X_MM + probe_mm, GAUGE_Y_MM,
               THICK);
    // End ticks above and below the gauge, clear of its own stroke, so that
    // the gauge's length on paper is the line's alone.
    for (const double x : {GAUGE_X_MM, GAUGE_X_MM + probe_mm}) {
        print_line(out, nullptr, x, GAUGE_Y_MM - 2.5, x, GAUGE_Y_MM - 0.3, THIN);
        print_line(out, nullptr, x, GAUGE_Y_MM + 0.3, x, GAUGE_Y_MM + 2.5, THIN);
    }
    text = {};
    s = buffer_sink(text.data(), text.size() - 1);
    put(s, "scale bar: %.0f mm; measure it, the print must not be scaled", l.scale_mm);
    put_caption(out, SCALE_X_MM, SCALE_Y_MM - 3.0, PAGE_WIDTH_MM - LEFT_MM - SCALE_X_MM,
                text.data());
    print_line(out, "scale", SCALE_X_MM, SCALE_Y_MM, SCALE_X_MM + l.scale_mm, SCALE_Y_MM, THICK);
    for (int tick = 0; tick <= static_cast<int>(l.scale_mm / 10.0); ++tick) {
        const double x = SCALE_X_MM + 10.0 * tick;
        print_line(out, nullptr, x, SCALE_Y_MM + 0.3, x, SCALE_Y_MM + (tick % 5 == 0 ? 3.0 : 1.5),
                   THIN);
    }
}

}  // namespace

Error template_fits(const Design& design, const TemplateSheet& sheet) {
    const CanFigures& can = design.can;
    const Layout l = layout_of(design, sheet);
    const double to_back_mm = drawn_probe(design).to_back_mm;
    Error error;
    if (can.mode == Mode::too_narrow) {
        error.code = ErrorCode::template_too_narrow;
        error.figures = {can.frequency_mhz, can.single_mode_min_mm};
    } else if (l.hole_mm > can.diameter_mm / 2.0) {
        error.code = ErrorCode::template_hole_too_wide;
        error.figures = {l.hole_mm, can.diameter_mm};
    } else if (to_back_mm - l.hole_mm / 2.0 < 0.0) {
        error.code = ErrorCode::template_hole_past_back;
        error.figures = {l.hole_mm, to_back_mm};
    } else if (!(l.hole_reach_mm <= STRIP_MAX_LENGTH_MM)) {
        // Near cutoff a wider can helps; otherwise the frequency is low and
        // the page is too short.
        error.code =
            can.near_cutoff ? ErrorCode::template_hole_too_far : ErrorCode::template_page_too_short;
        error.figures = {to_back_mm, STRIP_MAX_LENGTH_MM - HOLE_CLEARANCE_MM - l.hole_mm / 2.0 -
                                         l.back_inset_mm};
    }
    return error;
}

void print_template_svg(Sink& out, const Design& design, const TemplateSheet& sheet) {
    const Layout l = layout_of(design, sheet);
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
