// The cockpit HUD of the player's ATAW (see cockpit.h).
#include <GL/gl.h>

#include <cmath>

#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "render/cockpit.h"
#include "render/plot_frame.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "sound/sound_buffers.h"
#include "util/numeric.h"
#include "util/random.h"

float purge_time_start = 0;

namespace {

float purge_sounded = -1;  // start of the purge whose sound has played

// The status bars put in since they last went out.  They go out together: the names, the bars,
// the frames, each kind in one go (no two of them share a pixel, so the order between kinds does
// not show), and the drawing state changes a few times instead of at every bar.
struct statbar {
    float x, y;
    int col;
    const char* name;
    float rat;
};
constexpr int kStatbars = 8;
statbar statbars[kStatbars];
int n_statbars = 0;

void statbars_draw() {
    OGL_text_run_begin();
    for (int k = 0; k < n_statbars; ++k) {
        const statbar& b = statbars[k];
        OGL_string(b.col, b.x - 15, b.y - 10, b.name, TEXT_NO_WRAP, CHARSET_TEXT);
    }
    OGL_text_run_end();
    for (int k = 0; k < n_statbars; ++k) {
        const statbar& b = statbars[k];
        OGL_fillrect(b.col, 1, b.x, b.y, 4, 100 * b.rat);
    }
    for (int k = 0; k < n_statbars; ++k) {
        const statbar& b = statbars[k];
        OGL_framerect(b.col, 1, b.x - 2, b.y - 2, 7, 103);
    }
    n_statbars = 0;
}

void text(int col, float x, float y, const char* s) { OGL_string(col, x, y, s, TEXT_NO_WRAP, CHARSET_TEXT); }
void number(int col, float x, float y, float v, int dig, int dec) {
    OGL_number(col, x, y, v, dig, dec, 0, CHARSET_TEXT);
}

void plot_camera_label() {
    // the hull camera's label in each cockpit view, by view type ("" for the views ahead, which no
    // class sees through a camera)
    static const char* const kLabels[] = {
        "", "", "", "   CAMERA LEFT  ", "  CAMERA RIGHT  ", " CAMERA LEFT-AFT", "CAMERA RIGHT-AFT", "   CAMERA AFT   "};
    QR_ROWS(kLabels, NUM_COCKPIT_VIEWS);
    const int vt = con.view_type;
    if (is_cockpit_view(vt) && kLabels[vt][0]) text(hudcol_flash2, 464, 60, kLabels[vt]);
}

void plot_target_brackets(int P) {
    const int T = ata2[P].targ_a;
    if (T == P || !is_slot(T)) return;
    float px, py, dis;
    ret_xyHUD(ata1[T].x, ata1[T].y, ata1[T].z, &px, &py, &dis);
    const int sel = intlim(ata2[P].wpn_sel, 0, ATAW_MOUNTS - 1);
    const int col = dis > wpn_ran[intlim(ata2[P].wpn_opt[sel], 0, NUM_WPN_TYPES - 1)] ? COL_UNLIT_BLACK : hudcol_flash1;
    OGL_line(col, 1, px - 15, py - 15, px - 15, py + 15);
    OGL_line(col, 1, px - 15, py - 15, px - 10, py - 15);
    OGL_line(col, 1, px - 15, py + 15, px - 10, py + 15);
    OGL_line(col, 1, px + 15, py - 15, px + 15, py + 15);
    OGL_line(col, 1, px + 15, py - 15, px + 10, py - 15);
    OGL_line(col, 1, px + 15, py + 15, px + 10, py + 15);
    // the label of each alien class, by class code from the first alien class
    static const char* const kClass[] = {"F1:    m", "F2:    m", "F3:    m", "B1:    m", "B2:    m", "B3:    m"};
    QR_ROWS(kClass, NUM_ALIEN_CLASSES);
    const int type = ata2[T].type;
    OGL_text_run_begin();
    if (is_alien_class(type)) text(col, px - 27, py - 25, kClass[type - FIRST_ALIEN_CLASS]);
    text(col, px - 27, py - 33, "ARM:");
    number(col, px - 9, py - 25, dis, 4, 0);
    number(col, px - 3, py - 33, ata1[T].integrity, 5, 0);
    OGL_text_run_end();
}

void plot_weapon_list(int P) {
    const ata2_struct& s = ata2[P];
    const int sel = intlim(s.wpn_sel, 0, ATAW_MOUNTS - 1);
    OGL_text_run_begin();
    for (int w = 0; w < s.wpnDIM && w < ATAW_MOUNTS; ++w) {
        const int type = s.wpn_opt[w];
        if (!mount_fires(type)) continue;
        const float x = (w % 2 == 0) ? 735.0f : 880.0f, y = 600.0f - float(w / 2) * 20;
        const int col = hud_weapon_colour(P, w);
        text(col, x, y, wpn_name[type]);
        const int digits = wpn_rounds[type].digits;
        if (digits > 0) number(col, x + 114, y, float(s.wpn_ammo[w]), digits, 0);
    }
    OGL_text_run_end();
    // the frames round the selected weapon and its equivalents, after all the texts: a frame
    // runs a pixel clear of its own line's text and of every other line's
    for (int w = 0; w < s.wpnDIM && w < ATAW_MOUNTS; ++w) {
        const int type = s.wpn_opt[w];
        if (!mount_fires(type)) continue;
        const float x = (w % 2 == 0) ? 735.0f : 880.0f, y = 600.0f - float(w / 2) * 20;
        if (w == sel) OGL_framerect(hudcol, 1, x - 3, y - 3, 138, 12);
        else if (equiv_wpn(P, w, s.wpn_opt[sel])) OGL_framerect(hudcol_dark, 1, x - 3, y - 3, 138, 12);
    }
}

void plot_tapes_and_status(int P) {
    const ata2_struct& s = ata2[P];
    plot_glass_tape(hudcol, 735, 725, 512, 250, con.view_psi, 5, 10, 80.0f / 9.0f);

    // turret bar
    OGL_framerect(hudcol, 1, 262, 710, 500, 7);
    const float end = 512 + s.psi_tur * 248 / 180;
    OGL_fillrect(hudcol, 1, fltmin2(512, end), 712, std::fabs(end - 512), 4);
    OGL_fillrect(hudcol, 1, 510, 718, 4, 5);
    OGL_fillrect(hudcol, 1, 510, 705, 4, 5);

    // status bars
    const float jt = jet_time[intlim(s.jet_time_i, 0, NUM_JETS - 1)];
    plot_statbar(900, 400, hudcol, "ENERGY", s.bat_stor / bat_stor[intlim(s.bat_stor_i, 0, NUM_PLANTS - 1)]);
    plot_statbar(940, 400, hudcol, "CHARGE", s.bat_rate / rac_rate[intlim(s.rac_rate_i, 0, NUM_PLANTS - 1)]);
    if (jt > 1) plot_statbar(980, 400, hudcol, " JETS ", s.jetsec / jt);
    statbars_draw();

    // status texts
    OGL_text_run_begin();
    text(hudcol, 850, 110, "           THROT:    %");
    number(hudcol, 952, 110, s.thro_act * 100, 3, 0);
    text(hudcol, 850, 100, "           SPEED:    k/h");
    number(hudcol, 952, 100, s.V * 3.6f, 3, 0);
    if (ata1[P].shield_left > 0) {
        text(hudcol, 850, 90, "         SHIELDS:    %");
        number(hudcol, 952, 90, ata1[P].shield_left * 0.01f, 3, 0);
    }
    text(hudcol, 850, 80, "HEADING CONVERGE:    deg");
    number(hudcol, 952, 80, s.conv_psi, 3, 2);
    text(hudcol, 850, 70, "  PITCH CONVERGE:    deg");
    number(hudcol, 952, 70, s.conv_the, 3, 2);
    if (s.reverse) text(hudcol_flash1, 850, 60, " REVERSE ENGAGED");
    if (s.thro_act > 1) text(hudcol_flash1, 850, 50, " EMERGENCY POWER");
    static const char* const kJets[] = {
        "", "     JETS UP MAX", "    JETS FORWARD", "    JETS REVERSE", "       JETS LEFT", "      JETS RIGHT"};
    QR_ROWS(kJets, NUM_JET_MODES);
    if (s.jet_mode > JETS_OFF && s.jet_mode < NUM_JET_MODES) text(hudcol_flash1, 850, 40, kJets[s.jet_mode]);
    if (ata1[P].shield_left > 0 && s.shield_on == 0) text(hudcol_flash1, 850, 30, "     SHIELDS OFF");
    if (set.lit_en) text(hudcol_flash1, 850, 20, "    LIGHT AMP ON");
    if (set.inf_red) text(hudcol_flash1, 850, 10, "    INFRA RED ON");
    OGL_text_run_end();
}

void plot_warnings_and_failures(int P) {
    const ata2_struct& s = ata2[P];
    const float t = mnw.elapsed_time;
    if (s.vy_wrl < -30) text(hudcol_flash2, 467, 270, "TERRAIN IMPACT!");
    if (msc.time_clo_warn > t) text(hudcol_flash2, 20, 200, "POWER LOW: DE-CLOAKING!");
    if (msc.time_shi_warn > t) text(hudcol_flash2, 20, 190, "POWER LOW: SHIELDS DOWN!");
    if (msc.time_eng_warn > t) text(hudcol_flash2, 20, 180, "POWER LOW: THROTTLE REDUCED!");

    struct Flag {
        int on;
        const char* text;
    };
    const Flag flags[17] = {
        {s.pull_left || s.pull_right || s.pull_up || s.pull_down, "  STEERING FAIL"},
        {s.fail_turret, "    TURRET FAIL"},
        {s.fail_jet_rec, "JET CHARGE FAIL"},
        {s.fail_jet, "       JET FAIL"},
        {s.fail_lit_en, " LIGHT AMP FAIL"},
        {s.fail_hud_ter, " RADAR 3-D FAIL"},
        {s.fail_hud_shake, "  HUD STAB FAIL"},
        {s.fail_hud_radar, "RADAR TACT FAIL"},
        {s.fail_hud_tapes, "HUD STATUS FAIL"},
        {s.fail_hud_flick, " HUD POWER FAIL"},
        {s.fail_cameras, "    CAMERA FAIL"},
        {s.fail_gyro1, "     GYRO  FAIL"},
        {s.fail_gyro2, "   GYRO DAMAGED"},
        {s.fail_rac_50, "REACTOR DAMAGED"},
        {s.fail_bat_50, "BATTERY DAMAGED"},
        {s.fail_leg_syn[0] || s.fail_leg_50[0] || s.fail_leg_tot[0], "  LEFT LEG FAIL"},
        {s.fail_leg_syn[1] || s.fail_leg_50[1] || s.fail_leg_tot[1], " RIGHT LEG FAIL"},
    };
    for (int k = 0; k < 17; ++k)
        if (flags[k].on) text(hudcol_flash2, 20, 170.0f - 10.0f * float(k), flags[k].text);
}

}  // namespace

