// The 2-D overlays of the battle frame: windscreen cracks, the title screen's camera feed, static
// over camera pictures, the reticle and the text panels (see cockpit.h).
#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "battle/battle_services.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "gfx/texture_ids.h"
#include "render/cockpit.h"
#include "render/plot_frame.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/campaign_records.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

namespace {

// static windows
float time_nosig1 = 0, time_nosig2 = 0, time_black1 = 0, time_black2 = 0, time_stat1 = 0, time_stat2 = 0;
// title feed
float strength = 85, strength_term = 85, time_switch = 0;
// text panels
float rat_brie = 0, rat_otto = 0, rat_stra = 0, rat_inst = 0, rat_Msnd = 0, rat_Mrcv = 0;
// The top edge of each panel, from the highest down. A panel's bottom is the next one's top, and
// y_Mbas closes the last.
const float y_brie = 700, y_otto = 600, y_stra = 580, y_inst = 400, y_Msnd = 100, y_Mrcv = 80, y_Mbas = 60;

void text(int col, float x, float y, const char* s) { OGL_string(col, x, y, s, TEXT_NO_WRAP, CHARSET_TEXT); }

// Once a window has passed, draws the next: it opens 0.1 to 2 later and lasts 0.1 to 0.2. At time
// 10, draws of 1 and 0.15 give 11 to 11.15. Both ends start at 0, so the first window is drawn as
// soon as the clock has moved.
void rearm(float* t1, float* t2) {
    if (mnw.elapsed_time > *t2) {
        *t1 = mnw.elapsed_time + look_fltrand(0.1f, 2);
        *t2 = *t1 + look_fltrand(0.1f, 0.2f);
    }
}

bool inside(float t1, float t2) { return t1 <= mnw.elapsed_time && mnw.elapsed_time <= t2; }

float sky_sum() { return con.rgb_sky[9][0] + con.rgb_sky[9][1] + con.rgb_sky[9][2]; }

// Writes two columns of readings over flickering grey strips: the camera on the left, the occupied
// fleet slots on the right. The strips' shade is drawn afresh at each call.
void plot_title_feed(float x1, float y1, float dx, float dy) {
    OGL_grayrect(x1 + 10, y1 + dy - 160, x1 + 200, y1 + dy - 10, look_fltrand(0.3f, 0.7f));
    OGL_grayrect(x1 + dx - 200, y1 + 10, x1 + dx - 10, y1 + dy - 10, look_fltrand(0.3f, 0.7f));

    char feed_str[500];
    const int pl = intlim(sta2.demo_planet_name_ind, 0, 74);
    C_plus_C("Live feed from ", pla[pl].name, feed_str);
    // A new target between 25 and 100 is drawn every 1 to 2 of elapsed time, and the shown
    // strength eases towards it frame by frame. The status line below changes over at 50.
    if (mnw.elapsed_time > time_switch) {
        time_switch = mnw.elapsed_time + look_fltrand(1, 2);
        strength_term = look_fltrand(25, 100);
    }
    strength = closer_assymp(strength, strength_term, mnw.prd);

    float x = x1 + 15, y = y1 + dy - 12;
    // Moves down a row before it writes, so y stays on the row just written and the number that
    // follows lands on the same row. A null string leaves a blank row.
    auto line = [&](int col, const char* s) {
        y -= 10;
        if (s) text(col, x, y, s);
    };
    line(COL_HUD_GREEN, "remote camera #:");
    OGL_number(COL_HUD_GREEN, x + 102, y, float(intround(sta2.fix_xyz[0][0] * 0.01f)), 3, 0, 0, CHARSET_TEXT);
    line(COL_HUD_GREEN, "status: OK");
    line(COL_HUD_GREEN, nullptr);
    line(COL_HUD_GREEN, feed_str);
    line(COL_HUD_GREEN, nullptr);
    line(COL_HUD_GREEN, "transmit strength:    %");
    OGL_number(COL_HUD_GREEN, x + 114, y, strength, 3, 0, 0, CHARSET_TEXT);
    line(COL_HUD_GREEN, "transmit status  :");
    text(COL_HUD_GREEN, x + 114, y, strength > 50 ? "Normal" : "Interrupted");
    line(COL_HUD_GREEN, nullptr);
    const char* const loc[3] = {"X loc:         m", "Y loc:         m", "Z loc:         m"};
    for (int k = 0; k < 3; ++k) {
        line(COL_HUD_GREEN_60, loc[k]);
        OGL_number(COL_HUD_GREEN_60, x + 48, y, con.view_xyz[k], 6, 1, 1, CHARSET_TEXT);
    }
    const char* const ang[3] = {"psi  :         deg", "theta:         deg", "phi  :         deg"};
    const float angv[3] = {con.view_psi, con.view_the, con.view_phi};
    for (int k = 0; k < 3; ++k) {
        line(COL_HUD_GREEN_60, ang[k]);
        OGL_number(COL_HUD_GREEN_60, x + 60, y, angv[k], 4, 1, 1, CHARSET_TEXT);
    }

    // The line helper holds x and y by reference, so resetting them moves it to the top of the
    // right column.
    x = x1 + dx - 190, y = y1 + dy - 12;
    for (int a = 0; a < FLEET_USED; ++a) {
        if (!slot_occupied(a)) continue;
        line(COL_HUD_GREEN, "ATAW serial #:");
        // A made-up serial that depends on the slot alone and so stays the same from frame to
        // frame; slot 0 gives 1356 to the power 1.5, about 49933.
        OGL_number(COL_HUD_GREEN, x + 90, y, std::pow(float(1356 + 134 * a), 1.5f), 6, 0, 1, CHARSET_TEXT);
        line(COL_HUD_GREEN, "class:");
        text(COL_HUD_GREEN, x + 90, y, class_name[intlim(ata2[a].type, 0, NUM_CLASSES - 1)]);
        line(COL_HUD_GREEN_60, "current mass:         kg");
        OGL_number(COL_HUD_GREEN_60, x + 90, y, ata2[a].config_mass, 6, 0, 1, CHARSET_TEXT);
        line(COL_HUD_GREEN_60, "current speed:        m/s");
        OGL_number(COL_HUD_GREEN_60, x + 90, y, ata2[a].V, 6, 2, 1, CHARSET_TEXT);
        const char* const cur[3] = {"current X:            m", "current Y:            m", "current Z:            m"};
        const float pos[3] = {ata1[a].x, ata1[a].y, ata1[a].z};
        for (int k = 0; k < 3; ++k) {
            line(COL_HUD_GREEN_60, cur[k]);
            OGL_number(COL_HUD_GREEN_60, x + 90, y, pos[k], 6, 1, 1, CHARSET_TEXT);
        }
        line(COL_HUD_GREEN_60, nullptr);
    }

    // corner marks, 10 px inside the view
    const float l = x1 + 10, r = x1 + dx - 10, b = y1 + 10, t = y1 + dy - 10;
    OGL_line(COL_HUD_GREEN, 1, l, b, l + 40, b), OGL_line(COL_HUD_GREEN, 1, l, b, l, b + 40);
    OGL_line(COL_HUD_GREEN, 1, r, b, r - 40, b), OGL_line(COL_HUD_GREEN, 1, r, b, r, b + 40);
    OGL_line(COL_HUD_GREEN, 1, l, t, l + 40, t), OGL_line(COL_HUD_GREEN, 1, l, t, l, t - 40);
    OGL_line(COL_HUD_GREEN, 1, r, t, r - 40, t), OGL_line(COL_HUD_GREEN, 1, r, t, r, t - 40);
}

// Moves a panel's shade up or down at a rate of 0.7 and holds it between 0 and 0.3. With prd at
// 0.02 a step is 0.014, so a full fade takes 22 frames.
void panel_rate(float* rat, int on) { *rat = fltlim(*rat + (on ? 0.7f : -0.7f) * mnw.prd, 0, 0.3f); }

// A panel faded out is not drawn at all. The 6 px left free at the bottom part it from the panel
// below.
void panel(float rat, float bottom, float top) {
    if (rat > 0.001f) OGL_grayrect(312, bottom + 6, 712, top, rat);
}

}  // namespace

