// Arm ATAW screen (screen 7) and the turning ATAW preview.
#include "setup/armataw.h"

#include "battle/battle_services.h"
#include "gfx/gl_setup.h"
#include "gfx/widgets.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "render/render_services.h"
#include "setup/init_ataw.h"
#include "setup/quick_choice.h"
#include "util/alert.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/campaign_records.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

// Turns the player's choices for one ATAW into stored indices and shows at once what they cost in
// mass, power and speed. start_armataw runs on entry and prepares the opposing slots and the
// weapons level. handle_armataw then runs once per frame: the button columns write straight into
// ata2[sta1.a], and the readouts drawn after them read the same record. The desc_ variables carry
// the last click from one frame to the next, so the description and bars persist. The preview
// borrows the slot's live pose and view settings while it draws.
int desc_type = 0;
int desc_wepn = -1;
int desc_ataw = -1;

// ---- Entry: the opposing force ---------------------------------------------------------------

// Between two machines and in the online world the fleets are limited by the agreed mass, not by
// research: the whole arsenal is offered, whatever an earlier quick game or campaign left in the
// human side's level.  Both machines build the other's ATAWs with their own level, so it must be the
// same on both.
void arm_network_tech() {
    if (network_game(sta2.game_type)) ast[SIDE_HUMAN].tech_wpn = TOP_RESEARCH_LEVEL;
}

// Sizes the opposition from the player's own fleet: the class strengths of the own slots are
// summed, scaled by the difficulty factor and later split among n aliens. The sum has to be
// complete before any opposing slot is set, because each share depends on the whole fleet.
void start_armataw() {
    int n_own = 0;
    float strength = 0.0f;
    for (int a = 0; a < ATAW_SLOTS; a++) {
        if (!is_our_team(a)) continue;
        n_own++;
        strength += arm_strength_of_class(ata2[a].type);
    }
    const int n = arm_opponent_count(n_own, sta1.difficulty);
    strength *= arm_opposing_factor(sta1.difficulty);

    const int game_type = sta2.game_type;
    // Only these two game types have their opposing slots rewritten here. A quick game fills the
    // first n slots from SIDE_SLOTS on with aliens and empties the remaining opposing ones. A
    // two-machine game empties them all. In a strategic game the opposing slots pass through this
    // function unchanged.
    if (game_type == GAME_QUICK || game_type == GAME_TWO_MACHINE) {
        for (int a = 0; a < ATAW_SLOTS; a++) {
            if (is_our_team(a)) continue;
            if (game_type == GAME_QUICK && a >= SIDE_SLOTS && a < SIDE_SLOTS + n) {
                // An even share varied by up to a quarter either way: strength 600 over n = 3
                // gives 200, so each alien is sized from something between 150 and 250. The slot
                // test above is true only when n is at least 1, so the division never sees zero.
                const float share = strength / (float)n * fltrand(0.75f, 1.25f);
                set_ataw_geo(a, arm_alien_class(share));
            } else {
                set_ataw_geo(a, NO_CLASS);
            }
        }
    }
    if (game_type == GAME_ONLINE) {
        // Slot 0 alone keeps its ATAW in the online world.
        for (int a = 1; a < ATAW_SLOTS; a++) set_ataw_geo(a, NO_CLASS);
    }
    arm_network_tech();
    // Must follow the slot changes above. The level is taken from every human class in any slot,
    // so a human machine left in an opposing slot by an earlier game would otherwise raise it.
    if (game_type == GAME_QUICK) ast[SIDE_HUMAN].tech_wpn = arm_quick_research_level();
}

// Scans both sides' slots and ignores aliens and empty slots through is_human_class. With no human
// class present best stays 0, which gives the same level as a field holding only class 0.
int arm_quick_research_level() {
    int best = 0;
    for (int a = 0; a < ATAW_SLOTS; a++) {
        const int c = ata2[a].type;
        if (is_human_class(c) && c > best) best = c;
    }
    return arm_tech_from_class(best);
}

// ---- Per frame ------------------------------------------------------------------------------

static const char* const k_help_weapon =
    "Select this weapon for the ATAW displayed below. See weapon description below as well.";
static const char* const k_help_battle = "Take this ATAW into battle... any others will be wingmen.";