void ret_xyHUD(float x, float y, float z, float* px, float* py, float* dis) {
    const float* e = con.view_xyz;
    const float psi = con.view_psi * con.degtorad, the = con.view_the * con.degtorad;
    const float cp = std::cos(psi), sp = std::sin(psi);
    const float dx = (x - e[0]) * cp + (z - e[2]) * sp;
    const float dz = (z - e[2]) * cp - (x - e[0]) * sp;
    const float hor = std::sqrt(dx * dx + dz * dz);
    const float dy = (y - e[1]) * std::cos(the) - hor * std::sin(the);
    // The frame's projection spans the whole window width, margins included, over its field of
    // view: its focal length is the window's half-width times the zoom.
    const float focal = (512 + mnw.xoff) * con.zoom;
    const float lo_x = -mnw.xoff + 10, hi_x = 1024 + mnw.xoff - 10;
    if (-dz < 1) {
        // behind (or abeam of) the eye: held at the side edge on the target's side, never near
        // the centre
        *px = dx >= 0 ? hi_x : lo_x;
    } else {
        *px = fltlim(512 + focal * dx / fltmin2(-dz, 9.9e9f), lo_x, hi_x);
    }
    *py = fltlim(mnw.yres / 2 + focal * dy / fltmax2(hor, 1), 10, 768 + mnw.yoff - 10);
    *dis = std::sqrt(dx * dx + dy * dy + dz * dz);
}

