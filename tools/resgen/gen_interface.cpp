// The interface atlas "bitmaps/general_interface.BMP" (panels, bars, icons, the three glyph sets)
// and the sixteen animated water frames "bitmaps/t_water/sea01".."sea16".
//
// Everything is drawn on magenta, the transparent key.  Glyphs are white (text takes its colour
// from the palette), rendered with FreeType's monochrome hinter at 10 pixels so that they are
// crisp at one texel per unit.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "gfx/atlas_layout.h"
#include "resgen.h"

namespace resgen {
namespace {

struct RGB {
    int r, g, b;
};
constexpr RGB MAGENTA{255, 0, 255};

const atlas::Piece& piece(const char* name) {
    for (const auto& p : atlas::PIECES)
        if (strcmp(p.name, name) == 0) return p;
    throw std::runtime_error(std::string("no atlas piece ") + name);
}

uint8_t clamp8(double v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : std::lround(v)); }

// Drawing inside one piece, with coordinates relative to its lower-left texel.
struct Canvas {
    Image& img;
    int s0, t0, w, h;
    Canvas(Image& im, const atlas::Piece& p) : img(im), s0(p.s0), t0(p.t0), w(p.s1 - p.s0), h(p.t1 - p.t0) {}
    void px(int x, int y, RGB c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        img.set(s0 + x, t0 + y, clamp8(c.r), clamp8(c.g), clamp8(c.b));
    }
    void fill(int x0, int y0, int x1, int y1, RGB c) {  // end exclusive
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) px(x, y, c);
    }
    void hline(int x0, int x1, int y, RGB c) { fill(x0, y, x1, y + 1, c); }
    void vline(int x, int y0, int y1, RGB c) { fill(x, y0, x + 1, y1, c); }
    // A raised (or sunk) box outline: light top-left, dark bottom-right.
    void bevel(int x0, int y0, int x1, int y1, RGB light, RGB dark) {
        hline(x0, x1, y1 - 1, light);
        vline(x0, y0, y1, light);
        hline(x0, x1, y0, dark);
        vline(x1 - 1, y0, y1, dark);
    }
    void disc(double cx, double cy, double r, RGB c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                if (dx * dx + dy * dy <= r * r) px(x, y, c);
            }
    }
    void ring(double cx, double cy, double r0, double r1, RGB c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
                if (d >= r0 && d <= r1) px(x, y, c);
            }
    }
    // Filled triangle through three points (texel centres).
    void tri(double ax, double ay, double bx, double by, double cx, double cy, RGB c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double X = x + 0.5, Y = y + 0.5;
                double d1 = (X - bx) * (ay - by) - (ax - bx) * (Y - by);
                double d2 = (X - cx) * (by - cy) - (bx - cx) * (Y - cy);
                double d3 = (X - ax) * (cy - ay) - (cx - ax) * (Y - ay);
                bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
                if (!(neg && pos)) px(x, y, c);
            }
    }
};

RGB mix(RGB a, RGB b, double t) {
    return {int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t), int(a.b + (b.b - a.b) * t)};
}

// ---- the colour scheme ---------------------------------------------------------------------------
constexpr RGB STEEL_LIGHT{150, 168, 178};
constexpr RGB STEEL{92, 108, 120};
constexpr RGB STEEL_DARK{30, 36, 44};
constexpr RGB BODY{52, 62, 72};
constexpr RGB BODY_LINE{58, 69, 80};
constexpr RGB TITLE{36, 58, 84};
constexpr RGB ACCENT{96, 200, 120};
constexpr RGB DISPLAY{10, 30, 16};
constexpr RGB DISPLAY_LINE{14, 40, 22};
constexpr RGB ARROW{atlas::SLIDER_ARROW_RGB[0], atlas::SLIDER_ARROW_RGB[1], atlas::SLIDER_ARROW_RGB[2]};

