// The sound upkeep of each frame and speech.  Speech speaks game messages and records them with
// their time-out in mnw.verbal_string / mnw.verbal_timeout.
#pragma once

void maintain_sounds();
// The upkeep's run-long state (the engine and jet wander, the speech gap) back to its start; for a
// harness that runs several battles in one process.
void sound_reset_run_state();
int initspeechsynth();
void speakstring(const char* text);
