// The immediate-mode widget kit (see widgets.h).
#include "gfx/widgets.h"

#include <cmath>
#include <cstring>

#include "gfx/atlas_layout.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "gfx/texture_ids.h"
#include "records/game_records.h"
#include "records/shell_records.h"
#include "records/table_rows.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {

// Scale from atlas texels to texture coordinates: texel 256 becomes 0.5. Callers of atlas_quad
// pass plain texel positions and leave the scaling to it.
constexpr float ATLAS = 1.0f / 512.0f;

// One alpha-tested quad of the interface atlas from (x1, y1) to (x2, y2), texels (s1, t1)-(s2, t2).
void atlas_quad(float x1, float y1, float x2, float y2, float s1, float t1, float s2, float t2, int col, float alp = 1,
                int alB = 9) {
    s1 *= ATLAS, s2 *= ATLAS, t1 *= ATLAS, t2 *= ATLAS;
    // Corners go round the quad: (x1, y1), (x1, y2), (x2, y2), (x2, y1), each followed by its own
    // texel pair, so t1 belongs to y1 and t2 to y2.
    OGL_2dquad(TEX_INTERFACE_ATLAS, col, alp, x1, y1, s1, t1, x1, y2, s1, t2, x2, y2, s2, t2, x2, y1, s2, t1, 1, 6,
               alB);
}

// Hit test of the pointer against a rectangle; the widgets combine it with mouse_clicked or
// now_dragging, so one pass both draws a widget and reads its input.
bool inside(float x1, float y1, float x2, float y2) { return fltbox(mnw.mx, mnw.my, x1, y1, x2, y2) != 0; }

void hover_help(const char* help) {
    // A null help leaves the message already there, so of several widgets under the pointer the
    // last one drawn with a help text decides what is shown.
    if (help) C_to_C(help, mnw.help_message);
}

// Counting stops at 499, which matches the 500-byte label buffers used here. The string itself
// must not be null; callers with an optional label test it first.
int len(const char* s) { return int(strnlen(s, 499)); }

// The bars of BTN_frame1 and the panels of BTN_frame2, cut where the atlas layout puts them.
struct Bar {
    atlas::PieceId piece;
    // cap is the width in texels of each end of the bar, drawn at its own size; only the part
    // between the two caps is repeated to reach a wanted length.
    int cap, colour;
};
// BTN_frame1 indexes this table directly by its type, so the rows must stay in the order of the
// FRAME_ codes.
const Bar BARS[] = {
    {atlas::BAR0_BUTTON, 11, COL_WHITE},       {atlas::BAR1_BUTTON_LIT, 11, COL_UNLIT_WHITE},
    {atlas::BAR2_SLIDER_TRACK, 11, COL_WHITE}, {atlas::BAR3_BOX_FRAME, 7, COL_WHITE},
    {atlas::BAR4_THIN_BAR, 30, COL_WHITE},
};
QR_ROWS(BARS, NUM_FRAMES);

struct Panel {
    atlas::PieceId piece;
    int top;
};  // top: the height of the top border
// Indexed by the type of BTN_frame2, so the order follows the PANEL_ codes. The first two types
// share one piece and differ only in what BTN_frame2 does with them.
const Panel PANELS[] = {
    {atlas::PANEL0_TITLE, 48}, {atlas::PANEL0_TITLE, 48},   {atlas::PANEL2_PLAIN, 30}, {atlas::PANEL3_TITLE, 48},
    {atlas::PANEL4_INSET, 30}, {atlas::PANEL5_DISPLAY, 30}, {atlas::PANEL6_GLASS, 30},
};
QR_ROWS(PANELS, NUM_PANELS);

// Centre texels of the 22 x 22 icons.
constexpr float CHECK_S = atlas::centre_s(atlas::CHECK_BOX), CHECK_T = atlas::centre_t(atlas::CHECK_BOX);
constexpr float CORNER_S = atlas::centre_s(atlas::CORNER_ICON), CORNER_T = atlas::centre_t(atlas::CORNER_ICON);
constexpr float HKNOB_S = atlas::centre_s(atlas::HKNOB), HKNOB_T = atlas::centre_t(atlas::HKNOB);
constexpr float VKNOB_S = atlas::centre_s(atlas::VKNOB), VKNOB_T = atlas::centre_t(atlas::VKNOB);

// An atlas piece drawn whole over (x1, y1)-(x2, y2).
void piece_quad(atlas::PieceId id, float x1, float y1, float x2, float y2, int col) {
    const atlas::Piece& p = atlas::piece(id);
    atlas_quad(x1, y1, x2, y2, float(p.s0), float(p.t0), float(p.s1), float(p.t1), col);
}

