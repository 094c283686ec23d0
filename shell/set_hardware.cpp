// Set Hardware screen and the hooks for outside hardware (the motion platform's output is the battle's).
#include "shell/set_hardware.h"

#include "gfx/gl_setup.h"
#include "gfx/palette.h"
#include "gfx/widgets.h"
#include "gfx/text.h"
#include "net/net_services.h"
#include "platform/platform.h"
#include "render/render_services.h"
#include "shell/screen_switch.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "shell/qrt_main.h"
#include "util/numeric.h"

void start_hardware() {}  // the screen shows what mnw holds, read each frame: nothing to prepare

float return_vram() {
    double bytes = double(mnw.xres) * mnw.yres * mnw.cres / 8;
    for (int k = 0; k < VRAM_IDS; ++k)
        if (ram.vram[k] > 0) bytes += ram.vram[k];
    return float(bytes * 0.000001);
}

void handle_hardware() {
    BTN_frame2(PANEL_DISPLAY, 38, 440, 685, 135, "");
    int old_tres = mnw.tres;
    const char* res_help = "This is the monitor resolution you wish to run at. 1024x768 is recomended.";
    // Only sizes the display can show are offered: the wheels stop at its largest mode.
    int max_w = 0, max_h = 0;
    if (!plat_display_max(&max_w, &max_h)) max_w = max_h = 9999;
    const float hi_x = float(intlim(max_w, 1024, 9999)), hi_y = float(intlim(max_h, 768, 9999));
    mnw.xres_req = fltlim(mnw.xres_req, 1024, hi_x);
    mnw.yres_req = fltlim(mnw.yres_req, 768, hi_y);
    BTN_float_range(COL_HUD_GREEN, 112, 678, &mnw.xres_req, 4, 0, 1024, hi_x, "screen res|x", res_help);
    BTN_float_range(COL_HUD_GREEN, 175, 678, &mnw.yres_req, 4, 0, 768, hi_y, "", res_help);
    int depth = mnw.cres_req == 32 ? 1 : 0;
    BTN_textlist(
        254, 678, &depth, "16-bit|32-bit",
        "|video cards with only 8 meg of VRAM should stick with 1024x768, 16-bit color. people with more VRAM can try 32-bit or higher res.",
        "The changes will take effect at re-start. At least 16 meg of VRAM is required for 32-bit color.");
    mnw.cres_req = depth == 1 ? 32.0f : 16.0f;
    BTN_textlist(
        254, 629, &mnw.tres, "minimal|low|normal|high|very high|extreme res!",
        "texture resolution|Video cards with only 8 or 16 meg of VRAM should use lower texture resolution. People with more VRAM can push it higher.",
        "The changes will take a few moments to apply while all the textures are read in again at the new resolution.");
    if (mnw.tres != old_tres) {
        load_texes();
        prep_border_texes();
    }
    OGL_string(COL_HUD_GREEN_80, 50, 560, "Open-GL Vendor:", 440, CHARSET_TEXT);
    OGL_string(COL_PURE_YELLOW, 50, 550, "Open-GL Renderer:", 440, CHARSET_TEXT);
    OGL_string(COL_PURE_YELLOW, 50, 530, "VRAM required at current settings:        meg", 440, CHARSET_TEXT);
    OGL_string(COL_HUD_GREEN, 200, 560, OGL_driver_text(OGL_TEXT_VENDOR), 440, CHARSET_TEXT);
    OGL_string(COL_YELLOW, 200, 550, OGL_driver_text(OGL_TEXT_RENDERER), 440, CHARSET_TEXT);
    OGL_string(COL_YELLOW, 400, 550, OGL_driver_text(OGL_TEXT_VERSION), 440, CHARSET_TEXT);
    OGL_number(COL_YELLOW, 267, 530, return_vram(), 5, 2, 0, CHARSET_TEXT);
    if (mnw.puff1) {
        close_hardware_out(0);
        init_hardware_out();
    }
    BTN_util_switch_screen(862, 14, SCR_INTRO);
}

// The game drives no outside hardware from here: the battle sends the motion platform its records.
void init_hardware_out() {}                                  // so nothing to open,
void update_hardware_out() {}                                // nothing to feed
void close_hardware_out(int last_call) { (void)last_call; }  // and nothing to close