void plot_windscreen() {
    // The clamp keeps a bad count from reading past the ten entries drawn at most.
    const int n = intlim(scn.windamNEXT, 0, 10);
    for (int k = 0; k < n; ++k) {
        const float x = scn.windamx[k], y = scn.windamy[k], s = scn.windamsiz[k];
        // The size is half the side of the square, and c and d are the cosine and sine already
        // scaled by it. At angle 0, c is s and d is 0, so the first corner is (x - s, y - s).
        const float a = scn.windamphi[k] * con.degtorad, c = std::cos(a) * s, d = std::sin(a) * s;
        // corners (-1,-1), (-1,1), (1,1), (1,-1) of the square turned about its centre
        OGL_2dquad(TEX_WINDOW_DAMAGE, COL_BLACK, 1, x - c + d, y - d - c, 0, 0, x - c - d, y - d + c, 0, 1, x + c - d,
                   y + d + c, 1, 1, x + c + d, y + d - c, 1, 0, 1, 7, 8);
    }
}

// Draws noise over a rectangle, with three independent random windows that break it up: a grey
// flash, black noise in place of grey, and a burst of dense noise. The windows are shared by all
// callers, so they run on one clock whichever view is shown.
void plot_static(float stat_x1, float stat_y1, float stat_dx, float stat_dy, float rgb_base) {
    rearm(&time_nosig1, &time_nosig2);
    rearm(&time_black1, &time_black2);
    rearm(&time_stat1, &time_stat2);
    const float x2 = stat_x1 + stat_dx, y2 = stat_y1 + stat_dy;
    if (inside(time_nosig1, time_nosig2)) OGL_grayrect(stat_x1, stat_y1, x2, y2, look_fltrand(0.2f, 0.8f));

    const int col = inside(time_black1, time_black2) ? COL_BLACK : COL_GREY_40;
    // Outside a burst the noise grows denser with the brightness passed in: 0.1 at 0, 0.3 at 0.5.
    const float alp = inside(time_stat1, time_stat2) ? look_fltrand(0.6f, 1) : 0.1f + 0.4f * rgb_base;
    // Ties the texture scale to the size in pixels, so the grain looks the same in any rectangle.
    // At 800 px the ratio is 2 and the span of 4 becomes 8, one unit of texture for every 100 px.
    const float sratx = stat_dx * 0.0025f, sraty = stat_dy * 0.0025f;
    const float osx = look_fltrand(0, 1), osy = look_fltrand(0, 1);
    float s1 = osx, s2 = osx + 4, t1 = osy, t2 = osy + 4;
    // A random start and random mirroring on both axes keep the pattern from standing still
    // between frames.
    if (look_fltrand(0, 1) < 0.5f) flt_switch(&s1, &s2);
    if (look_fltrand(0, 1) < 0.5f) flt_switch(&t1, &t2);
    s1 *= sratx, s2 *= sratx, t1 *= sraty, t2 *= sraty;
    OGL_2dquad(TEX_STATIC, col, alp, stat_x1, stat_y1, s1, t1, stat_x1, y2, s1, t2, x2, y2, s2, t2, x2, stat_y1, s2, t1,
               1, 7, 8);
}