// Set by the slider that catches a drag and cleared by the first BTN_horz_slider call that finds
// no drag going on. Until then it lights the knob and widens the catch band of whichever
// horizontal slider is drawn next.
int horz_grab = 0;  // shared by every horizontal slider

}  // namespace

// ---- labels ------------------------------------------------------------------------------------

void label0to12(const char* label0, char* label1, char* label2) {
    // Both parts start empty, so a label without a bar gives its whole text in label1 and an empty
    // label2. Each output needs room for 500 bytes.
    label1[0] = label2[0] = 0;
    char* part = label1;
    int n = 0;
    bool prev_dropped = false;
    for (int i = 0; label0[i] && i < 499; ++i) {
        char c = label0[i];
        // A single bar is dropped, and the first one dropped moves the writing on to label2. A bar
        // straight after a dropped one is kept as text: "A|B" gives "A" and "B", "A||B" gives "A"
        // and "|B".
        if (c == '|' && !prev_dropped) {
            prev_dropped = true;
            if (part == label1) {
                part[n] = 0;
                part = label2;
                n = 0;
            }
            continue;
        }
        prev_dropped = false;
        part[n++] = c;
    }
    part[n] = 0;
}

void BTN_util_draw_label(float x, float y, int side, const char* label) {
    if (!label) return;
    // A leading '-' is a mark, not text: it keeps the label on one line and is not drawn.
    bool never_split = label[0] == '-';
    const char* text = never_split ? label + 1 : label;
    const int L = len(text);
    char line1[500], line2[500];
    C_to_C(text, line1);
    line2[0] = 0;
    // Labels of up to 12 characters stay on one line, as do those with side 1, whose callers have
    // already worked out the start for a single line.
    if (!never_split && side != 1 && L > 12) {
        int best = -1;
        // Looks for the break nearest the middle; of two equally near, the earlier wins. "Landing
        // gear up" has 15 characters and its middle at 7, so it breaks at the space at 7 into
        // "Landing" and "gear up".
        for (int i = 0; i < L; ++i)
            if ((text[i] == ' ' || text[i] == '-' || text[i] == '/') &&
                (best < 0 || std::abs(i - L / 2) < std::abs(best - L / 2)))
                best = i;
        // A break at the very first or last character would leave one line empty or nearly so, and
        // the label then stays whole.
        if (best > 0 && best < L - 1) {
            // A space at the break is dropped, but a hyphen or slash stays at the end of the first
            // line: "Anti-collision" becomes "Anti-" and "collision".
            int n1 = text[best] == ' ' ? best : best + 1;
            memcpy(line1, text, size_t(n1));
            line1[n1] = 0;
            C_to_C(text + best + 1, line2);
            // The lines are drawn 10 apart, so raising the first by 5 keeps the pair centred on
            // the height a single line would have.
            y += 5;
        }
    }
    const char* lines[2] = {line1, line2};
    for (int k = 0; k < 2; ++k) {
        if (!lines[k][0]) continue;
        // Label characters are 6 units wide. Side 0 ends each line at x by its own length, so two
        // lines of unequal length are both flush right.
        float lx = side == 0 ? x - 6.0f * float(len(lines[k])) : x;
        OGL_string(COL_WHITE, lx, y - 10.0f * k, lines[k], TEXT_NO_WRAP, CHARSET_LABEL);
    }
}

// ---- atlas pieces ----------------------------------------------------------------------------------

void BTN_util_element(float x, float y, float s, float t, int lit) {
    // (s, t) is the centre texel of a 22 x 22 icon, drawn one texel to a unit round (x, y).
    atlas_quad(x - 11, y - 11, x + 11, y + 11, s - 11, t - 11, s + 11, t + 11, COL_WHITE);
    // The lit picture has to lie 23 texels further along t in the atlas (t - 11 becomes t + 12).
    // It is laid over the plain one, not drawn instead of it.
    if (lit) atlas_quad(x - 11, y - 11, x + 11, y + 11, s - 11, t + 12, s + 11, t + 34, COL_UNLIT_WHITE);
}

