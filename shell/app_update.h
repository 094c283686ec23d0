// The per-frame routine's parts that tests and the title screen look into.
#pragma once

// Per-frame handlers of the screens, one for each SCR_ code (NUM_SCREENS, checked where they are
// defined), run in the fixed order of app_dispatch_order while mnw.win_mode names them: the battle
// after Set Joystick, before Arm ATAW.  Tests may replace entries.
using app_handler_fn = void (*)();
extern app_handler_fn app_handler[];
extern const int app_dispatch_order[];

// Title and strategic set-up music (buffer 26).
struct app_music_t {
    int vol_dir;       // 0 fade in, 1 fade out
    float vol;         // 0..1
    int o_mode;        // screen of the previous pass
    char o_plan[500];  // sta1.pla_name of the previous pass
    int playing;       // buffer 26 started and not yet stopped
    char tune[500];    // the tune last started: a full path, or a name in the sounds folder
};
extern app_music_t app_music;
// One pass of the music upkeep on the current screen.
void APP_music_step();
// While held, a tune the upkeep starts is chosen as always but its file is read and played only
// when the hold is let go: start-up holds it over the title screen's first frame, so that reading
// the tune does not delay that frame.
void APP_music_hold(bool on);
// The upkeep as at program start: nothing playing, the first pass fades in and chooses a tune.
void APP_music_reset();

// The battle screen's frame (screen 0, and the title screen's background battle): the scene is
// drawn (plot_scn), then the battle steps once (handle_mission_step).
void handle_mission();
