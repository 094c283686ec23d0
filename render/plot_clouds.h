// The lightning of a thunderstorm, for the frame and the tests.
#pragma once

// Starts a strike: four forked branches of 20 joints dropping from cloud height somewhere within
// fog_end of the player, lasting 0.4 to 0.8 s (sta2.strikeXYZ, sta2.strike_stop_time).
void plot_cloud_strike(float fog_end);