// Draws a bar of free width from three parts of its piece: a left cap, the middle repeated as
// often as needed, and a right cap. The height is that of the piece.
void BTN_frame1(int type, float x_center, float y_center, float dx_control) {
    if (type < 0 || type >= NUM_FRAMES) return;
    const Bar& bar = BARS[type];
    const atlas::Piece& pc = atlas::piece(bar.piece);
    const float height = float(pc.t1 - pc.t0), s0 = float(pc.s0);
    const float dx = fltnear(dx_control, 2);
    const float b = float(bar.cap), w = float(pc.s1 - pc.s0), mid = w - 2 * b;
    const float left = x_center - dx / 2, y1 = y_center - height / 2, y2 = y_center + height / 2;
    const float t1 = float(pc.t0), t2 = float(pc.t1);
    // Index of the last middle tile, which may be a cut one. With mid 100 and 250 units between
    // the caps it is 2: tiles 0 and 1 are whole and tile 2 is 50 wide. The indices -1 and i_max +
    // 1 stand for the caps.
    const int i_max = int((dx - 2 * b) / mid);
    for (int i = -1; i <= i_max + 1; ++i) {
        if (i == -1) {
            atlas_quad(left, y1, left + b, y2, s0, t1, s0 + b, t2, bar.colour);
        } else if (i == i_max + 1) {
            atlas_quad(left + dx - b, y1, left + dx, y2, s0 + w - b, t1, s0 + w, t2, bar.colour);
        } else {
            float a = b + mid * i, e = fminf(b + mid * (i + 1), dx - b);
            // Nothing is left for this tile when the whole tiles end exactly at the right cap, or
            // when the bar is narrower than its two caps.
            if (e <= a) continue;
            float s2 = s0 + w - b;
            if (e < b + mid * (i + 1)) s2 = s0 + b + mid * fltlim((e - a) / (w - b), 0, 1);
            atlas_quad(left + a, y1, left + e, y2, s0 + b, t1, s2, t2, bar.colour);
        }
    }
}

// Draws a panel as a grid of tiles: corners at their own size, edges and centre repeated. (x, y)
// is the lower left corner, and both y and the texel row t count upward from the bottom border.
void BTN_frame2(int type, float x, float y, float dx, float dy, const char* label) {
    if (type < 0 || type >= NUM_PANELS) return;
    const Panel& pn = PANELS[type];
    const atlas::Piece& pc = atlas::piece(pn.piece);
    // S is the side border, B the bottom and T the top one, in texels; W and P are the width and
    // height of the whole piece.
    const float S = 30, B = 30, W = float(pc.s1 - pc.s0), P = float(pc.t1 - pc.t0), T = float(pn.top);
    const float ps = float(pc.s0), pt = float(pc.t0);
    const int L = label ? len(label) : 0;
    // Worked out before the widening below, so the title's x follows the rectangle the caller
    // gave. Three units a character is half a label character's width, which centres the title.
    float title_x = (type == PANEL_SCREEN || type == PANEL_SCREEN_CORNERS || type == PANEL_WINDOW)
                        ? x + dx / 2 - 3.0f * L
                        : (type == PANEL_GLASS ? 0 : x + 6);
    // These types grow 8 units to the left and 8 upward; their right and bottom edges stay where
    // the caller put them.
    if (type == PANEL_PLAIN || type == PANEL_WINDOW || type == PANEL_DISPLAY) x -= 8, dx += 8, dy += 8;
    // Same tiling as in BTN_frame1, in both directions. For a piece 160 wide and a panel 300 wide,
    // 240 / 100 gives 2: two whole inner tiles of 100 and a third cut to 40.
    const int i_max = int((dx - 2 * S) / (W - 2 * S)), j_max = int((dy - T - B) / (P - T - B));
    const float alpha = type == PANEL_GLASS ? 0.9f : 1.0f;
    const int alB = type == PANEL_GLASS ? 8 : 9;
    for (int j = -1; j <= j_max + 1; ++j) {
        float ya, yb, ta, tb;
        if (j == -1) ya = y, yb = y + B, ta = 0, tb = B;
        else if (j == j_max + 1) ya = y + dy - T, yb = y + dy, ta = P - T, tb = P;
        else {
            ya = y + B + (P - T - B) * j, yb = fminf(ya + (P - T - B), y + dy - T);
            if (yb <= ya) continue;
            // A cut tile shows as many texels as it is units high, so the pattern is cropped and
            // not squeezed; the columns below do the same.
            ta = B, tb = B + (yb - ya);
        }
        for (int i = -1; i <= i_max + 1; ++i) {
            float xa, xb, sa, sb;
            if (i == -1) xa = x, xb = x + S, sa = 0, sb = S;
            else if (i == i_max + 1) xa = x + dx - S, xb = x + dx, sa = W - S, sb = W;
            else {
                xa = x + S + (W - 2 * S) * i, xb = fminf(xa + (W - 2 * S), x + dx - S);
                if (xb <= xa) continue;
                sa = S, sb = S + (xb - xa);
            }
            atlas_quad(xa, ya, xb, yb, ps + sa, pt + ta, ps + sb, pt + tb, COL_WHITE, alpha, alB);
        }
    }
    if (L > 0) {
        const int colour = type == PANEL_DISPLAY ? COL_HUD_GREEN : COL_WHITE;
        const int charset = type == PANEL_DISPLAY ? CHARSET_TEXT : CHARSET_LABEL;
        OGL_string(colour, title_x, y + dy - 12, label, TEXT_NO_WRAP, charset);
    }
    // Comes after the panel tiles, which would otherwise cover the corner icons where they
    // overlap.
    if (type == PANEL_SCREEN_CORNERS) BTN_zap_boxes(0);
}