// ---- panels ----------------------------------------------------------------------------------------
// Nine-slice panel: borders are 30 texels (48 on top for a title bar); only the outer few texels
// form the frame, the rest of the border is body so that the widgets inside may overlap it.
void draw_panel(Image& img, const char* name, int top, RGB body, RGB line, RGB title, bool title_bar) {
    Canvas c(img, piece(name));
    for (int y = 0; y < c.h; ++y) c.hline(0, c.w, y, (y % 4 == 0) ? line : body);
    c.bevel(0, 0, c.w, c.h, STEEL_LIGHT, STEEL_DARK);
    c.bevel(1, 1, c.w - 1, c.h - 1, STEEL, STEEL_DARK);
    // NOLINTNEXTLINE(readability-suspicious-call-argument): sunken, dark where the light falls
    c.bevel(3, 3, c.w - 3, c.h - 3, STEEL_DARK, STEEL);
    if (title_bar) {
        // The title band is the top 18 rows of the border, where the title's line sits; they
        // double as the thin bar.  The band's lower edge is the top edge of the plain panel that
        // shares the piece, so the rest of the border is body: a screen's top row of widgets and
        // a dialog's first line stand on plain ground, below the band.
        (void)top;
        const int band = atlas::TITLE_BAND;
        const int y0 = c.h - band;
        for (int y = y0; y < c.h - 4; ++y) c.hline(4, c.w - 4, y, mix(title, {70, 100, 140}, double(y - y0) / band));
        c.hline(4, c.w - 4, y0 - 1, STEEL_DARK);
        c.hline(4, c.w - 4, y0 - 2, ACCENT);
        c.hline(4, c.w - 4, y0 - 3, STEEL);
    }
}

void draw_panels(Image& img) {
    // panel 3 first: panel 2 is its lower 128 rows (the title's lower part is its top border)
    draw_panel(img, "panel3_title", 48, BODY, BODY_LINE, TITLE, true);
    draw_panel(img, "panel0_title", 48, BODY, BODY_LINE, TITLE, true);
    draw_panel(img, "panel4_inset", 30, {44, 52, 60}, {48, 57, 66}, TITLE, false);
    {
        // panel 5: a green display face, its title in green type
        Canvas c(img, piece("panel5_display"));
        for (int y = 0; y < c.h; ++y) c.hline(0, c.w, y, (y % 4 == 0) ? DISPLAY_LINE : DISPLAY);
        c.bevel(0, 0, c.w, c.h, STEEL_LIGHT, STEEL_DARK);
        c.bevel(1, 1, c.w - 1, c.h - 1, STEEL, STEEL_DARK);
        c.bevel(3, 3, c.w - 3, c.h - 3, {20, 70, 36}, {40, 120, 60});
    }
    {
        // panel 6: dark glass, drawn at 0.9 opacity
        Canvas c(img, piece("panel6_glass"));
        for (int y = 0; y < c.h; ++y) c.hline(0, c.w, y, (y % 4 == 0) ? RGB{24, 30, 38} : RGB{18, 22, 30});
        c.bevel(0, 0, c.w, c.h, STEEL, STEEL_DARK);
        c.bevel(2, 2, c.w - 2, c.h - 2, {40, 80, 60}, {40, 80, 60});
    }
    // the thin bar is the top strip of panel 0: give its ends caps within the 30-texel borders
    Canvas t(img, piece("bar4_thin_bar"));
    t.bevel(0, 0, t.w, t.h, STEEL_LIGHT, STEEL_DARK);
}