// One fit-out column: the catalogue value of each row, truncated, with its unit.
struct fit_column_t {
    float x, y_top;
    const char* title;
    const char* unit;
    const char* help;
};

// Draws one button per row, 20 units apart going down, each standing for its row index: the third
// row of a column with y_top 250 sits at 210 and selects index 2. What is stored is therefore an
// index into the value table, never the MW or kg figure shown. The title is part of row 0's label,
// and the other rows start with a bar in its place.
static void draw_fit_column(const fit_column_t& col, int* field, const float* values, int rows) {
    for (int i = 0; i < rows; i++) {
        char label[500], digits[16];
        C_to_C(i == 0 ? col.title : "|", label);
        int_to_str((int)values[i], digits, 0);
        app_C(label, digits);
        app_C(label, col.unit);
        BTN_is_int(col.x, col.y_top - 20.0f * (float)i, field, i, label, col.help);
    }
}

// Copies indices only, and only between slots of equal type, so limits that depend on the class,
// such as the largest engine, hold for the target as they did for the source. An invalid source
// slot changes nothing.
void arm_copy_config(int from) {
    if (!is_slot(from)) return;
    const ata2_struct& src = ata2[from];
    for (int a = 0; a < ATAW_SLOTS; a++) {
        if (a == from || ata2[a].type != src.type) continue;
        ata2_struct& dst = ata2[a];
        // Clamped so that a wpnDIM outside the array's size cannot make the loop write past
        // wpn_opt.
        const int mounts = intlim(dst.wpnDIM, 0, ATAW_MOUNTS);
        for (int m = 0; m < mounts; m++) dst.wpn_opt[m] = src.wpn_opt[m];
        dst.eng_rate_i = src.eng_rate_i;
        dst.rac_rate_i = src.rac_rate_i;
        dst.bat_stor_i = src.bat_stor_i;
        dst.arm_mass_i = src.arm_mass_i;
        dst.jet_time_i = src.jet_time_i;
    }
}

// The weapon columns, one per mount, every mount offering the types up to the technology level.
static void draw_weapon_columns(ata2_struct& me) {
    const int mounts = intlim(me.wpnDIM, 0, ATAW_MOUNTS);
    // The level is itself the highest weapon index offered, hence the inclusive loop below: level
    // 0 still offers weapon 0, and level 5 offers six rows. Clamping keeps wpn_name within the
    // known levels.
    const int top = intlim(ast[SIDE_HUMAN].tech_wpn, 0, TOP_RESEARCH_LEVEL);
    for (int m = 0; m < mounts; m++) {
        for (int w = 0; w <= top; w++) {
            char label[500];
            C_plus_C("|-", wpn_name[w], label);
            // The button edits the mount directly, and a click also switches the description panel
            // to this weapon. Mount 1 with weapon 3 lands at x 200, y 630.
            if (BTN_is_int(50.0f + 150.0f * (float)m, 690.0f - 20.0f * (float)w, &me.wpn_opt[m], w, label,
                           k_help_weapon)) {
                desc_type = 1;
                desc_wepn = w;
            }
        }
    }
}

// Reactor, battery, engine, armour and jets.  The battery column stands a little left of the
// reactor's spacing so that its widest row, "500 MW-sec", ends clear of the "ENGINE:" title.
static void draw_fit_columns(ata2_struct& me) {
    static const fit_column_t reactor = {
        100, 250, "REACTOR:|", " MW",
        "Select this reactor for this ATAW. The reactor creates the power that is needed to drive the engine and weapons. Too little reactor power and your ATAW will not be able to run at full throttle or fire energy-intensive weapons at maximum rate!"};
    static const fit_column_t battery = {
        ARM_BATTERY_X, 250, "BATTERY:|", " MW-sec",
        "Select this battery for this ATAW. The battery stores power created by the reactor. Bigger batteries will enable you to run your ATAW at high throttle and weapons settings for longer even if your power comsumption is greater than that provided by the reactor!"};
    static const fit_column_t engine = {
        360, 250, "ENGINE:|", " MW",
        "Select this engine for this ATAW. This will determine how fast you can run, but larger engines require more power from the reactor!"};
    static const fit_column_t armour = {490, 250, "ARMOR:|", " kg",
                                        "Select this armor for this ATAW. This protects your ATAW from enemy fire."};
    static const fit_column_t jets = {
        620, 130, "JETS:|", " SEC",
        "Select this jump-jets for this ATAW. This will allow you to move very rapidly at low to moderate altitudes, but can result in crashes if your jets run out while you are at altitude!"};
    draw_fit_column(reactor, &me.rac_rate_i, rac_rate, 8);
    draw_fit_column(battery, &me.bat_stor_i, bat_stor, 8);
    // max_engi holds the largest engine index the class may carry, so the row count is one more: a
    // limit of 4 gives five rows, 0 to 4. The clamp to 7 caps the column at eight rows.
    draw_fit_column(engine, &me.eng_rate_i, eng_rate, intlim(max_engi[me.type], 0, 7) + 1);
    draw_fit_column(armour, &me.arm_mass_i, arm_mass, 11);
    draw_fit_column(jets, &me.jet_time_i, jet_time, 4);
}