void BTN_util_draw_boxed_button(float x_center, float y_center, float dx_control, float box_os, int num_boxes) {
    // Without a box there is nothing to hold a value, so this is reported as a caller's error
    // before anything is drawn.
    if (num_boxes <= 0) {
        util_alert(0, "BTN_util_draw_boxed_button called with no boxes!", "", "", "", ALERT_FATAL);
        return;
    }
    BTN_frame1(FRAME_BOX, x_center, y_center, dx_control);
    for (int i = 0; i < num_boxes; ++i) {
        // Boxes stand 10 units apart with the row centred on x_center + box_os: three boxes lie at
        // -10, 0 and +10 from it. Each is drawn 22 wide, so neighbours overlap.
        float cx = x_center + box_os + 5 + 10.0f * i - 5.0f * num_boxes;
        piece_quad(atlas::DIGIT_BOX, cx - 11, y_center - 23, cx + 11, y_center + 23, COL_WHITE);
    }
}

void BTN_zap_boxes(int status) {
    // The two icons sit at the top corners of the window itself, not of a panel; status lights
    // both.
    BTN_util_element(15, mnw.win_dy - 9, CORNER_S, CORNER_T, status);
    BTN_util_element(mnw.win_dx - 15, mnw.win_dy - 9, CORNER_S, CORNER_T, status);
}

// ---- buttons ------------------------------------------------------------------------------------------

int BTN_bool_action(float x_center, float y_center, int pressed, int show_press, const char* label) {
    const int L = len(label);
    // The width follows the label at 6 units a character plus 21 for the ends: 10 characters give
    // 81. The label must not be null here, as its length is taken without a test.
    const float W = 6.0f * L + 21;
    BTN_frame1(FRAME_BUTTON, x_center, y_center, W);
    if (pressed) BTN_frame1(FRAME_BUTTON_LIT, x_center, y_center, W);
    BTN_util_draw_label(x_center - 3.0f * L, y_center - 4, 1, label);
    if (mnw.mouse_clicked && inside(x_center - W / 2, y_center - 10, x_center + W / 2, y_center + 10)) {
        // The button was already drawn unlit in this pass, so a press is shown by drawing it lit
        // over that, label included, before the caller gets its 1. A button that is lit already
        // needs no redraw.
        if (!pressed && show_press) {
            BTN_frame1(FRAME_BUTTON_LIT, x_center, y_center, W);
            BTN_util_draw_label(x_center - 3.0f * L, y_center - 4, 1, label);
            OGL_sbuf();
        }
        return 1;
    }
    return 0;
}

int BTN_boolean(float x, float y, int* var, const char* label, const char* help) {
    char left[500], right[500];
    label0to12(label, left, right);
    // Drawn before the click is looked at, so a changed value shows from the next pass on.
    BTN_util_element(x, y + 4, CHECK_S, CHECK_T, *var != 0);
    BTN_util_draw_label(x - 12, y, 0, left);
    BTN_util_draw_label(x + 12, y, 2, right);
    // A 16 x 16 area round the centre of the box at y + 4; the labels beside it take no clicks.
    if (inside(x - 8, y - 4, x + 8, y + 12)) {
        hover_help(help);
        if (mnw.mouse_clicked) {
            *var = *var == 0 ? 1 : 0;
            return 1;
        }
    }
    return 0;
}

int BTN_is_int(float x, float y, int* var, int target, const char* label, const char* help) {
    // One choice of a radio group: BTN_boolean works on a copy that only says whether this choice
    // is the current one.
    int state = *var == target;
    int r = BTN_boolean(x, y, &state, label, help);
    // A click on the choice already set turns the copy to 0 and leaves *var alone, so a group
    // cannot be left without a choice; the click is still returned as 1.
    if (state) *var = target;
    return r;
}