void plot_camera_feed() {
    const int vt = con.view_type;
    // The readings go first, so the static is drawn over them too.
    if (vt == VIEW_TITLE_FEED) plot_title_feed(vew_x1, vew_y1, vew_dx, vew_dy);
    if (!(cam_view || vt == VIEW_PREVIEW || vt == VIEW_TITLE_FEED)) return;
    // Roughly the mean of the three sky channels, raised by light enhancement: a sky of 0.5 in
    // each gives 0.495 without it.
    const float base = (sky_sum() + lgt_enh_rat) * 0.33f;
    if (vt == VIEW_PREVIEW || vt == VIEW_TITLE_FEED) plot_static(vew_x1, vew_y1, vew_dx, vew_dy, base);
    else plot_static(-mnw.xoff, 0, mnw.xres, mnw.yres, base);
}

void plot_reticle() {
    const int vt = con.view_type;
    if (!is_battle_view(vt)) return;
    // White on a dark sky, black on a bright one. The state colours further down replace white
    // alone, so on a bright sky the reticle stays black.
    int retcol = sky_sum() < 1.5f ? COL_WHITE : COL_BLACK;
    const float c = mnw.yres / 2;  // the middle of the screen
    // A frame of 200 x 200 about the centre, which lies at x = 512, is shown in all battle views;
    // the cross is for the forward view.
    if (mnw.mouse_is_joy) OGL_framerect(retcol, 1, 412, c - 100, 200, 200);
    if (vt != VIEW_FORWARD) return;
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    // Cloaking is tested first and wins over light enhancement.
    if (retcol == COL_WHITE && ata2[P].cloak_rat > 0.01f) retcol = COL_LIGHT_RED;
    else if (retcol == COL_WHITE && lgt_enh_rat > 0.01f) retcol = COL_HUD_GREEN;
    // Four strokes of 10 px, each ending 5 px short of the centre so that the aim point stays
    // clear.
    OGL_line(retcol, 1, 497, c, 507, c);
    OGL_line(retcol, 1, 517, c, 527, c);
    OGL_line(retcol, 1, 512, c - 15, 512, c - 5);
    OGL_line(retcol, 1, 512, c + 5, 512, c + 15);
}

