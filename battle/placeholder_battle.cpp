// Stand-ins for the battle simulation, so that the shell and the set-up screens link and run.
#include "battle/battle_services.h"

// stand-in until the battle simulation lands
void handle_mission() {}
// stand-in until the battle simulation lands
void update_ataw(int, int) {}
// stand-in until the battle simulation lands
float find_local_y(int, float, float, const char*) { return 0; }
// stand-in until the battle simulation lands
float ret_xm(float i) { return 50.0f * i; }
// stand-in until the battle simulation lands
float ret_zm(float j) { return -50.0f * j; }
// stand-in until the battle simulation lands
void init_quaternion(float, float, float, float* q) {
    q[0] = 1;
    q[1] = q[2] = q[3] = 0;
}
// stand-in until the battle simulation lands
int is_our_team(int) { return 0; }
// stand-in until the battle simulation lands
int valid_slot(int w) { return w >= 0 && w < 20; }
// stand-in until the battle simulation lands
void set_rank(int*, int) {}
// stand-in until the battle simulation lands
void hit_do_damage(int, int, int, int, int, float, float) {}