int BTN_textlist(float x, float y, int* var, const char* c_list, const char* label, const char* help) {
    char left[500], right[500];
    label0to12(label, left, right);
    // Refilled on each call from the '|'-separated c_list and shared by all text lists, so nothing
    // in it may be relied on after the call. It holds 20 items; an empty list gives one empty
    // item.
    static char items[20][500];
    int n = 0, pos = 0, total = 0;
    bool overflow = false;
    items[0][0] = 0;
    for (const char* p = c_list;; ++p, ++total) {
        if (total >= 500 && *p) {
            overflow = true;
            break;
        }  // 500 characters of list text fit
        if (*p == '|' || *p == 0) {
            items[n][pos] = 0;
            if (*p == 0) break;
            // A 21st item would lie outside the table: n goes back to the last valid row before
            // the loop ends.
            if (++n >= 20) {
                overflow = true;
                n = 19;
                break;
            }
            pos = 0;
            continue;
        }
        if (pos >= 499) {
            overflow = true;
            break;
        }
        items[n][pos++] = *p;
    }
    if (overflow) {
        // Ends the item that was being written when the loop stopped, since the code below still
        // measures and draws the items taken so far.
        items[n][intmin2(pos, 499)] = 0;
        util_alert(0, "BTN_text_list overflow!", "", "", "", ALERT_FATAL);
    }
    int m = 0;
    // The box is sized for the longest item, so it keeps its width whichever item is chosen.
    for (int i = 0; i <= n; ++i) m = intmax2(m, len(items[i]));
    *var = intlim(*var, 0, n);
    int result = 0;
    if (mnw.mouse_clicked) {
        // The lower half of the box steps back and the upper half forward, each wrapping round
        // within 0 to n.
        if (inside(x - 10, y - 18, x + 10, y + 3)) *var = intwrap(*var - 1, 0, n), result = 1;
        if (inside(x - 10, y + 3, x + 10, y + 24)) *var = intwrap(*var + 1, 0, n), result = 1;
    }
    *var = intlim(*var, 0, n);
    if (inside(x - 3.0f * m, y - 2, x + 3.0f * m, y + 8)) hover_help(help);
    BTN_util_draw_boxed_button(x, y + 3, 6.0f * m + 15, 0, 1);
    BTN_util_draw_label(x - 3.0f * m - 10, y, 0, left);
    BTN_util_draw_label(x + 3.0f * m + 10, y, 2, right);
    OGL_string(COL_HUD_GREEN, x - 3.0f * len(items[*var]), y, items[*var], TEXT_NO_WRAP, CHARSET_TEXT);
    return result;
}

int BTN_float_range(int color, float x, float y, float* var, int dig, int dec, float lo, float hi, const char* label,
                    const char* help) {
    char left[500], right[500];
    label0to12(label, left, right);
    int result = 0;
    if (inside(x, y - 18, x + 10.0f * dig, y + 24)) {
        if (inside(x, y - 2, x + 10.0f * dig, y + 8)) hover_help(help);
        if (mnw.mouse_clicked) {
            // Value of one step of the leftmost digit. With dig 4 and dec 1 it is 1000 / 10 = 100,
            // and the loop goes on to 10, 1 and 0.1 for the digits to the right.
            double place = std::pow(10.0, dig - 1) / std::pow(10.0, dec);
            for (int k = 0; k < dig && k < 9; ++k, place /= 10) {
                // Each digit is a column 10 units wide. A click in its upper half (from y + 3)
                // adds the digit's step and one below takes it away, carrying into the other
                // digits as plain arithmetic does.
                if (!fltrange(mnw.mx, x + 10.0f * k, x + 10.0f * (k + 1))) continue;
                *var = float(double(*var) + (mnw.my >= y + 3 ? place : -place));
                result = 1;
            }
        }
    }
    *var = fltlim(*var, lo, hi);
    // The limits above are applied on every call, not just after a click, so a value that came in
    // out of range is corrected before it is drawn.
    BTN_util_draw_boxed_button(x + 5.0f * dig - 1, y + 3, 10.0f * dig + 15, 2, dig);
    BTN_util_draw_label(x - 10, y, 0, left);
    BTN_util_draw_label(x + 10.0f * dig + 7, y, 2, right);
    OGL_number(color, x + 3, y, *var, dig, dec, lo < 0 ? 1 : 0, CHARSET_NUMBERS);
    return result;
}

// ---- sliders and gauges ---------------------------------------------------------------------------