// ---- bars --------------------------------------------------------------------------------------------
// A 45 x 22 bar with rounded 11-texel caps and a tileable middle.
void draw_button(Image& img, const char* name, RGB top, RGB bottom, RGB rim) {
    Canvas c(img, piece(name));
    auto inside = [&](int x, int y) {
        double cy = c.h / 2.0, r = c.h / 2.0 - 1;
        double X = x + 0.5, Y = y + 0.5;
        if (X < 11) return (X - 11) * (X - 11) + (Y - cy) * (Y - cy) <= r * r;
        if (X > c.w - 11) return (X - (c.w - 11)) * (X - (c.w - 11)) + (Y - cy) * (Y - cy) <= r * r;
        return Y >= 1 && Y <= c.h - 1;
    };
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (!inside(x, y)) continue;
            bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            c.px(x, y, edge ? rim : mix(bottom, top, double(y) / (c.h - 1)));
        }
    // a highlight line under the top rim
    for (int x = 6; x < c.w - 6; ++x)
        if (inside(x, c.h - 3)) c.px(x, c.h - 3, mix(top, {255, 255, 255}, 0.3));
}

void draw_bars(Image& img) {
    draw_button(img, "bar0_button", {96, 112, 126}, {44, 52, 62}, {16, 20, 26});
    draw_button(img, "bar1_button_lit", {150, 230, 160}, {40, 120, 60}, {16, 40, 20});
    {
        Canvas c(img, piece("bar2_slider_track"));  // a groove with end stops
        c.fill(4, 8, c.w - 4, 14, STEEL_DARK);
        c.hline(4, c.w - 4, 14, STEEL);
        c.hline(4, c.w - 4, 7, STEEL_LIGHT);
        c.fill(3, 5, 5, 17, STEEL_LIGHT);
        c.fill(c.w - 5, 5, c.w - 3, 17, STEEL_LIGHT);
    }
    {
        // box frame: a sunk window 16 rows high in the middle of 46 (text sits at the box's
        // centre minus 3), transparent above and below
        Canvas c(img, piece("bar3_box_frame"));
        c.fill(0, 15, c.w, 32, {12, 16, 20});
        c.hline(0, c.w, 31, STEEL_DARK);
        c.hline(0, c.w, 15, STEEL_LIGHT);
        c.vline(0, 15, 32, STEEL_DARK);
        c.vline(c.w - 1, 15, 32, STEEL_LIGHT);
    }
}

