// A thunderstorm's lightning (lightning.cpp).
#pragma once

// A thunderstorm's lightning (sta2.tstorm, under a planet's clouds): while no strike shows, one
// comes with a chance of 10 % a second of `prd`, at mnw.elapsed_time.  A strike is four forked
// branches of 20 joints dropping from cloud height somewhere within `reach` of the player, lasting
// 0.4 to 0.8 s (sta2.strikeXYZ, sta2.strike_stop_time); the reach of the step's strikes is the
// fog's far end (fog_far_distance).  The battle's step runs it every tick, the Quick Game screen's
// preview of the planet every frame; the drawing only shows the strikes.
void lightning_step(float prd);
void lightning_strike(float reach);
