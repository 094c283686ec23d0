// Stand-ins for battle rendering, so that the shell, the set-up screens and the machine and
// cockpit drawers link and run.
#include "net/net_services.h"
#include "render/kv_view_cone.h"
#include "render/plot_frame.h"
#include "render/render_services.h"

// stand-in until battle rendering lands: draws nothing, but sends the own ATAWs' records as the
// frame composition does
void plot_scn() {
    for (int a = 0; a < 5; ++a) send_flit(a);
}

// stand-in until the battle frame lands: the cockpit display state and this frame's values
int hud_showing = 1, rad_showing = 1, cam_showing = 1;
float lgt_enh_rat = 0;
float ter_off_the = 0, ter_off_psi = 0, ter_off_phi = 0;
float hud_x1_os = 0, hud_y1_os = 0, hud_x2_os = 0, hud_y2_os = 0;
int cam_view = 0;
int hudcol = 66, hudcol_dark = 68, hudcol_flash1 = 54, hudcol_flash2 = 55;
float vew_x1 = 0, vew_y1 = 0, vew_dx = 1024, vew_dy = 768;

// stand-in until the view cone lands: every point passes
void set_cone(float) {}
// stand-in until the view cone lands: every point passes
int in_cone(float, float) { return 1; }