// ---- icons --------------------------------------------------------------------------------------------
void draw_icons(Image& img) {
    {
        Canvas c(img, piece("check_box"));  // a sunk 14 x 14 box
        c.fill(4, 4, 18, 18, {12, 16, 20});
        // NOLINTNEXTLINE(readability-suspicious-call-argument): sunken, dark where the light falls
        c.bevel(4, 4, 18, 18, STEEL_DARK, STEEL_LIGHT);
        Canvas l(img, piece("check_box_lit"));  // the same box, lit green with a tick
        l.fill(4, 4, 18, 18, {12, 16, 20});
        // NOLINTNEXTLINE(readability-suspicious-call-argument): sunken, dark where the light falls
        l.bevel(4, 4, 18, 18, STEEL_DARK, STEEL_LIGHT);
        l.fill(6, 6, 16, 16, {40, 150, 70});
        for (int k = 0; k < 3; ++k) {
            l.px(7 + k, 10 - k, {230, 255, 230});
            l.px(7 + k, 11 - k, {230, 255, 230});
        }
        for (int k = 0; k < 5; ++k) {
            l.px(10 + k, 9 + k, {230, 255, 230});
            l.px(10 + k, 10 + k, {230, 255, 230});
        }
    }
    for (int lit = 0; lit < 2; ++lit) {
        Canvas c(img, piece(lit ? "corner_icon_lit" : "corner_icon"));  // close box of a dialog
        c.fill(5, 5, 17, 17, lit ? RGB{200, 60, 50} : RGB{70, 80, 92});
        c.bevel(5, 5, 17, 17, STEEL_LIGHT, STEEL_DARK);
        for (int k = 0; k < 6; ++k) {
            c.px(8 + k, 8 + k, {230, 230, 230});
            c.px(13 - k, 8 + k, {230, 230, 230});
        }
    }
    {
        // digit box: the up and down arrows of one 10-unit digit wheel (the window is the box frame)
        Canvas c(img, piece("digit_box"));
        c.tri(8, 34, 14, 34, 11, 38, {140, 200, 150});
        c.tri(8, 12, 14, 12, 11, 8, {140, 200, 150});
    }
    for (int lit = 0; lit < 2; ++lit) {
        Canvas h(img, piece(lit ? "hknob_lit" : "hknob"));  // round slider knob
        h.disc(11, 11, 8, STEEL_DARK);
        h.disc(11, 11, 7, lit ? RGB{120, 220, 140} : RGB{130, 146, 158});
        h.disc(10, 12, 3, lit ? RGB{200, 255, 210} : RGB{190, 204, 212});
        Canvas v(img, piece(lit ? "vknob_lit" : "vknob"));  // square knob of the list slider
        v.fill(4, 5, 18, 17, lit ? RGB{80, 190, 100} : RGB{110, 126, 138});
        v.bevel(4, 5, 18, 17, STEEL_LIGHT, STEEL_DARK);
        for (int y = 8; y <= 13; y += 2) v.hline(7, 15, y, STEEL_DARK);
    }
    {
        // the mouse pointer: drawn from x - 7 and y - 18, so its tip is texel (7, 17)
        Canvas c(img, piece("pointer"));
        auto arrow = [&](double grow, RGB col) {
            c.tri(7.5 - grow, 17.5 + grow * 1.5, 7.5 - grow, 4.5 - grow, 17.5 + grow * 1.2, 7.5 - grow * 0.5, col);
            c.fill(int(11 - grow), int(1 - grow), int(14 + grow), 8, col);
        };
        arrow(1.2, {0, 0, 0});
        arrow(0, {255, 255, 255});
    }
    {
        Canvas c(img, piece("submenu_arrow"));  // right-pointing arrow near the box's right end
        c.tri(13, 6, 13, 16, 19, 11, {220, 230, 240});
    }
    {
        // The menu draws these 22-texel cells from 5 units below an item's 12-unit row to 5 above
        // it, so the row covers cell rows 5..17 and the box sits inside it, in rows 6..16.
        const int y0 = 6;
        Canvas c(img, piece("menu_box"));
        c.fill(4, y0, 14, y0 + 10, {20, 24, 30});
        // NOLINTNEXTLINE(readability-suspicious-call-argument): sunken, dark where the light falls
        c.bevel(4, y0, 14, y0 + 10, STEEL_DARK, STEEL_LIGHT);
        Canvas t(img, piece("menu_tick"));
        for (int k = 0; k < 3; ++k) {
            t.px(5 + k, y0 + 5 - k, {255, 255, 255});
            t.px(5 + k, y0 + 6 - k, {255, 255, 255});
        }
        for (int k = 0; k < 6; ++k) {
            t.px(8 + k, y0 + 4 + k, {255, 255, 255});
            t.px(8 + k, y0 + 5 + k, {255, 255, 255});
        }
    }
    {
        // splash progress cells: an unlit lamp, and a lit row whose colour runs from green at
        // the left through amber to white at the right
        Canvas c(img, piece("splash_cell"));
        c.fill(7, 5, 15, 17, {24, 30, 36});
        // NOLINTNEXTLINE(readability-suspicious-call-argument): sunken, dark where the light falls
        c.bevel(7, 5, 15, 17, STEEL_DARK, STEEL);
        Canvas l(img, piece("splash_cell_lit"));
        for (int x = 0; x < l.w; ++x) {
            double t = double(x) / (l.w - 1);
            RGB col =
                t < 0.5 ? mix({60, 220, 90}, {255, 200, 60}, t * 2) : mix({255, 200, 60}, {255, 250, 230}, t * 2 - 1);
            l.vline(x, 5, 17, col);
        }
    }
}

