// The gauge bar of the planning and Arm ATAW screens.
#include <cmath>
#include <cstdlib>

#include "gfx/widgets.h"
#include "gfx/draw.h"
#include "records/shell_records.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {

// The bar colours with their dark edge, fill and light edge; a bar of any other colour is grey.
struct BarShades {
    // The light shade goes on the edges at y and at x + len - 1, the dark one on those at x and at
    // y + h - 1.
    int col, dark, fill, light;
};
constexpr BarShades BAR_SHADES[] = {
    {COL_HUD_GREEN_20, COL_HUD_GREEN_60, COL_HUD_GREEN_40, COL_HUD_GREEN_10},
    {COL_HUD_GREEN_60, COL_HUD_GREEN, COL_HUD_GREEN_80, COL_HUD_GREEN_40},
    {COL_SAND_DARKER, COL_SAND_DARK, COL_SAND_DARKER, COL_SAND_DARKEST},
    {COL_SAND, COL_SAND_LIGHT, COL_SAND, COL_SAND_DARK},
    {COL_PURE_YELLOW, COL_YELLOW, COL_PURE_YELLOW, COL_DARK_YELLOW},
    {COL_UNLIT_LIGHT_GREY, COL_UNLIT_WHITE, COL_UNLIT_LIGHT_GREY, COL_UNLIT_GREY},
    {COL_ORANGE, COL_LIGHT_RED, COL_ORANGE, COL_ORANGE_60},
};

}  // namespace

void ratio_bar(float x, float y, float w, float h, const float* rat, int col, float pwr, const char* help) {
    // Tested before x can shift below, so the help answers over the full width w, not just the
    // filled part.
    if (mnw.mx >= x - 10 && mnw.mx <= x + w + 10 && mnw.my >= y - 1 && mnw.my <= y + h + 1 && help)
        C_to_C(help, mnw.help_message);

    // A ratio of 0.25 with pwr 2 and w 100 gives a length of 50; a ratio of 0 still shows 2 units.
    const float len = fltlim(std::pow(*rat, 1.0f / std::fabs(pwr)) * w, 2, w);
    // A negative pwr keeps the length but holds the bar to its right end.
    if (pwr < 0) x += w - len;

    int dark = COL_UNLIT_GREY, fill = COL_UNLIT_GREY, light = COL_UNLIT_DARK_GREY;
    for (const BarShades& b : BAR_SHADES)
        if (b.col == col) dark = b.dark, fill = b.fill, light = b.light;
    OGL_fillrect(fill, 1, x, y, len, h);
    OGL_line(light, 1, x, y, x + len - 1, y);
    OGL_line(light, 1, x + len - 1, y, x + len - 1, y + h - 1);
    // Drawn last, the dark lines take the corners they share with the light ones.
    OGL_line(dark, 1, x, y + h - 1, x + len - 1, y + h - 1);
    OGL_line(dark, 1, x, y, x, y + h - 1);
}
