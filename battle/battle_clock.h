// The battle's clock and its frame (battle_clock.cpp; records/shell_records.h names the three
// clocks): the fixed ticks a frame runs, the battle's own time between them, what the drawing is
// shown between two ticks, and the end of a battle's request for the screen that follows.
#pragma once
#include <cstdint>

#include "records/shell_records.h"

// The battle's clock as the stamps in the battle's records are given in it, for what stamps them
// between the ticks (jets lit by a key, a record received): the time of the last tick, and the
// frame clock's time since the battle's last frame (none in a tick, nor between the frames of a
// battle; between battles it goes on with the frame clock).  In a tick it is mnw.elapsed_time.
float battle_now();
// For tests, benchmarks and the frame's dispatch: the ticks run since the clock was last reset, the
// real time come in and not run yet (s), the tick at which the battle's pulse flag k fired last,
// and whether the battle's frame ran in event pass `pass` (mnw.cntr).
int64_t battle_ticks_run();
double battle_time_ahead();
int64_t battle_pulse_tick(int k);
bool battle_frame_ran_in_pass(int64_t pass);
// One battle frame's simulation: as many ticks as the frame clock (mnw.elapsed_time) went on since
// the battle's last frame, at most BATTLE_FRAME_MAX seconds of them, each the step with the
// battle's clock in mnw; then what keeps the frame's pace (the sound upkeep, the kill records sent
// again).  While the game is paused none runs and the battle's clock stands still.  Returns the
// ticks run.  The shell's battle frame (handle_mission) and the battle harness
// run it.
int battle_frame_ticks();
// A battle is set up (its world loaded): the battle's clock takes up from the frame clock as it
// stands (never back), its pulses start from there, and its first frame counts from now.
void battle_clock_start();
// The clock as at program start, with the frame clock at 0 (the harness, before each run).
void battle_clock_reset();
// For the drawing of the frame: the machines and projectiles as far between the last two ticks as
// the real time not yet run, and mnw.elapsed_time and mnw.prd the time drawn and the battle time
// drawn since the frame before; battle_show_ticked puts the last tick's state and the frame's clock
// back.  Nothing else of the records changes.
void battle_show_drawn();
void battle_show_ticked();

// The end of the battle asks for `screen` (through battle_switch_hook, victory.h).  Asked in a
// tick, the switch comes once that tick is over, on the frame's clock; if the screen is then no
// longer the battle's (another screen, or a new battle on the title screen), no further tick runs
// in the frame, so the tick that ended the battle is the last and what follows reads its result.
// Asked outside a tick it comes at once.
void battle_ask_screen(int screen);

// Called at the end of every tick, with the battle's clock still in mnw, while set (tests and
// benchmarks that watch each tick: what fired, which pulses came).
extern void (*battle_tick_hook)();

// The other machine's records of the battle (its ATAWs and its shots, set by net/net_link.cpp):
// what comes in between two frames is held until that frame's ticks have run, and the next tick
// takes it up at its start, on the battle's clock, so which tick first sees a record does not hang
// on the frame rate.  Called at the start of each tick (BATTLE_RECORDS_TAKE) and after each frame's
// ticks (BATTLE_RECORDS_DUE: what has come in so far is due at the next tick).
enum { BATTLE_RECORDS_TAKE, BATTLE_RECORDS_DUE };
extern void (*battle_records_hook)(int when);

// Work on the battle between its ticks (a record or a shot the other machine sent, taken in as it
// comes outside the battle's frames) stamps its times in the battle's clock: while one of these
// stands, mnw.elapsed_time is battle_now().
struct on_battle_clock {
    on_battle_clock();
    ~on_battle_clock();
    on_battle_clock(const on_battle_clock&) = delete;
    on_battle_clock& operator=(const on_battle_clock&) = delete;
    bool took = false;
};

// A dialog opened in the middle of a tick (an alert of the step) runs event passes of its own on
// the frame's clock: while one of these stands, mnw holds the frame's clock fields as the tick
// found them, and the battle's come back after.
struct battle_clock_aside {
    battle_clock_aside();
    ~battle_clock_aside();
    battle_clock_aside(const battle_clock_aside&) = delete;
    battle_clock_aside& operator=(const battle_clock_aside&) = delete;
    bool took = false;
    float elapsed_time = 0, prd = 0;
    int puff[PULSE_FLAGS] = {};
};
