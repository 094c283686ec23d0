// The galactic planning screen (screen 9): the galaxy map and the close-up, the planet panel,
// the build box, the fleet list, the date and income, the six spending sliders and the end of
// the turn.
#include <cmath>

#include "campaign/campaign.h"
#include "campaign/campaign_turn.h"
#include "gfx/palette.h"
#include "gfx/widgets.h"
#include "gfx/text.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "records/shell_records.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {

// A slider's second label: a whole number and its text.
void number_label(float v, const char* text, char* out) {
    // The cast drops the fraction, so 12.9 is labelled as 12. The caller supplies the buffer,
    // which must hold the digits and the text together.
    char digits[24];
    int_to_str(int(v), digits, 0);
    C_plus_C(digits, text, out);
}

void draw_planet_panel(int c_text) {
    const pla_struct& pl = pla[pla_sel];
    OGL_string(c_text, 761, 682, pl.name, TEXT_NO_WRAP, CHARSET_TEXT);
    if (pl.owner == SIDE_HUMAN) OGL_string(c_text, 866, 682, "HUMAN", TEXT_NO_WRAP, CHARSET_TEXT);
    if (pl.owner == SIDE_ALIEN) OGL_string(c_text, 866, 682, "ALIEN", TEXT_NO_WRAP, CHARSET_TEXT);
    if (pl.type != PLA_BLACKHOLE) {
        // Turns the environment percentage into degrees: 100 gives the ideal 59 F, and each point
        // away from it is worth 2 degrees, so 110 shows 79 and 50 shows -41.
        OGL_number(c_text, 767, 672, (pl.env - 100) * 0.01f * 200 + 59, 3, 0, 1, CHARSET_TEXT);
        // The gap after the comma leaves room for the percentage, which is drawn separately at x
        // 809.
        OGL_string(c_text, 791, 672, "F,    % OF DESIRED", TEXT_NO_WRAP, CHARSET_TEXT);
        OGL_number(c_text, 809, 672, pl.env, 3, 0, 0, CHARSET_TEXT);
    }
    // The first match wins, so the order matters: type is tested before progress, and a finished
    // planet is reported as such whoever owns it. The tolerance is there because env may come very
    // close to 100 without equalling it, as with 99.9995.
    const char* status = "";
    if (pl.type == PLA_BLACKHOLE) status = "BLACK HOLE";
    else if (pl.type != PLA_TERRAFORM) status = "NOT TERRAFORMABLE";
    else if (std::fabs(pl.env - 100) < 0.001f) status = "TOTALLY TERRAFORMED";
    else if (pl.owner == SIDE_HUMAN) status = "TERRAFORMING IN PROGRESS";
    else if (pl.owner == SIDE_ALIEN) status = "ALIENS ARE TERRAFORMING";
    else status = "TERRAFORMABLE";
    OGL_string(c_text, 761, 662, status, TEXT_NO_WRAP, CHARSET_TEXT);

    OGL_string(COL_UNLIT_GREY, 761, 514, "METAL :       MU/turn", TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_number(COL_UNLIT_GREY, 809, 514, pl.met, 5, 0, 0, CHARSET_TEXT);
    OGL_string(COL_YELLOW, 761, 504, "ENERGY:       EU/turn", TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_number(COL_YELLOW, 809, 504, pl.enr, 5, 0, 0, CHARSET_TEXT);
    OGL_string(COL_UNLIT_WHITE, 761, 494, "INCOME:       GC/turn", TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_number(COL_UNLIT_WHITE, 809, 494, pl.inc, 5, 0, 1, CHARSET_TEXT);

    if (pl.owner == SIDE_HUMAN || pl.owner == SIDE_ALIEN) {
        static const char* const help =
            "The darker bar is the max population for this planet. The lighter overlay is the current population. "
            "More population will result in more income. Spend more money on colonization to increase the "
            "population here. Only terraformable planets can be colonized and turn a profit.";
        const bool human = pl.owner == SIDE_HUMAN;
        // A population of 22500 fills the bar. The maximum is drawn first and the current
        // population over it in the same rectangle; the other way round, the maximum would cover
        // the current figure.
        float rat = pl.maxpop / 22500;
        ratio_bar(761, 479, 153, 11, &rat, human ? COL_SAND_DARKER : COL_HUD_GREEN_20, 3.003f, help);
        rat = pl.pop / 22500;
        ratio_bar(761, 479, 153, 11, &rat, human ? COL_SAND : COL_HUD_GREEN_60, 3.003f, help);
    }
    // Looking at slot 0 alone relies on sort_planet_fleets, which moves empty slots behind
    // occupied ones. Changing that order would change when a planet can be abandoned.
    if (pl.owner == SIDE_HUMAN && pl.fleet_typ[0] == NO_CLASS && BTN_bool_action(943, 737, 0, 1, "Abandon Planet"))
        pla[pla_sel].owner = SIDE_NONE;
}

void cost_line(float x, float y, const char* text, float cost, float stock, int ok_colour) {
    // With a cost of 300 and a stock of 200 the ratio is about 150, so the line turns orange. A
    // stock that exactly equals the cost comes out just under 100 and keeps the normal colour.
    const float rat = cost_ratio(cost, stock);
    const int col = rat > 100 ? COL_ORANGE : ok_colour;
    OGL_string(col, x, y, text, TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_number(col, 836, y, cost, 4, 0, 0, CHARSET_TEXT);
    // Only the printed figure is limited. A cost of 50 against an empty stock gives a ratio of 5
    // million and shows as 999.
    OGL_number(col, 890, y, fltlim(rat, 0, 999), 3, 0, 0, CHARSET_TEXT);
}

void draw_build_box() {
    if (pla[pla_sel].owner != SIDE_HUMAN) return;
    // The chosen class outlives the frame, so it is brought back into the range the current
    // weapons technology allows before its costs are looked up.
    ataw_displayed = intlim(ataw_displayed, 0, human_max_class());
    BTN_frame2(PANEL_DISPLAY, 746, 414, 240, 40, "");
    cost_line(758, 435, "Credit Cost:      GC,     % of avail.", ataw_cre(ataw_displayed), ast[SIDE_HUMAN].cre,
              COL_UNLIT_WHITE);
    cost_line(758, 425, "Metal Cost :      MU,     % of avail.", ataw_met(ataw_displayed), ast[SIDE_HUMAN].met,
              COL_UNLIT_LIGHT_GREY);
    // The position in this list is used directly as the class number for costs and building, so
    // the names must stay in class order.
    BTN_textlist(823, 375, &ataw_displayed,
                 "Genesis|Atlantic|Olympic|Huron|Agamemnon|Marathon|Cyclone|Tornado|Galaxy|Titanic|Nightmare1|"
                 "Nightmare2|Nightmare3|Terror1|Terror2|Terror3",
                 "-build|", "This is the ATAW that you are considering building");
    // The list offers the same names at any technology level, so the choice is limited again
    // before it can be built. If the highest class is 3, picking entry 7 becomes 3.
    ataw_displayed = intlim(ataw_displayed, 0, human_max_class());
    if (BTN_bool_action(923, 379, 0, 1, "Build ATAW fleet!")) build_ataw(SIDE_HUMAN, pla_sel, ataw_displayed);
}

void draw_fleet_list(int c_text, int c_puls) {
    BTN_frame2(PANEL_DISPLAY, 811, 238, 110, 112, "");
    pla_struct& pl = pla[pla_sel];
    const bool human = pl.owner == SIDE_HUMAN;
    for (int a = 0; a < FLEET_USED; ++a) {
        const int t = pl.fleet_typ[a];
        // Also protects the class_name lookup below from an index outside the table.
        if (t < 0 || t >= NUM_CLASSES) continue;
        if (pl.owner == SIDE_ALIEN && pl.fleet_red[a] == 0) continue;  // the alien's new builds stay hidden
        // The row follows the slot number, not the count of lines drawn: slot 0 is at 330 and slot
        // 3 at 270, so a skipped slot leaves a gap.
        const float x = 822, y = 330.0f - 20 * a;
        char line[STR_LEN], digits[24];
        // The rank is shown relative to the starting rank, so an ATAW still at START_RANK reads as
        // 0.
        int_to_str(pl.fleet_ran[a] - START_RANK, digits, 0);
        C_plus_C("Vic-", digits, line);
        app_C(line, " ");
        app_C(line, class_name[t]);
        // Only ATAWs with fleet_red equal to 1 can be given move orders by dragging. They use the
        // owner's colours and pulse when selected; the others show yellow when selected and grey
        // when not.
        const int col = pl.fleet_red[a] == 1 ? (pl.fleet_sel[a] ? c_puls : c_text)
                                             : (pl.fleet_sel[a] ? COL_YELLOW : COL_UNLIT_GREY);
        OGL_string(col, x, y, line, TEXT_NO_WRAP, CHARSET_TEXT);
        // Fleets that are not the human's are listed for information only and get no buttons.
        if (!human) continue;
        if (BTN_bool_action(x + 137, y + 4, 0, 1, "Scrap!")) {
            scrap_ataw(SIDE_HUMAN, pla_sel, a);
            // The slot has just been scrapped, so its Select button is skipped for this frame; the
            // ATAW read at the top of the loop may no longer be there.
            continue;
        }
        // Goes through toggle_fleet_select instead of flipping the flag, because deselecting must
        // also cancel the order and return its energy. Slots are sorted only after this list is
        // done, so the index still fits the row.
        if (BTN_bool_action(x - 47, y + 4, pl.fleet_sel[a], 1, "Select")) toggle_fleet_select(pla_sel, a);
    }
}

void draw_status_box() {
    BTN_frame2(PANEL_DISPLAY, 38, 48, 150, 92, "");
    OGL_string(COL_UNLIT_WHITE, 53, 120, "DATE:", TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_number(COL_UNLIT_WHITE, 83, 120, sta2.date, 5, 1, 0, CHARSET_TEXT);
    OGL_string(COL_HUD_GREEN, 53, 110, "NET INCOME:       GC", TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_number(COL_HUD_GREEN, 125, 110, ast[SIDE_HUMAN].inc, 5, 0, 1, CHARSET_TEXT);
}

// The six sliders; the code of the one moved in this frame (BAR_NONE when none), and where it
// was dragged to in wanted.
int draw_sliders(float enr_in_drag, float* wanted) {
    ast_struct& h = ast[SIDE_HUMAN];
    // One row of the table below. The pointer leads to the spending ratio in the human's record,
    // so dragging changes the record itself, and the code is what tells the economy which slider
    // moved.
    struct Slider {
        float x, y;
        float* rat;
        const char* label1;
        float number;
        const char* text;
        const char* help;
        int code;
    };
    // Built anew on each call because the rows copy live figures such as credits and metal. The
    // codes run from -6 to -1 and are passed on unchanged to economy_update and
    // economy_slider_refusal, so they must not be renumbered here alone.
    const Slider sliders[6] = {
        {280, 130, &h.spenrat_ter, "-terraforming", h.avrg_del, " enviro offset",
         "The slider is how much of your income is spent on terraforming. If a planet is fully terraformed, then the "
         "colonies on that planet can soon turn a profit and contribute money. The number is the average difference "
         "in environment of your planets from ideal. You want this to be zero to assure a productive colony that can "
         "contribute money. Spend more money on terraforming to get the environment on your planets to a perfectly "
         "habitable state.",
         -6},
        {280, 95, &h.spenrat_col, "-colonization", h.avrg_inc, " average income",
         "The slider is how much of your income is spent on colonizing planets by bringing people there from earth. If "
         "a planet is heavily colonized, then the colonies on that planet will turn a larger profit and contribute more "
         "money. The number is the income of the average planet you have. To make more money (to spend on building "
         "ATAWs) spend more money on TERRAFORMING or COLONIZING, and give the planets a few turns to get established.",
         -5},
        {280, 60, &h.spenrat_wpn, "-tech research", float(h.tech_wpn), " weapons tech",
         "The slider is how much of your income is spent on weapons research. Higher weapons technology will give you "
         "more ATAWs and weapons to choose from. Spend more money on research to increase your weapons technology. "
         "WEAPONS TECHNOLOGY DEVELOPS MUCH FASTER IF YOU USE IT IN COMBAT! COMBAT EXPERIENCE INCREASES THE RATE OF "
         "TECH GROWTH!",
         -4},
        {567, 130, &h.spenrat_cre, "-savings for fleet", h.cre, " credits saved",
         "The slider is how much of your income is saved for ATAW construction. The more money you save up, the more "
         "ATAWs you can build! The number is the total number of Galactic Credits you have saved (in Trillions) that "
         "is available to spend on building more ATAWs. Owning more terraformed, colonized planets will give you more "
         "money to spend.",
         -3},
        {567, 95, &h.spenrat_met, "-mining for fleet", h.met, " metal saved",
         "The slider is how much of your income is spent on mining. The more money you spend on mining, the more metal "
         "you will have to build ATAWs! If you do not own any metal-rich planets though, there will be very energy "
         "metal for you to mine, no matter how much you want to spend the money! The number is the total stockpile of "
         "Metal Units (metric Mega-Tons) that you have on hand to build ATAWs. ",
         -2},
        {567, 60, &h.spenrat_enr, "-energy production", h.enr - enr_in_drag, " energy saved",
         "The slider is how much of your income is spent on energy-acquisition. The more money you spend on energy, "
         "the more energy you will have to send ATAWs to other planets! If you do not own any energy-rich planets "
         "though, there will be very little energy for you to mine, no matter how much you want to spend the money! "
         "The number is the total stockpile of Energy Units (Gigawatt-Years) that you have on hand to send ATAWs to "
         "other planets.",
         -1},
    };
    // Stays at BAR_NONE when no slider moved, and wanted is then left as the caller set it.
    int bar_sel = BAR_NONE;
    for (const Slider& s : sliders) {
        char label2[STR_LEN];
        number_label(s.number, s.text, label2);
        if (util_slide_scale(s.x, s.y, 0, 0, 1, s.rat, s.label1, label2, "", 1, s.help)) {
            // The dragged position is copied now because economy_update runs later and may hold
            // the slider back; the copy keeps what the player asked for. The loop goes on, since
            // the remaining sliders must still be drawn.
            bar_sel = s.code;
            *wanted = *s.rat;
        }
    }
    return bar_sel;
}

}  // namespace

// Runs one frame of the screen, drawing and handling input together. The mouse position is settled
// first, then selection and orders, then the panels, and only after those the sorting and economy,
// so the buttons act on the slots as they were drawn.
void handle_galaxy() {
    const int n = intlim(sta2.num_pla, 0, PLA_MAX);
    // Without planets the limits below would run from 0 to -1, and there would be nothing to
    // select.
    if (n <= 0) return;
    pla_sel = intlim(pla_sel, 0, n - 1);
    // Set once, thirty seconds ahead: if the screen first opens at 12 seconds, the help lines stay
    // until 42.
    if (showtime < 0) showtime = mnw.elapsed_time + 30;

    // 1. the map (whose answer is the planet under the mouse) and the close-up
    int p_mouse = display_galaxy(38, 150, 698, 552, pla_sel, 1);
    // The close-up is only drawn; its answer is ignored, so planets are picked on the large map
    // alone.
    display_galaxy(746, 464, 240, 238, pla_sel, 0);
    // Off the map the mouse counts as being over the selected planet. Both drag tests below then
    // fail, so letting go over a panel gives no order.
    if (!fltbox(mnw.mx, mnw.my, 38, 150, 736, 702)) p_mouse = pla_sel;
    p_mouse = intlim(p_mouse, 0, n - 1);

    // 2. help lines for the first half-minute
    if (mnw.elapsed_time < showtime) {
        OGL_string(COL_PULSE_GREEN, 53, 682, "Arrow keys rotate the map.", TEXT_NO_WRAP, CHARSET_TEXT);
        OGL_string(COL_PULSE_GREEN, 53, 672, "Hold the mouse over a planet or other item to get an explanation of it.",
                   TEXT_NO_WRAP, CHARSET_TEXT);
        OGL_string(COL_PULSE_GREEN, 53, 662,
                   "Hold the mouse over a planet or other number or control to get an explanation of it.", TEXT_NO_WRAP,
                   CHARSET_TEXT);
    }

    // 3. the end of the campaign is announced once
    check_campaign_end();

    // 4. picking a planet
    if (fltbox(mnw.mx, mnw.my, 38, 150, 736, 702) && mnw.delay_dragging == 0 && mnw.mouse_clicked) pla_sel = p_mouse;

    // 5. move orders by dragging from the selected planet
    float enr_in_drag = 0;
    // While the drag is under way this is only a price, shown by the energy slider as already
    // taken off: with 500 in stock and a move costing 120 it reads 380. The stock itself is
    // charged by order_drag_move on release.
    if (p_mouse != pla_sel && (mnw.now_dragging || mnw.mouse_lifted)) enr_in_drag = drag_energy(pla_sel, p_mouse);
    // A click that picked a new planet above has already made pla_sel equal to p_mouse, so picking
    // cannot also order a move.
    if (mnw.mouse_lifted && p_mouse != pla_sel) order_drag_move(pla_sel, p_mouse);

    // 6.-7. panels and sliders
    const int owner = pla[pla_sel].owner;
    // The colours use the owner as it was before the panel is drawn. If the planet is abandoned
    // there, they last out the frame, while the build box and fleet list read the new owner.
    const int c_text = owner == SIDE_HUMAN   ? COL_SAND_LIGHT
                       : owner == SIDE_ALIEN ? COL_HUD_GREEN
                                             : COL_UNLIT_LIGHT_GREY;
    const int c_puls = owner == SIDE_HUMAN ? COL_PULSE_AMBER : owner == SIDE_ALIEN ? COL_PULSE_GREEN : COL_PULSE_GREY;
    draw_planet_panel(c_text);
    draw_build_box();
    draw_fleet_list(c_text, c_puls);
    draw_status_box();
    float wanted = 0;
    const int bar_sel = draw_sliders(enr_in_drag, &wanted);

    // 8.-10. fleet order, the economy of both sides and, once a turn, the alien's move
    sort_planet_fleets();
    // Must follow the sliders, because it needs to know which one the player moved in this frame.
    economy_update(bar_sel);
    // A slider held back by the economy says why in the message area, for ten seconds after the
    // last drag it held back; one that goes where it is dragged takes the notice away.
    if (bar_sel != BAR_NONE) {
        // Asked after the update, with the position saved before it. When no slider moves, the
        // notice is left alone and runs out by itself: a refusal at 100 seconds shows until 110.
        if (economy_slider_refusal(bar_sel, wanted, slider_notice, sizeof slider_notice))
            slider_notice_until = mnw.elapsed_time + 10;
        else slider_notice_until = -1;
    }
    if (mnw.elapsed_time < slider_notice_until)  // inside the map, below the help lines while they show
        OGL_string(COL_PULSE_GREEN, 53, mnw.elapsed_time < showtime ? 652.0f : 682.0f, slider_notice, 660,
                   CHARSET_TEXT);
    // Holds the alien to one move a turn, made on the first frame after start_galaxy clears the
    // flag and not when the player ends the turn.
    if (done_ai == 0) {
        done_ai = 1;
        alien_strategist();
    }

    // 11. the end of the turn; the turn resolution follows this event pass
    if (BTN_bool_action(892, 14, 0, 1, "End turn and Launch Offensives!")) economy_settle_turn();
}