int BTN_vert_slider(float x_center, float lo_y, float hi_y, int lo_ind, int hi_ind, int* center_index) {
    const float L = hi_y - lo_y, x1 = x_center - 14, x2 = x_center + 14;
    // Index of the last middle tile after 30 units for each cap. A slider 400 long leaves 340 and
    // gives 1: tile 0 is 201 long and tile 1 is cut to 139.
    const int i_max = int((L - 60) / 201);
    const atlas::Piece& track = atlas::piece(atlas::VSLIDER_TRACK);  // 261 texels: 30-texel caps
    const float ts0 = float(track.s0), ts1 = float(track.s1), tt0 = float(track.t0);
    for (int i = -1; i <= i_max + 1; ++i) {
        if (i == -1) {
            atlas_quad(x1, lo_y, x2, lo_y + 30, ts0, tt0, ts1, tt0 + 29, COL_WHITE);
        } else if (i == i_max + 1) {
            atlas_quad(x1, hi_y - 30, x2, hi_y, ts0, tt0 + 230, ts1, tt0 + 261, COL_WHITE);
        } else {
            float a = lo_y + 30 + 201.0f * i, e = fminf(a + 201, hi_y - 30);
            if (e <= a) continue;
            float t2 = e < a + 201 ? tt0 + 30 + 200 * (e - a) / 231 : tt0 + 230;
            atlas_quad(x1, a, x2, e, ts0, tt0 + 30, ts1, t2, COL_WHITE);
        }
    }
    // The knob's centre stops 28 units short of either end, which keeps it clear of the 15-unit
    // step areas there.
    const float top = hi_y - 28, bottom = lo_y + 28;
    // lo_ind lies at the top and hi_ind at the bottom, as in a list read downward. From y 0 to 260
    // with indices 0 to 10, index 5 puts the knob at 232 - 204 * 0.5 = 130. A single index stays
    // at the top, which avoids a division by zero.
    auto knob_y = [&](float index) {
        if (hi_ind == lo_ind) return top;
        return fltlim(top + (bottom - top) * (index - lo_ind) / float(hi_ind - lo_ind), fltmin2(top, bottom),
                      fltmax2(top, bottom));
    };
    const float y_knob = knob_y(float(*center_index));
    // The end areas step by one per click, the upper one towards lo_ind. The limit further down
    // catches a step past either end.
    if (mnw.mouse_clicked && inside(x_center - 11, hi_y - 15, x_center + 11, hi_y)) *center_index -= 1;
    if (mnw.mouse_clicked && inside(x_center - 11, lo_y, x_center + 11, lo_y + 15)) *center_index += 1;
    int grabbed = 0;
    if (mnw.now_dragging && inside(x_center - 11, lo_y + 15, x_center + 11, hi_y - 15)) {
        grabbed = 1;
        // The pointer's place as a fraction, 0 at the top stop and 1 at the bottom one; beyond the
        // stops it leaves that range, hence the limit on the index.
        float f = top != bottom ? (top - mnw.my) / (top - bottom) : 0;
        float index = float(lo_ind) + f * float(hi_ind - lo_ind);
        index = fltlim(index, float(intmin2(lo_ind, hi_ind)), float(intmax2(lo_ind, hi_ind)));
        *center_index = int(index);
    }
    *center_index = intlim(*center_index, lo_ind, hi_ind);
    BTN_util_element(x_center, y_knob, VKNOB_S, VKNOB_T, grabbed);
    // Reports a drag only: a click on an end area changes *center_index but returns 0, so callers
    // who care must compare the index.
    return grabbed;
}

int BTN_horz_slider(float x, float y, float dx, float lo, float hi, float* var) {
    BTN_frame1(FRAME_SLIDER_TRACK, x, y, 2 * dx + 30);
    float f = hi != lo ? (*var - lo) / (hi - lo) : 0;
    // dx is half the travel: the knob runs from x - dx at lo to x + dx at hi. A *var outside the
    // range leaves it at the nearer end.
    float kx = fltlim(x - dx + 2 * dx * f, x - dx, x + dx);
    BTN_util_element(kx, y, HKNOB_S, HKNOB_T, horz_grab);
    // Once caught, a drag may stray 20 units up or down instead of 10 before it is lost. This is
    // read before the flag is cleared on the next line.
    const float catch_h = horz_grab ? 20.0f : 10.0f;
    if (!mnw.now_dragging) horz_grab = 0;
    if (mnw.now_dragging && inside(x - dx - 10, y - catch_h, x + dx + 10, y + catch_h)) {
        // Inverse of the knob's placing: with x 100, dx 50 and a range of 0 to 10, a pointer at 75
        // gives 10 * 25 / 100 = 2.5.
        float v = dx != 0 ? lo + (hi - lo) * (mnw.mx - (x - dx)) / (2 * dx) : lo;
        *var = fltlim(v, fltmin2(lo, hi), fltmax2(lo, hi));
        horz_grab = 1;
        return 1;
    }
    return 0;
}

