// The gauge bar of the planning and Arm ATAW screens.
#include <cmath>
#include <cstdlib>

#include "gfx/widgets.h"
#include "gfx/draw.h"
#include "records/shell_records.h"
#include "util/numeric.h"
#include "util/game_strings.h"

void ratio_bar(float x, float y, float w, float h, float* rat, int col, float pwr, const char* help) {
    if (mnw.mx >= x - 10 && mnw.mx <= x + w + 10 && mnw.my >= y - 1 && mnw.my <= y + h + 1 && help)
        C_to_C(help, mnw.help_message);

    const float len = fltlim(std::pow(*rat, 1.0f / std::fabs(pwr)) * w, 2, w);
    if (pwr < 0) x += w - len;

    int dark = 63, fill = 63, light = 64;  // colours by letter: dark edge, fill, light edge
    switch (col) {
        case 'F': dark = 68; fill = 69; light = 71; break;
        case 'D': dark = 66; fill = 67; light = 69; break;
        case 'N': dark = 77; fill = 78; light = 79; break;
        case 'L': dark = 75; fill = 76; light = 77; break;
        case 'V': dark = 85; fill = 86; light = 87; break;
        case '>': dark = 61; fill = 62; light = 63; break;
        case 'I': dark = 72; fill = 73; light = 74; break;
        default: break;
    }
    OGL_fillrect(fill, 1, x, y, len, h);
    OGL_line(light, 1, x, y, x + len - 1, y);
    OGL_line(light, 1, x + len - 1, y, x + len - 1, y + h - 1);
    OGL_line(dark, 1, x, y + h - 1, x + len - 1, y + h - 1);
    OGL_line(dark, 1, x, y, x, y + h - 1);
}
