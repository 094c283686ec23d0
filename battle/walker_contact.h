// The contact stage of the walker dynamics step (walker_contact.cpp).
#pragma once
#include "battle/update_ataw.h"

// Ground contact, turret slew, jets, integration, stabilisation, landing and water damage.
void walker_contact_stage(int a, const gait_drive& g);
