// What the scenery drawer decides besides drawing, for the frame and the tests.
#pragma once

// Night by the sky: the top band of this frame's sky is dark enough for lights and lit windows.
bool plot_objects_is_night();
// Alpha of the lights of object o at time t (s): a pulse out of phase with the neighbours.
float plot_objects_twinkle(int o, float t);