// Writes the way to a point as a turn from the player's heading and a distance over the ground,
// height left out. The caller's buffer must hold the whole sentence.
void ret_vect_str(float des_x, float des_z, char* vec_str) {
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    const float x = ata1[P].x, z = ata1[P].z;
    // Bearing 0 points towards falling z and grows towards rising x. From (0, 0) with heading 0,
    // the point (100, -100) gives 45 and reads "Right 45 degrees, 141 meters." The wrap picks the
    // shorter turn: bearing 170 with heading -170 is 340, which becomes -20, to the left.
    const float vector = fltwrap(std::atan2(des_x - x, z - des_z) * con.radtodeg - ata1[P].psi, -180, 180);
    const float distance = std::sqrt((des_x - x) * (des_x - x) + (z - des_z) * (z - des_z));
    char dir_str[24], dis_str[24];
    int_to_str(int(std::fabs(vector)), dir_str, 0);
    int_to_str(intround(distance), dis_str, 0);
    // Stands when the turn is within 2 degrees either way; beyond that one of the two branches
    // overwrites it.
    C_to_C("Dead ahead, ", vec_str);
    if (vector < -2) {
        C_plus_C("Left ", dir_str, vec_str);
        app_C(vec_str, " degrees, ");
    }
    if (vector > 2) {
        C_plus_C("Right ", dir_str, vec_str);
        app_C(vec_str, " degrees, ");
    }
    app_C(vec_str, dis_str);
    app_C(vec_str, " meters.");
}

