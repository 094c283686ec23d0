// Wrecks and smoke, the victory rules of every game type and the end of a battle (victory.cpp).
#pragma once

// Wrecks, part and ruin smoke, victory, auto-resolve and the end of the battle: step 9 of the
// battle's tick (handle_mission_step), after the slots are driven and before the projectiles.
void mission_wrecks_and_victory();

// The end of a battle asks for the screen that follows through it: the shell's screen switch, set
// when the program starts (shell/event_pass.cpp); a harness that runs battles without the shell puts
// its own in its place, which is handed the screen instead.  While it is not set nothing switches.
extern void (*battle_switch_hook)(int screen);

// Its part of battle_reset_run_state (mission.h): each slot's time of destruction and last
// integrity, and the time of the delayed exit.
void victory_reset_run_state();
