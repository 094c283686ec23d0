// The wall clock the frame's clock reads.
#pragma once

// ---- clock -------------------------------------------------------------------------------------
// Seconds on a monotonic millisecond clock.  Only differences mean anything to the frame clock;
// the value itself differs from run to run (start-up uses it to vary the discarded draws).
float time_sec();
// Tests replace the clock with their own; nullptr puts the real one back.
void time_sec_override(float (*clock)());