// Draws the grey panels first and their text afterwards, while the player's machine is alive in a
// battle view. In other views it returns early, so the fades stand still until the next battle
// view.
void plot_text_panels() {
    const int vt = con.view_type;
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    if (!is_battle_view(vt) || !(ata1[P].integrity > 0)) return;
    OGL_setstate(STATE_2D_BLEND);
    const float x2 = 322, x3 = 332;

    // The fades run whether a panel is up or not, so a closed one can fade away. Its text follows
    // the flag itself and goes at once.
    panel_rate(&rat_brie, set.brief_up);
    panel_rate(&rat_otto, msc.otto);
    panel_rate(&rat_stra, set.strat_up);
    panel_rate(&rat_inst, set.drive_help_up);
    panel_rate(&rat_Msnd, net.typing_message);
    panel_rate(&rat_Mrcv, net.str_mess_rcv[0] != 0);
    panel(rat_brie, y_otto, y_brie);
    // NOLINTNEXTLINE(readability-suspicious-call-argument): its bottom is the top of the one below
    panel(rat_otto, y_stra, y_otto);
    panel(rat_stra, y_inst, y_stra);
    panel(rat_inst, y_Msnd, y_inst);
    panel(rat_Msnd, y_Mrcv, y_Msnd);
    panel(rat_Mrcv, y_Mbas, y_Mrcv);

    // from here on only text: the panels' lines go out together
    OGL_text_run_begin();
    char vec[500];
    if (set.brief_up) {
        text(hudcol_flash1, x2, 690, "'B' to toggle mission briefing.");
        text(hudcol, x2, 680,
             sta2.game_type == GAME_TWO_MACHINE ? "MISSION: Destroy enemy Command ATAW!"
                                                : "MISSION: Destroy ALL ENEMY ATAWs!");
        // The directions lead to fix 0, the dropoff, after success and to fix 1, the target,
        // before it. An online game has no fix to point at.
        if (sta2.success) {
            text(hudcol, x2, 660, "Mission successful. Return to dropoff fix.");
            ret_vect_str(sta2.fix_xyz[0][0], sta2.fix_xyz[0][2], vec);
            text(hudcol, x3, 650, vec);
        } else if (sta2.game_type == GAME_ONLINE) {
            text(hudcol, x2, 660, "Destroy all enemy ATAWs. (ones that you can target with \\ key).");
        } else {
            text(hudcol, x2, 660, "Mission not yet completed. Proceed to target fix.");
            ret_vect_str(sta2.fix_xyz[1][0], sta2.fix_xyz[1][2], vec);
            text(hudcol, x3, 650, vec);
        }
    }
    if (msc.otto) text(hudcol_flash1, x2, 590, "COMBAT AUTOPILOT ON! 'A' TO DISENGAGE!");

    if (set.strat_up) {
        // An armed self-destruct takes the place of the whole menu, so its two keys are the only
        // ones offered.
        if (sta2.destruct_consider) {
            text(hudcol_flash2, x2, 570, "F9 TO SELF DESTRUCT AND POSSIBLY TAKE OUT NEARBY ENEMIES.");
            text(hudcol_flash2, x2, 560, "ANY OTHER KEY TO DIS-ARM SELF-DESTRUCT.");
        } else {
            text(hudcol_flash1, x2, 570, "'ENTER' to toggle Strategic Options.");
            const int wc = msc.wing_command;
            // -1 shows the full menu and 0 to 3 the orders for one wingman. With other values just
            // the heading and the self-destruct line remain.
            if (wc == -1) {
                int n = 0;
                for (int a = 0; a < ATAW_SLOTS; ++a)
                    if (slot_occupied(a) && is_our_team(a)) ++n;
                static const char* const kWing[4] = {" F1: Command to Wingman 1:", " F2: Command to Wingman 2:",
                                                     " F3: Command to Wingman 3:", " F4: Command to Wingman 4:"};
                // The count takes in the player as well, so wingman k + 1 needs k + 2 machines on
                // the team: with three, F1 and F2 are listed.
                for (int k = 0; k < 4; ++k)
                    if (n >= k + 2) text(hudcol, x2, 550.0f - 10.0f * float(k), kWing[k]);
                text(hudcol, x2, 510, " F5: ALL ATATWS ATTACK AT WILL!");
                text(hudcol, x2, 500, " F6: ALL ATATWS ATTACK MY TARGET!");
                text(hudcol, x2, 490, " F7: ALL ATATWS RETURN TO FORMATION!");
            } else if (wc >= 0 && wc <= 3) {
                const int w = intlim(msc.ataw_command, 0, ATAW_SLOTS - 1);
                if (ata1[w].integrity < 0) {
                    text(hudcol_flash2, x2, 550, " WINGMAN NOT RESPONDING! WINGMAN PROBABLY DESTROYED!");
                } else {
                    static const char* const kOne[4] = {" Command to Wingman 1:", " Command to Wingman 2:",
                                                        " Command to Wingman 3:", " Command to Wingman 4:"};
                    // Keeps the chosen wingman on the row he had in the full menu, so number 3
                    // stays at 530.
                    text(hudcol, x2, 550.0f - 10.0f * float(wc), kOne[wc]);
                    text(hudcol, x2, 510, "  F5: ATTACK AT WILL!");
                    text(hudcol, x2, 500, "  F6: ATTACK MY TARGET!");
                    text(hudcol, x2, 490, "  F7: RETURN TO FORMATION!");
                }
            }
            text(hudcol, x2, 460, " F9: SELF DESTRUCT!");
        }
    }

    if (set.drive_help_up) {
        static const char* const kHelp[21] = {
            "V           toggle driving instructions",
            "1-0         throttle",
            "arrows      select weapon",
            "SPACE       fire weapon",
            "`           reverse",
            "< / >       rotate turret left / center / right",
            "U H J K M   jump jets if equipped",
            "R           terrain radar imaging",
            "L / I       light amplification / infrared",
            "S           shield on if equipped",
            "C           cloak  on if equipped",
            "Q           look left",
            "W           look forwards",
            "E           look right",
            "|           circle view, circle with arrows",
            "@           foot-soldier view",
            "- +         zoom OUT / IN",
            "[ \\ ]      target previous / line-of-sight / next",
            "A           combat autopilot",
            "ENTER       strategic commands, multi-player message",
            "F1-F4       command wingmen",
        };
        // The first line flashes as the heading at 390. The other twenty run from 370 down to 180,
        // inside the panel that ends at 100.
        text(hudcol_flash1, x2, 390, kHelp[0]);
        for (int k = 1; k < 21; ++k) text(hudcol, x2, 380.0f - 10.0f * float(k), kHelp[k]);
    }

    if (net.typing_message) text(hudcol_flash1, x2, 90, net.str_mess_snd);
    if (net.str_mess_rcv[0]) text(hudcol_flash1, x2, 70, net.str_mess_rcv);
    // Closes the run begun before the text. There is no return in between, and one added there
    // would leave the run open.
    OGL_text_run_end();
}

void plot_paused() { OGL_string(COL_PULSE_GREEN_FAST, 494, 414, "PAUSED", TEXT_NO_WRAP, CHARSET_TEXT); }