// ---- list pieces -----------------------------------------------------------------------------------
void draw_lists(Image& img) {
    {
        Canvas c(img, piece("name_list"));  // a green display, one transparent texel round it
        c.fill(1, 1, c.w - 1, c.h - 1, DISPLAY);
        for (int y = 1; y < c.h - 1; y += 10) c.hline(3, c.w - 3, y, DISPLAY_LINE);
        // NOLINTNEXTLINE(readability-suspicious-call-argument): sunken, dark where the light falls
        c.bevel(1, 1, c.w - 1, c.h - 1, STEEL_DARK, STEEL_LIGHT);
        // NOLINTNEXTLINE(readability-suspicious-call-argument): sunken, dark where the light falls
        c.bevel(2, 2, c.w - 2, c.h - 2, STEEL_DARK, STEEL);
    }
    {
        // vertical slider track: 30-texel caps holding the arrows, a groove between
        Canvas c(img, piece("vslider_track"));
        c.fill(2, 0, c.w - 2, c.h, {36, 44, 52});
        c.bevel(2, 0, c.w - 2, c.h, STEEL_LIGHT, STEEL_DARK);
        c.fill(11, 30, 17, c.h - 30, {12, 16, 20});
        c.vline(17, 30, c.h - 30, STEEL);
        c.hline(4, c.w - 4, 29, STEEL_DARK);
        c.hline(4, c.w - 4, c.h - 30, STEEL_DARK);
        // The arrows lie in the outer half of their caps, where the slider takes the click, and
        // clear of the knob, whose square reaches 22 units into a cap at either end of its run.
        const int a = atlas::SLIDER_ARROW_ZONE;
        c.hline(4, c.w - 4, a, STEEL_DARK);
        c.hline(4, c.w - 4, c.h - 1 - a, STEEL_DARK);
        c.tri(8, a - 2, 20, a - 2, 14, 3, ARROW);                    // bottom cap: down arrow
        c.tri(8, c.h - a + 2, 20, c.h - a + 2, 14, c.h - 3, ARROW);  // top cap: up arrow
    }
    Canvas b(img, piece("background"));
    b.fill(0, 0, b.w, b.h, {atlas::BACKGROUND_RGB[0], atlas::BACKGROUND_RGB[1], atlas::BACKGROUND_RGB[2]});
}

// ---- glyphs -----------------------------------------------------------------------------------------------
std::string font_file(bool bold) {
    const char* dirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/", "/usr/share/fonts/TTF/"};
    const char* name = bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf";
    for (const char* d : dirs) {
        std::string p = std::string(d) + name;
        if (FILE* f = fopen(p.c_str(), "rb")) {
            fclose(f);
            return p;
        }
    }
    throw std::runtime_error(std::string("font not found: ") + name + " (package fonts-dejavu-core)");
}