// Draws a labelled gauge of *data between data1 and data2, with a slider under it when
// allow_change is set. dir picks the length and the colours; the return value is the slider's, 1
// while it is dragged.
int util_slide_scale(float x, float y, int dir, float data1, float data2, float* data, const char* label1,
                     const char* label2, const char* label3, int allow_change, const char* help) {
    // Ends closer than 0.01 are pushed apart, because the fill divides by their difference. Equal
    // ends count as a falling scale, with data1 the one moved.
    if (data1 < data2 && data2 < data1 + 0.01f) data2 = data1 + 0.01f;
    else if (data1 >= data2 && data1 < data2 + 0.01f) data1 = data2 + 0.01f;
    float lenmax = 0;
    switch (dir) {
    case 0:
    case 1:
    case 5:
    case 6:
    case 7:
    case 8: lenmax = 156; break;
    case 2:
    case 3:
    case 4: lenmax = 312; break;
    default: lenmax = 0;
    }
    BTN_frame1(FRAME_BOX, x + lenmax / 2, y + 3, lenmax + 12);
    BTN_util_draw_label(x - 9, y, 0, label1);
    BTN_util_draw_label(x + lenmax + 11, y, 2, label3);
    if (inside(x, y - 7, x + lenmax, y + 7)) hover_help(help);
    const float v = *data;
    // data1 is the empty end even when it is the larger: from 10 down to 0 a value of 2 fills 156
    // * 8 / 10 = 124.8.
    const float f = fltlim(lenmax * (v - data1) / (data2 - data1), 0, lenmax);
    switch (dir) {
    case 0:
    case 2:
    case 6: OGL_fillrect(COL_HUD_GREEN, 1, x, y, f, 7); break;
    case 1: OGL_fillrect(COL_HUD_GREEN_60, 1, x, y, f, 7); break;
    case 3:
        // At exactly 0 both bars of this case are drawn, the green one last.
        if (v >= 0) OGL_fillrect(COL_ORANGE, 1, x, y, f, 7);
        if (v <= 0) OGL_fillrect(COL_HUD_GREEN, 1, x, y, f, 7);
        break;
    case 4: OGL_fillrect(COL_ORANGE, 1, x, y, f, 7); break;
    case 5:
        // Grows from the middle of the 156-unit gauge and takes v itself, not f: the ends are
        // reached at -1 and 1 whatever data1 and data2 are. A v of -0.5 fills from x + 39 to x +
        // 78.
        if (v >= 0) OGL_fillrect(COL_HUD_GREEN, 1, x + 78, y, 78 * v, 7);
        if (v <= 0) OGL_fillrect(COL_ORANGE, 1, x + 78 + 78 * v, y, -78 * v, 7);
        break;
    case 7: OGL_fillrect(COL_LIGHT_BLUE, 1, x, y, f, 7); break;
    case 8: OGL_fillrect(COL_DARK_BLUE, 1, x, y, f, 7); break;
    default: break;
    }
    if (label2 && label2[0]) {
        const int L = len(label2);
        // A whole number is set flush right, any other text is centred.
        float tx = str_is_int(label2) ? x + lenmax - 7.0f * L : x + lenmax / 2 - 3.5f * L + 5;
        OGL_string(COL_UNLIT_WHITE, tx, y, label2, TEXT_NO_WRAP, CHARSET_TEXT);
    }
    if (allow_change)
        return BTN_horz_slider(x + lenmax / 2, y - 10, lenmax / 2, fltmin2(data1, data2), fltmax2(data1, data2), data);
    return 0;
}

// ---- lists and text entry -------------------------------------------------------------------------

int BTN_big_name_list(float x, float y, const char* name, const char* id, int* center_index, int ind1, int ind2, int,
                      const char*, int) {
    piece_quad(atlas::NAME_LIST, x - 16, y - 132, x + 288, y + 132, COL_WHITE);
    // With no entries only the backdrop is drawn; *center_index, name and id are left untouched.
    if (ind2 < ind1) return 0;
    BTN_vert_slider(x + 302, y - 130, y + 130, ind1, ind2, center_index);
    if (arrow_up_hit) {
        *center_index = intlim(*center_index - 1, ind1, ind2);
        // Clearing the flag makes one key press move one row and keeps a list drawn later in the
        // same pass from moving too.
        arrow_up_hit = 0;
    }
    if (arrow_dn_hit) {
        *center_index = intlim(*center_index + 1, ind1, ind2);
        arrow_dn_hit = 0;
    }
    int result = 0;
    // Rows are 10 high with the current one at y, so the clicked row becomes the current one: from
    // index 20, a click at y - 30 gives 20 + 3.5, cut to 23. A click on an empty row gives an
    // index off the list, which the last limit in this function puts right.
    if (mnw.mouse_clicked && inside(x, y - 105, x + 270, y + 105)) {
        *center_index = int(float(*center_index) - (mnw.my - y - 5) / 10);
        result = 1;
    }
    // The id records are 5 bytes apart and the names 40, without gaps; an index must lie in ind1
    // to ind2 before it is used on either.
    auto colour_of = [&](int index) {
        return strncmp(id + 5 * size_t(index), "fold", 4) == 0 ? COL_YELLOW : COL_HUD_GREEN;
    };
    for (int k = -10; k <= 10; ++k) {
        int index = *center_index + k;
        if (index < ind1 || index > ind2) continue;
        // Local copies with a zero of their own, so a record that fills its field without one
        // still draws properly.
        char text[40], code[5];
        memcpy(text, name + 40 * size_t(index), 39);
        text[39] = 0;
        memcpy(code, id + 5 * size_t(index), 4);
        code[4] = 0;
        const int colour = colour_of(index);
        OGL_string(colour, x + 8, y - 10.0f * k - 3, text, TEXT_NO_WRAP, CHARSET_TEXT);
        if (strncmp(code, "file", 4) != 0 && strncmp(code, "fold", 4) != 0)
            OGL_string(colour, x + 242, y - 10.0f * k - 3, code, TEXT_NO_WRAP, CHARSET_TEXT);
    }
    // A click may have moved the index off the list just above; the colour lookup would then read
    // an id record that does not belong to it.
    const bool centre_in = *center_index >= ind1 && *center_index <= ind2;
    OGL_framerect(centre_in ? colour_of(*center_index) : COL_BLACK, 1, x + 5, y - 5, 261, 10);
    *center_index = intlim(*center_index, ind1, ind2);
    return result;
}

