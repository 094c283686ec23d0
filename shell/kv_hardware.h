// The Set Hardware screen (screen 5) and the motion-platform output.
#pragma once

void init_hardware_out();
void update_hardware_out();
void close_hardware_out(int last_call);
