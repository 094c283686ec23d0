// The damage model (damage.cpp): every blow on an ATAW or a scenery object, the system failures
// that trail the lost integrity, and the kill records sent again.
#pragma once

// A blow on target targ_type (TARG_ATAW: slot ao, TARG_OBJECT: scenery object ao) from slot f on
// part b, of damage type wpn_type (a weapon's code, WPN_COLLISION, WPN_LANDING or WPN_WATER),
// travelling along heading psi (degrees), of the given amount.
void hit_do_damage(int targ_type, int ao, int f, int b, int wpn_type, float psi, float damage);

// Sets a failure flag, telling the player the first time when ao is the player's slot.
void fail_a_system(int* sys_failed, int ao, const char* string);
// The 18 body failure flags of slot a in draw order 0..17.
int* failure_flag(int a, int k);
int failure_count(int a);
// Repeats the records of kills of ATAWs simulated on another machine until that machine's own
// records show them destroyed (one battle step).
void resend_kills();
