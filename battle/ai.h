// The computer pilots: the pilot of one slot with its weapon choice, lead and aim (ai_pilot.h),
// and the steering rules and clear-shot tests its steps share (steering.h).
#pragma once
#include "battle/ai_pilot.h"
#include "battle/steering.h"