namespace {

// How far the box frame's drawn edges lie above and below its centre (its piece is taller, the
// rest of it clear).
constexpr float BOX_FRAME_HALF_HEIGHT = 8;

// The frame of a text line dim characters long at (x, y), and whether this pass's click fell on
// it: the whole frame the player sees takes the click, not only the text's own cells.
bool text_frame_clicked(float x, float y, int dim) {
    // The text starts at x and the frame reaches from x - 7 to x + 6 * dim + 3, which leaves a
    // margin on both sides of dim characters.
    const float w = 6.0f * float(dim) + 10, cx = x + 3.0f * float(dim) - 2, cy = y + 3;
    BTN_frame1(FRAME_BOX, cx, cy, w);
    return mnw.mouse_clicked && inside(cx - w / 2, cy - BOX_FRAME_HALF_HEIGHT, cx + w / 2, cy + BOX_FRAME_HALF_HEIGHT);
}

// The entry field this_field takes the keys, going on from its text.
void take_the_keys(const char* string, int this_field, int* selected_field) {
    *selected_field = this_field;
    // g_cs_input is the one buffer all entry fields share. Loading it with the field's own text is
    // what keeps the previous field's text from being copied into this one.
    C_to_C(string, g_cs_input);
}

}  // namespace

int BTN_enterstring(float x, float y, char* string, int dim, int color, int this_field, int* selected_field,
                    const char* label) {
    // At least 1, because dim - 1 is used as an index below. dim counts the closing zero, so
    // string must have room for dim bytes.
    dim = intlim(dim, 1, 500);
    const bool clicked = text_frame_clicked(x, y, dim);
    BTN_util_draw_label(x + 6.0f * dim + 6, y, 2, label);
    OGL_string(color, x, y, string, TEXT_NO_WRAP, CHARSET_TEXT);
    // The click only selects the field; copying from g_cs_input starts with the next pass.
    if (clicked) {
        take_the_keys(string, this_field, selected_field);
        return 1;
    }
    if (*selected_field == this_field) {
        const float n = float(len(string));
        // The cursor pulses between alpha 0.1 and 0.9 and stands after the last character, 6 units
        // for each.
        const float alpha = 0.5f + 0.4f * std::sin(10 * mnw.elapsed_time);
        OGL_line(color, alpha, x + 1 + 6 * n, y + 6, x + 1 + 6 * n, y);
        // Cutting comes before copying, so never more than dim - 1 characters and a zero reach
        // string. The text was drawn earlier in the call, so a new character shows one pass later.
        g_cs_input[dim - 1] = 0;
        C_to_C(g_cs_input, string);
    }
    return 0;
}

void BTN_chat_lines(float x, float y, int dim, int this_targ, int* current_targ) {
    // the message lines hold 149 characters
    dim = intlim(dim, 1, int(sizeof net.str_mess_snd));
    // The line being typed stands 24 units above the received one and is an ordinary entry field
    // under this_targ.
    BTN_enterstring(x, y + 24, net.str_mess_snd, dim, COL_HUD_GREEN, this_targ, current_targ, "");
    // a click on the received line takes the keys into the chat as well: both lines are the chat
    if (text_frame_clicked(x, y, dim)) take_the_keys(net.str_mess_snd, this_targ, current_targ);
    char received[sizeof net.str_mess_rcv];  // a received line need not end inside its field
    memcpy(received, net.str_mess_rcv, sizeof received);
    received[sizeof received - 1] = 0;
    OGL_string(COL_HUD_GREEN, x, y, received, TEXT_NO_WRAP, CHARSET_TEXT);
    // Set last, so that a click on either line in this same pass already counts as typing.
    net.typing_message = *current_targ == this_targ ? 1 : 0;
}

btn_switch_screen_fn btn_switch_screen_hook = nullptr;

void BTN_util_switch_screen(float x, float y, int button_screen) {
    // Until a hook is set the call does nothing, so the widget kit itself needs no knowledge of
    // the screens.
    if (btn_switch_screen_hook) btn_switch_screen_hook(x, y, button_screen);
}