// Which ATAW of the fleet the player takes into battle.
static void draw_battle_choice() {
    for (int a = 0; a < ATAW_SLOTS; a++) {
        if (!is_our_team(a) || !class_ok(ata2[a].type)) continue;
        // The row height follows the slot number, so an empty slot leaves a gap instead of
        // shifting the others. Slots 0 to 5 end at y 150, just above the jets column, which shares
        // this x and starts at 130. A click changes sta1.a and brings the class description back.
        if (BTN_is_int(620.0f, 250.0f - 20.0f * (float)a, &sta1.a, a, class_name[ata2[a].type], k_help_battle)) {
            desc_type = 0;
            desc_ataw = ata2[a].type;
        }
    }
}

// The description of the weapon last clicked or of the player's class, with its numbers line.
static void draw_description(const ata2_struct& me, float speed) {
    char lines[4][500];
    // The class text needs the machine's height, taken as the y extent of part 0's bounding box,
    // so the slot's mesh must have been built before this is called. The first three lines are
    // joined into one wrapped paragraph, while the numbers line is drawn apart in yellow.
    if (desc_type == 1) arm_describe_weapon(desc_wepn, lines);
    else arm_describe_class(me.type, me.bnd_box[0][3] - me.bnd_box[0][2], me.config_mass, speed, lines);
    char joined[500];
    C_to_C(lines[0], joined);
    app_C(joined, " ");
    app_C(joined, lines[1]);
    app_C(joined, " ");
    app_C(joined, lines[2]);
    OGL_string(COL_HUD_GREEN, 50, 322, joined, 590, CHARSET_TEXT);
    OGL_string(COL_YELLOW, 50, 282, lines[3], TEXT_NO_WRAP, CHARSET_TEXT);
}

// The class and weapon bars.  Their box reaches from under the lowest fit-out rows down to just
// above the screen buttons, so the top and bottom labels sit inside its borders.
static void draw_bars(int cls, float speed) {
    BTN_frame2(PANEL_DISPLAY, 38, ARM_BARS_BOX_Y, 430, ARM_BARS_BOX_DY, "");
    // The class bars wait until desc_ataw holds a class, but their values come from cls and speed.
    // Each is a ratio to a fixed full scale: a payload of 75000 kg gives 0.5, as does a speed of
    // 100 km/h.
    if (desc_ataw >= 0) {
        float payload = (max_mass[cls] - emp_mass[cls]) / 150000.0f;
        float fraction = speed / 200.0f;
        OGL_string(COL_UNLIT_GREY, 48, 84, "Payload:", TEXT_NO_WRAP, CHARSET_TEXT);
        ratio_bar(102, 82, 100, 11, &payload, COL_UNLIT_GREY, 1, "");
        OGL_string(COL_HUD_GREEN, 48, 68, "Speed:  ", TEXT_NO_WRAP, CHARSET_TEXT);
        ratio_bar(102, 66, 100, 11, &fraction, COL_HUD_GREEN_60, 1, "");
    }
    // desc_wepn is -1 until a weapon has been clicked, so the check has to come before the weapon
    // tables are indexed. The factors from arm_weapon_factors scale damage and energy but not
    // range.
    if (wpn_ok(desc_wepn)) {
        float kd, ke;
        arm_weapon_factors(desc_wepn, &kd, &ke);
        float range = wpn_ran[desc_wepn] / 1600.0f;
        float damage = kd * wpn_dam[desc_wepn] / 2500.0f;
        float energy = ke * wpn_enr[desc_wepn] / 400.0f;
        OGL_string(COL_HUD_GREEN_60, 300, 84, "Range: ", TEXT_NO_WRAP, CHARSET_TEXT);
        ratio_bar(348, 82, 100, 11, &range, COL_HUD_GREEN_20, 1, "");
        OGL_string(COL_HUD_GREEN, 300, 68, "Damage:", TEXT_NO_WRAP, CHARSET_TEXT);
        ratio_bar(348, 66, 100, 11, &damage, COL_HUD_GREEN_60, 1, "");
        OGL_string(COL_UNLIT_GREY, 300, 52, "Energy:", TEXT_NO_WRAP, CHARSET_TEXT);
        ratio_bar(348, 50, 100, 11, &energy, COL_UNLIT_GREY, 1, "");
    }
}

