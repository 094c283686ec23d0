// Stand-ins for the screens, menus, keys, joystick and hardware output, so that start-up runs
// end to end.
#include "shell/kv_btn_switch.h"
#include "shell/kv_hardware.h"
#include "shell/kv_joy.h"
#include "shell/kv_keys.h"
#include "shell/kv_menus.h"
#include "shell/kv_mnw.h"
#include "shell/kv_types.h"
#include "shell/qrt_main.h"
#include "shell/saved_game.h"
#include "util/kv_prefs.h"

// stand-in until the screen dispatch lands
void APPLICATION_update() {}
// stand-in until the screen dispatch lands
void load_texes() {}
// stand-in until the menu commands land: only Quit (104) is carried out
void APPLICATION_handlemenu(int code) {
    if (code == 104) {
        handle_prefs(0, 8, gen_path);
        gdone = 1;
    }
}
// stand-in until the screen switch control lands
void BTN_util_switch_screen(float, float, int button_screen) {
    mnw.win_mode = button_screen;
    MACIBM_startwind(0, "from mode-switch");
}
// stand-in until key translation lands
void MACIBM_handlekey(unsigned int) {}
// stand-in until joystick input lands
void JOY_init() {}
// stand-in until joystick input lands
void JOY_get(float*, float*, float*, float*, float*, float*, float*, float*, float*, float*, float*, float*,
             float*, int) {}
// stand-in until joystick input lands
void JOY_close() {}
// stand-in until the hardware output lands
void init_hardware_out() {}
// stand-in until the hardware output lands
void close_hardware_out(int) {}