void plot_glass_tape(int color, float x1, float x2, float yctr, float dely, float input, float modline, float modnum,
                     float pixrat) {
    OGL_scissors(yctr - dely, x2 - 100, 2 * dely, 200);
    const float lo = fltnear(input - (15 + dely) / pixrat, modline);
    const float hi = fltnear(input + (15 + dely) / pixrat, modline);
    const int n = int(std::floor((hi - lo) / modline + 0.5f));
    // the ticks on their row, then the numbers on theirs: the rows are apart, so drawing each
    // kind in one go keeps the picture and spares a change of drawing state at every tick
    for (int k = 0; k <= n; ++k) {
        const float p = yctr + (lo + float(k) * modline - input) * pixrat;
        OGL_line(color, 1, p, x2, p, x2 + 5);
    }
    OGL_text_run_begin();
    for (int k = 0; k <= n; ++k) {
        const float v = lo + float(k) * modline;
        const float p = yctr + (v - input) * pixrat;
        if (intround(std::fabs(v)) % int(modnum) == 0) {
            float shown = v;
            if (shown < 0) shown += 360;
            if (shown > 360) shown -= 360;
            OGL_number(color, p - 8, x1, shown, 3, 0, 0, CHARSET_TEXT);
        }
    }
    OGL_text_run_end();
    OGL_scissors_end();
}