// The player's mass and its limit, and the fleet's mass (against its cap in a two-machine game).
static void draw_masses(const ata2_struct& me) {
    const int cls = me.type;
    float fleet = 0.0f;
    for (int a = 0; a < ATAW_SLOTS; a++)
        if (is_our_team(a)) fleet += ata2[a].config_mass;
    const int col_a = arm_mass_colour(me.config_mass, cls);
    const int col_b = arm_fleet_colour(sta2.game_type, fleet, sta1.max_flt_ton);
    OGL_string(col_a, 705, 313, "TOTAL MASS    :         kg", TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_number(col_a, 806, 313, me.config_mass, 6, 0, 0, CHARSET_TEXT);
    OGL_string(col_a, 705, 303, "ALLOWABLE MASS:         kg", TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_number(col_a, 806, 303, max_mass[cls], 6, 0, 0, CHARSET_TEXT);
    OGL_string(col_b, 705, 293, "FLEET MASS    :         kg", TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_number(col_b, 800, 293, fleet, 7, 0, 0, CHARSET_TEXT);
    if (sta2.game_type == GAME_TWO_MACHINE) {
        OGL_string(col_b, 705, 283, "MAX FLEET MASS:         kg", TEXT_NO_WRAP, CHARSET_TEXT);
        OGL_number(col_b, 800, 283, sta1.max_flt_ton, 7, 0, 0, CHARSET_TEXT);
    }
}

static void draw_power_budget(const ata2_struct& me) {
    const arm_power_t p = arm_power_budget(me.type, me.wpn_opt, me.rac_rate_i, me.eng_rate_i, me.bat_stor_i);
    OGL_string(COL_HUD_GREEN, 730, 85, "Max power output of reactor:       MW ", 590, CHARSET_TEXT);
    OGL_number(COL_HUD_GREEN, 912, 85, p.reactor, 4, 0, 0, CHARSET_TEXT);
    OGL_string(COL_HUD_GREEN, 730, 75, "Power drain at max fire rate:      MW ", 590, CHARSET_TEXT);
    OGL_number(COL_HUD_GREEN, 912, 75, p.drain, 4, 0, 0, CHARSET_TEXT);
    // A reserve of exactly zero already counts as a shortage, in step with battery_shown. With a
    // 100 MW reactor, a 60 MW engine and 50 MW of drain the reserve is -10: it turns red and the
    // battery line appears.
    const int col_r = p.reserve > 0.0f ? COL_HUD_GREEN : COL_PULSE_RED;
    OGL_string(col_r, 730, 65, "Power reserve:                     MW ", 590, CHARSET_TEXT);
    OGL_number(col_r, 912, 65, p.reserve, 4, 0, 1, CHARSET_TEXT);  // a deficit shows its minus sign
    if (p.battery_shown) {
        OGL_string(COL_YELLOW, 730, 55, "Battery can sustain drain for:     sec", 590, CHARSET_TEXT);
        OGL_number(COL_YELLOW, 912, 55, p.battery_sec, 4, 0, 0, CHARSET_TEXT);
    }
}

void handle_armataw() {
    // Every helper below indexes class tables with this slot's type, so a bad slot or an alien
    // class has to stop here. The return covers the case where the alert comes back.
    if (!is_slot(sta1.a) || !is_human_class(ata2[sta1.a].type)) {
        util_alert(0, "Trying to edit a bad ATAW type!", "", "", "", ALERT_FATAL);
        return;
    }

    BTN_frame2(PANEL_DISPLAY, 38, 275, 651, 60, "");
    draw_weapon_columns(ata2[sta1.a]);
    draw_fit_columns(ata2[sta1.a]);
    draw_battle_choice();
    // The choice may have moved the player to another machine; the next frame's guard checks it.
    if (!is_human_class(ata2[sta1.a].type)) return;
    // Bound only after the buttons have run, because draw_battle_choice may have changed sta1.a. A
    // reference taken earlier would describe the previous machine for one frame.
    const ata2_struct& me = ata2[sta1.a];

    const float speed = arm_speed_kmh(me.type, me.eng_rate_i, me.config_mass);
    draw_description(me, speed);
    // The chat and the bars use the same lower left area, so only one of them is drawn. In a
    // two-machine game the bars are given up for the chat.
    if (sta2.game_type == GAME_TWO_MACHINE) {
        static int chat_field = 1;
        chat_field = 1;  // the chat is always the active entry field here
        BTN_chat_lines(44, 67, 71, 1, &chat_field);
    } else {
        draw_bars(me.type, speed);
    }
    display_ataw(sta1.a, 699, 48, 287, 15);
    draw_masses(me);
    draw_power_budget(me);
    if (sta2.game_type == GAME_QUICK) quick_choice_keep();

    BTN_util_switch_screen(732, 14, sta2.game_type == GAME_STRATEGIC ? SCR_BRIEFING : SCR_QUICKPREFS);
    BTN_util_switch_screen(862, 14, SCR_BATTLE);
    // Handled last, so the other slots take over this frame's clicks as well.
    if (BTN_bool_action(144, 14, 0, 1, "Copy Config to others of same type.")) arm_copy_config(sta1.a);
}

// ---- Preview --------------------------------------------------------------------------------

void display_ataw(int a, float x1, float y1, float dxy, float psi_inc) {
    // One heading serves all slots and callers, so the turn carries on smoothly when another ATAW
    // is shown. At 15 degrees per second a frame of 0.02 seconds adds 0.3 degrees, and fltwrap
    // keeps the angle within one turn. An invalid or empty slot returns before the heading moves.
    static float heading = 0.0f;
    if (!is_slot(a) || !class_ok(ata2[a].type)) return;

    BTN_frame2(PANEL_DISPLAY, x1, y1, dxy, dxy, class_name[ata2[a].type]);
    heading = fltwrap(heading + psi_inc * mnw.prd, 0.0f, 360.0f);

    // Overwrites the slot's real position, attitude, turret angles and cloak state, and nothing
    // here restores them. Code that needs a battle pose has to set it again after a preview.
    ata1[a].x = ata1[a].y = ata1[a].z = 0.0f;
    ata1[a].the = ata1[a].phi = 0.0f;
    ata1[a].psi = heading;
    ata2[a].the_tur = ata2[a].psi_tur = 0.0f;
    ata2[a].cloak_on = 0;
    ata2[a].cloak_rat = 0.0f;

    // The view window is 0.3 wide and 0.3 high (-0.15 to 0.15 and -0.002 to 0.298), matching the
    // square box on screen, so the model is not stretched. Changing one span alone would distort
    // it.
    OGL_viewport(3, -0.15f, -0.002f, 0.15f, 0.298f, x1, y1, x1 + dxy, y1 + dxy, 1.0f, 300.0f, 1.0f);
    float ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    float diffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    const float position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    OGL_preview_scene(0.0f, ata2[a].len_leg[7] - ata2[a].xyz_leg[0][7][1], -70.0f, ambient, diffuse, position, 110.0f,
                      180.0f);
    OGL_setcolorINDEX(COL_WHITE, 1.0f);

    plot_ataw(a, ambient, diffuse);

    // Leaves the preview's view before returning, since handle_armataw goes on to draw text in
    // screen coordinates.
    OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
}
