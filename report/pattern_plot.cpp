// The polar plot of the beam: both planes in dB, 0 degrees (the can's axis)
// at the top, each plane mirrored into both half planes so that each curve
// is whole. Angles are labelled every 30 degrees round the outside; the
// inner dB rings are labelled along a ray in the back half, the one where
// the labels stand clearest of the two curves, and the outer ring (0 dB)
// in the heading.
//
// Sizes are in the picture's own units (pixels at 1:1). Its text is 14
// units high, so that it is still 12 pixels or more where a phone's page
// shows the 400-unit-wide picture 360 pixels wide.
#include <array>
#include <cstddef>

#include "numeric/maths.h"
#include "report/report.h"
#include "report/words.h"

namespace cwcalc {
namespace {

constexpr double WIDTH = 400.0;
constexpr double CENTRE_X = 200.0;
constexpr double CENTRE_Y = 231.0;
constexpr double RADIUS = 150.0;  // 0 dB
constexpr double FLOOR_DB = -30.0;
constexpr double FONT = 14.0;
// Below the circle and its angle labels, the notes, one line each.
constexpr double NOTES_Y = CENTRE_Y + RADIUS + 42.0;
constexpr double NOTE_STEP = 19.0;
// A character's width in DejaVu Sans, the widest of the common sans-serifs,
// at most 0.65 of the font size for the digits, signs and letters used here.
constexpr double CHAR_WIDTH = 0.65 * FONT;

// The radius of a level in dB, the floor at the centre.
double radius_of(double db) { return RADIUS * (1.0 - clamp(db, FLOOR_DB, 0.0) / FLOOR_DB); }

struct Point {
    double x;
    double y;
};

// The point at a level in dB in the direction of an angle from the axis.
Point point_at(double degrees, double radius) {
    double s = 0.0;
    double c = 0.0;
    sin_cos(degrees * PI / 180.0, s, c);
    return {CENTRE_X + radius * s, CENTRE_Y - radius * c};
}

double db_at(const std::array<double, 181>& db, int degrees) {
    return db[static_cast<std::size_t>(degrees < 0 ? -degrees : degrees)];
}

void put_curve(Sink& out, const char* id, const char* colour, const std::array<double, 181>& db) {
    put(out, R"(  <path id="%s" fill="none" stroke="%s" stroke-width="2" d=")", id, colour);
    for (int degrees = -180; degrees <= 180; ++degrees) {
        const Point p = point_at(degrees, radius_of(db_at(db, degrees)));
        put(out, "%s%.2f,%.2f", degrees == -180 ? "M" : " L", p.x, p.y);
    }
    put(out, "\"/>\n");
}

void put_circle(Sink& out, const char* id, double db, const char* style) {
    put(out, "  <circle%s%s%s cx=\"%.1f\" cy=\"%.1f\" r=\"%.2f\" fill=\"none\" %s/>\n",
        id != nullptr ? " id=\"" : "", id != nullptr ? id : "", id != nullptr ? "\"" : "", CENTRE_X,
        CENTRE_Y, radius_of(db), style);
}

void put_spoke(Sink& out, const char* id, double degrees, const char* style) {
    const Point p = point_at(degrees, RADIUS);
    put(out, "  <line%s%s%s x1=\"%.1f\" y1=\"%.1f\" x2=\"%.2f\" y2=\"%.2f\" %s/>\n",
        id != nullptr ? " id=\"" : "", id != nullptr ? id : "", id != nullptr ? "\"" : "", CENTRE_X,
        CENTRE_Y, p.x, p.y, style);
}

// The angle labels, 0 to 180 degrees each side, outside the 0 dB circle.
void put_angle_labels(Sink& out) {
    for (int degrees = -150; degrees <= 180; degrees += 30) {
        double s = 0.0;
        double c = 0.0;
        sin_cos(degrees * PI / 180.0, s, c);
        const double r = RADIUS + 7.0;
        const char* anchor = s > 0.3 ? "start" : (s < -0.3 ? "end" : "middle");
        // About half the digits' height below the point, so that the label
        // is centred on its direction.
        put(out,
            R"(  <text class="angle" x="%.1f" y="%.1f" text-anchor="%s" fill="#555">%d°</text>)"
            "\n",
            CENTRE_X + r * s, CENTRE_Y - r * c + 0.36 * FONT - c * 0.36 * FONT, anchor,
            degrees < 0 ? -degrees : degrees);
    }
}

constexpr std::array<double, 3> RING_DB{-3.0, -10.0, -20.0};

struct Box {
    double left;
    double top;
    double right;
    double bottom;
};

// The box a ring's label takes, centred on a ray 10 units inside or outside
// the ring (side -1 or 1), to the right or the left of the ray (towards 1
// or -1).
Box ring_label_box(double degrees, double db, double side, double towards) {
    const Point c = point_at(degrees, radius_of(db) + 10.0 * side);
    const double width = (db > -10.0 ? 5.0 : 6.0) * CHAR_WIDTH;
    const double left = towards > 0.0 ? c.x + 3.0 : c.x - 3.0 - width;
    // The font's whole box: its ascent above the baseline and its descent
    // below, the baseline put so that the digits are centred on the ray.
    const double baseline = c.y + 0.36 * FONT;
    return {left, baseline - 0.95 * FONT, left + width, baseline + 0.25 * FONT};
}

// Whether a box lies inside the 0 dB circle, clear of the angle labels.
bool inside_circle(const Box& box) {
    bool inside = true;
    for (const double x : {box.left, box.right}) {
        for (const double y : {box.top, box.bottom}) {
            const double dx = x - CENTRE_X;
            const double dy = y - CENTRE_Y;
            inside = inside && dx * dx + dy * dy < (RADIUS - 2.0) * (RADIUS - 2.0);
        }
    }
    return inside;
}

bool overlap(const Box& a, const Box& b) {
    return a.left < b.right + 2.0 && b.left < a.right + 2.0 && a.top < b.bottom + 2.0 &&
           b.top < a.bottom + 2.0;
}

// The squared distance, in units, from a box to the nearest point of
// either curve (0 inside it).
double clearance(const Box& box, const BeamSamples& beam) {
    double nearest = 1e18;
    for (const std::array<double, 181>* db : {&beam.e_db, &beam.h_db}) {
        for (int degrees = -180; degrees <= 180; ++degrees) {
            const Point p = point_at(degrees, radius_of(db_at(*db, degrees)));
            const double dx =
                p.x < box.left ? box.left - p.x : (p.x > box.right ? p.x - box.right : 0.0);
            const double dy =
                p.y < box.top ? box.top - p.y : (p.y > box.bottom ? p.y - box.bottom : 0.0);
            const double d2 = dx * dx + dy * dy;
            nearest = d2 < nearest ? d2 : nearest;
        }
    }
    return nearest;
}

// Each inner ring's label where it stands clearest of the curves: on a ray
// of the back half (95 to 265 degrees, where the beam is weakest; straight
// back first), just inside or outside its ring, to either side of the ray,
// within the 0 dB circle and clear of the labels placed before it.
void put_ring_labels(Sink& out, const BeamSamples& beam) {
    std::array<Box, RING_DB.size()> placed{};
    for (std::size_t i = 0; i < RING_DB.size(); ++i) {
        Box best_box{};
        double best = -1.0;
        for (int step = 0; step <= 4 * 35 - 1; ++step) {
            const int ray_step = step / 4;
            const int offset = (ray_step + 1) / 2;  // 0, 1, 1, 2, 2, ...
            const double ray =
                180.0 + 5.0 * static_cast<double>(ray_step % 2 == 0 ? offset : -offset);
            const double side = step % 2 == 0 ? -1.0 : 1.0;
            // Away from the axis first: to the right on the right half.
            const double away = ray <= 180.0 ? 1.0 : -1.0;
            const double towards = (step / 2) % 2 == 0 ? away : -away;
            const Box box = ring_label_box(ray, RING_DB[i], side, towards);
            bool free = inside_circle(box);
            for (std::size_t j = 0; j < i; ++j) {
                free = free && !overlap(box, placed[j]);
            }
            const double c = free ? clearance(box, beam) : -1.0;
            if (c > best) {
                best = c;
                best_box = box;
            }
        }
        placed[i] = best_box;
        put(out,
            R"(  <text class="ring" x="%.1f" y="%.1f" fill="#555">%.0f dB</text>)"
            "\n",
            best_box.left, best_box.bottom - 0.25 * FONT, RING_DB[i]);
    }
}

}  // namespace

void print_pattern_svg(Sink& out, const Design& design) {
    const BeamSamples beam = beam_samples(design);
    const CanFigures& can = design.can;
    // The open-end model is TE11's alone; the moment method has harmonics 0
    // and 1, so TM01 is in it but TE21 is not.
    const bool solved = design.feed.model == FeedModel::moment_method;
    const char* unsolved_mode = solved ? design.solution.unsolved_mode : "TM01";
    const bool multimode =
        can.mode == Mode::multimode && (!solved || design.solution.unsolved_mode != nullptr);
    const int notes = (multimode ? 2 : 0) + (design.dish ? 1 : 0);
    const double height = NOTES_Y - NOTE_STEP + NOTE_STEP * notes + 8.0;
    put(out,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
        "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"%.0f\">\n"
        "  <title>cwcalc beam of the can: E and H planes in dB</title>\n"
        "  <rect width=\"100%%\" height=\"100%%\" fill=\"#fff\"/>\n",
        WIDTH, height, WIDTH, height, FONT);
    put(out, R"(  <text x="8" y="18">%.2f mm can, )", can.diameter_mm);
    put_mhz(out, can.frequency_mhz);
    put(out, " MHz: %.1f dBi</text>\n", design.radiation->directivity_dbi);
    put(out, "  <text x=\"8\" y=\"37\" fill=\"#555\">%s; outer ring 0 dB</text>\n",
        solved ? "moment method of the whole can" : "open-end model");
    put(out, "  <text x=\"8\" y=\"56\" fill=\"#0969da\">E plane</text>\n");
    put(out, "  <text x=\"80\" y=\"56\" fill=\"#cf222e\">H plane</text>\n");
    constexpr const char* GRID = R"(stroke="#bbb" stroke-width="0.5")";
    put_circle(out, nullptr, -20.0, GRID);
    put_circle(out, nullptr, 0.0, R"(stroke="#555" stroke-width="1")");
    put_circle(out, "minus-3-db", -3.0, R"(stroke="#888" stroke-width="1" stroke-dasharray="4 3")");
    put_circle(out, "minus-10-db", -10.0,
               R"(stroke="#888" stroke-width="1" stroke-dasharray="4 3")");
    for (int degrees = -150; degrees <= 180; degrees += 30) {
        put_spoke(out, nullptr, degrees, GRID);
    }
    put_angle_labels(out);
    double note_y = NOTES_Y;
    if (multimode) {
        put(out,
            "  <text id=\"multimode\" x=\"8\" y=\"%.0f\" fill=\"#9a6700\">Multimode can: %s "
            "propagates too, and this</text>\n",
            note_y, unsolved_mode);
        put(out, "  <text x=\"8\" y=\"%.0f\" fill=\"#9a6700\">%s may miss the real beam.</text>\n",
            note_y + NOTE_STEP, solved ? "model of harmonics 0 and 1" : "model of TE11 alone");
        note_y += 2.0 * NOTE_STEP;
    }
    if (design.dish) {
        const double rim = design.dish->dish.half_angle_deg;
        constexpr const char* RIM = R"(stroke="#9a6700" stroke-width="1.5")";
        put_spoke(out, "rim-left", -rim, RIM);
        put_spoke(out, "rim-right", rim, RIM);
        put(out, "  <text x=\"8\" y=\"%.0f\" fill=\"#9a6700\">rim of the dish at %.1f deg</text>\n",
            note_y, rim);
    }
    put_curve(out, "e-plane", "#0969da", beam.e_db);
    put_curve(out, "h-plane", "#cf222e", beam.h_db);
    put_ring_labels(out, beam);
    put(out, "</svg>\n");
}

}  // namespace cwcalc