void plot_statbar(float x, float y, int col, const char* name, float rat) {
    if (n_statbars == kStatbars) statbars_draw();
    statbars[n_statbars++] = statbar{x, y, col, name, rat};
}

int hud_weapon_colour(int a, int w) {
    const ata2_struct& s = ata2[a];
    if (s.wpn_ammo[w] <= 0) return COL_UNLIT_BLACK;
    int col = hudcol;
    if (s.wpn_ready_time[w] > mnw.elapsed_time) col = hudcol_flash1;
    if (wpn_enr[intlim(s.wpn_opt[w], 0, NUM_WPN_TYPES - 1)] > s.bat_stor) col = hudcol_flash2;
    if (s.integrity_wpn[w] <= 0) col = COL_UNLIT_BLACK;
    return col;
}

int hud_purge_step() {
    const float t = mnw.elapsed_time;
    int shown = 0;
    if (t > purge_time_start + 1) purge_time_start = t + look_fltrand(5, 30);
    // The sound window is one step long, but frames do not fall exactly one step apart: the
    // purge is sounded once, on the first frame inside its window.
    if (t >= purge_time_start && t <= purge_time_start + mnw.prd && purge_sounded != purge_time_start) {
        purge_sounded = purge_time_start;
        play_buffer(SOUND_PURGE, 0, 1, 1);
        shown |= PURGE_SOUNDED;
    }
    if (t >= purge_time_start && t <= purge_time_start + 1) shown |= PURGE_SHOWN;
    return shown;
}

void plot_hud() {
    const int vt = con.view_type;
    if (cam_view) {
        plot_camera_label();
        return;
    }
    if (!is_cockpit_view(vt) || !hud_showing) return;
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    const ata2_struct& s = ata2[P];

    plot_target_brackets(P);
    if (rad_showing) plot_tactical_radar();
    if (sta2.game_type == GAME_ONLINE) {
        if (s.team == 0) text(hudcol, 10, 415, "You are team Jade, based in the West.");
        if (s.team == 1) text(hudcol, 10, 415, "You are team Wolf, based in the East.");
    }
    plot_overview_map();
    plot_weapon_list(P);
    if (!s.fail_hud_tapes) plot_tapes_and_status(P);
    // the warnings to the end are text alone
    OGL_text_run_begin();
    plot_warnings_and_failures(P);

    if (hud_purge_step() & PURGE_SHOWN) text(hudcol_flash1, 467, 30, "COOLANT PURGE");
    float cap = bat_stor[intlim(s.bat_stor_i, 0, NUM_PLANTS - 1)];
    if (s.fail_bat_50) cap *= 0.5f;
    if (s.bat_stor < cap) text(hudcol_flash1, 467, 40, " BATT CHARGE ");
    OGL_text_run_end();
}
