// The Set Joystick page (screen 6): the axes' roles and reversal with their calibration, and the
// commands of the buttons.
#include "shell/set_joystick.h"

#include "gfx/widgets.h"
#include "shell/alert_box.h"
#include "shell/joystick.h"
#include "records/shell_records.h"
#include "util/numeric.h"

namespace {

// Slot whose command the right-hand list edits. It starts at 0, is kept from frame to frame, and
// takes its values from the slot loop alone, so it stays a valid index into mnw.joy_BUTN_use.
int button_sel;

// The position of a label is the command number stored in mnw.joy_BUTN_use, so reordering the rows
// would put the wrong label on a stored assignment.
const char* const command_labels[31] = {"|-nothing",
                                        "|-fire",
                                        "|-weapon select left",
                                        "|-weapon select right",
                                        "|-weapon select up",
                                        "|-weapon select down",
                                        "|-target line of sight",
                                        "|-target previous",
                                        "|-target next",
                                        "|-jump jets up",
                                        "|-jump jets forwards",
                                        "|-jump jets aft",
                                        "|-jump jets left",
                                        "|-jump jets right",
                                        "|-shields",
                                        "|-cloak",
                                        "|-radar",
                                        "|-light amp",
                                        "|-zoom in",
                                        "|-zoom out",
                                        "|-view straight",
                                        "|-view left",
                                        "|-view right",
                                        "|-turret left",
                                        "|-turret right",
                                        "|-turret center",
                                        "|-throttle idle",
                                        "|-throttle max",
                                        "|-throttle emergency",
                                        "|-throttle reverse",
                                        "|-autopilot"};

float page_raw[JOY_AXES];

}  // namespace

// Entering this page runs it once in place of opening the window, so the click on the title
// screen's button is still live: swallow it here, or it would land on the page's widgets (the
// title's "Set Joystick" button lies over axis 11's role selector and would set it to a role).
void start_joyaxis() { mnw.mouse_clicked = 0; }

// Draws the page and acts on its input in the same pass, writing straight into mnw. The screen
// switch calls it on entry, handle_joyaxis afterwards.
void JOY_assign_axis() {
    float H = mnw.win_dy;  // the window's top edge
    if (BTN_bool_action(290, H - 73, 0, 1, "Calibrate Joystick Hardware")) {
        for (int i = 0; i < JOY_AXES; ++i) JOY_reset_axis(i);
        MACIBM_alert(mnw.top_win, "After you close this alert box, wiggle each AXIS around a bit.",
                     "By watching what axis move when you do this, assign each axis to the right function in Orvida.",
                     "After assigning each axis, wiggle it through it's FULL range of motion to calibrate it.",
                     "Then press each button you have and select what that button does on the right.", ALERT_NOTICE);
    }
    float s[12];
    for (float& v : s) v = 0;
    // Called here for page_raw, which feeds the scales below; the page uses none of the twelve
    // values in s.
    JOY_get(&s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &s[7], &s[8], &s[9], &s[10], &s[11], page_raw, 0);

    for (int i = 0; i < JOY_AXES; ++i) {
        // Rows run downwards 40 apart: axis 0 lies at H - 117, axis 11 at H - 557.
        float y = H - 117 - 40 * i;
        int changed =
            BTN_textlist(93, y, &mnw.joy_AXIS_use[i], mnw.text[0], "",
                         "This controls which axis on your joystick are assigned to which controls in Quarrant.");
        BTN_boolean(330, y, &mnw.joy_rev_axis[i], mnw.text[6],
                    "If you check this box, then this joystick axis will be reversed.");
        util_slide_scale(
            155, y, mnw.joy_AXIS_use[i] == 0 ? 1 : 0, mnw.lo_raw_dat[i], mnw.hi_raw_dat[i], &page_raw[i], "", "", "", 0,
            "See which joystick movement causes this axis to move... then assign to whatever function you like in the sim!");
        // Only a new role resets the axis; ticking the reverse box does not. The scale is already
        // drawn by now, so the effect of the reset shows on the next pass.
        if (changed) JOY_reset_axis(i);
    }
    for (int k = 0; k < JOY_SLOTS; ++k) {
        // Two columns of 32 slots: slot 31 ends the first at H - 695, and slot 32 starts the
        // second at x 495, back at H - 75.
        float x = k < 32 ? 430 : 495;
        float y = H - 75 - 20 * (k % 32);
        if (BTN_bool_action(x, y, k == button_sel ? 1 : 0, 1, "Button")) button_sel = k;
        // Pressing the real button selects its slot just as a click does. If several go down in
        // one pass, the highest slot wins, because later turns overwrite button_sel.
        if (JOY_slot_went_down(k)) button_sel = k;
    }
    // Runs after the slot loop, so a choice goes to the slot selected in this very pass. The bound
    // 30 must match the last index of command_labels. Giving a command to one slot leaves the
    // others alone, so two buttons may share it.
    for (int c = 0; c <= 30; ++c)
        BTN_is_int(545, H - 80 - 20 * c, &mnw.joy_BUTN_use[button_sel], c, command_labels[c],
                   "The button pressed at FAR LEFT will be assigned to the function you select from this list.");
}

void handle_joyaxis() {
    JOY_assign_axis();
    // Comes last because it may change the screen at once; no widget of this page then runs after
    // the change.
    BTN_util_switch_screen(862, 14, SCR_INTRO);
}