void draw_glyphs(Image& img, FT_Library lib, int s, int t, bool bold) {
    FT_Face face;
    std::string file = font_file(bold);
    if (FT_New_Face(lib, file.c_str(), 0, &face)) throw std::runtime_error("cannot read " + file);
    FT_Set_Pixel_Sizes(face, 0, 10);
    for (int n = 0; n < atlas::CELLS; ++n) {
        int cs = s + (n % atlas::CELLS_PER_ROW) * atlas::CELL_W;
        int ct = t + (n / atlas::CELLS_PER_ROW) * atlas::CELL_H;
        for (int y = 0; y < atlas::CELL_H; ++y)
            for (int x = 0; x < atlas::CELL_W; ++x) img.set(cs + x, ct + y, MAGENTA.r, MAGENTA.g, MAGENTA.b);
        char ch = atlas::FULL_MAP[n];
        if (ch == ' ') continue;
        if (FT_Load_Char(face, (unsigned char)ch, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) continue;
        FT_GlyphSlot g = face->glyph;
        for (int by = 0; by < int(g->bitmap.rows); ++by)
            for (int bx = 0; bx < int(g->bitmap.width); ++bx) {
                if (!(g->bitmap.buffer[by * g->bitmap.pitch + bx / 8] & (0x80 >> (bx % 8)))) continue;
                int x = g->bitmap_left + bx;
                int y = atlas::GLYPH_BASELINE + g->bitmap_top - 1 - by;
                if (x < 0) x = 0;  // keep wide glyphs inside their cell
                // the point stands half a cell in: a number draws it half an advance right of its
                // units digit, which puts it in the blank column between two digits
                if (ch == '.') x = atlas::POINT_COLUMN + bx;
                // the underscore sits one row up: the name list's frame round its centre row runs
                // along the bottom row of the glyphs and would hide it there
                if (ch == '_' && y < 1) y = 1;
                if (x >= atlas::CELL_W || y < 0 || y >= atlas::CELL_H) continue;
                img.set(cs + x, ct + y, 255, 255, 255);
            }
    }
    FT_Done_Face(face);
}

void gen_interface(const std::string& root) {
    Image img(atlas::SIZE, atlas::SIZE, MAGENTA.r, MAGENTA.g, MAGENTA.b);
    draw_panels(img);
    draw_bars(img);
    draw_icons(img);
    draw_lists(img);
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType did not start");
    for (const auto& cs : atlas::CHARSETS) draw_glyphs(img, lib, cs.s, cs.t, cs.charset != 104);
    FT_Done_FreeType(lib);
    make_dirs(root + "/bitmaps");
    write_bmp24(root + "/bitmaps/general_interface.BMP", img);
}

// ---- water ---------------------------------------------------------------------------------------------------
// Sixteen frames of a tileable 128 x 128 sea: a sum of waves with whole wave numbers across the
// tile (so it repeats seamlessly) and whole cycles over the sixteen frames (so the loop closes).
void gen_water(const std::string& root) {
    const int N = 128, FRAMES = 16;
    struct Wave {
        int kx, ky, cycles;
        double amp, phase;
    };
    const Wave waves[] = {{2, 3, 1, 0.5, 0.3},   {4, -1, 2, 0.5, 1.1},   {-3, 4, 1, 0.5, 2.3},  {5, 4, 3, 0.45, 0.7},
                          {-6, 5, 2, 0.45, 4.0}, {7, -8, 3, 0.4, 5.2},   {11, 9, 4, 0.35, 1.9}, {-13, 12, 5, 0.3, 3.3},
                          {17, -4, 6, 0.3, 0.4}, {-3, -19, 5, 0.3, 2.8}, {23, 21, 7, 0.2, 4.4}, {-29, 6, 8, 0.2, 1.3}};
    make_dirs(root + "/bitmaps/t_water");
    const double two_pi = 6.283185307179586;
    for (int f = 0; f < FRAMES; ++f) {
        Image img(N, N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                // height and the slope toward the light (upper left), each wave's slope taken per
                // unit of its own steepness so that no single wave train dominates
                double h = 0, slope = 0, total = 0;
                for (const auto& w : waves) {
                    double a = two_pi * (w.kx * x + w.ky * y) / N - two_pi * w.cycles * f / FRAMES + w.phase;
                    double k = std::sqrt(double(w.kx * w.kx + w.ky * w.ky));
                    h += w.amp * std::sin(a);
                    slope += w.amp * std::cos(a) * (w.ky - w.kx) / k;
                    total += w.amp;
                }
                h /= total, slope /= total;
                double shade = 0.5 + 0.8 * slope + 0.3 * h;
                double glint = 0.45 * std::pow(std::fmax(0.0, shade - 0.9) / 0.1, 3.0);
                RGB deep{16, 52, 82}, light{64, 124, 146};
                RGB c = mix(deep, light, std::fmin(1.0, std::fmax(0.0, shade)));
                img.set(x, y, clamp8(c.r + 120 * glint), clamp8(c.g + 110 * glint), clamp8(c.b + 90 * glint));
            }
        char name[64];
        snprintf(name, sizeof name, "/bitmaps/t_water/sea%02d.BMP", f + 1);
        write_bmp24(root + name, img);
    }
}

}  // namespace

RESGEN_REGISTER(interface, 10, gen_interface);
RESGEN_REGISTER(water, 11, gen_water);

}  // namespace resgen
