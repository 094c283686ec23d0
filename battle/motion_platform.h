// The motion-platform output of the battle (motion_platform.cpp).
#pragma once

// One "MOTI" (28 bytes) or, with mnw.verrant set, "VRNT" (56 bytes) record to link slot 12; the
// battle calls it on the 20 Hz pulse.  Nothing is built or sent while slot 12 is switched off,
// off the battle screen or while the battle is paused.
void motion_platform();
// The records as last sent (7 and 14 floats).
const float* motion_moti_record();
const float* motion_vrnt_record();
