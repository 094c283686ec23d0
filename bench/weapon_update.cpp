// One projectile step with 500 live projectiles over the objects of the largest generated city
// planet, through the object index and through the literal scan of every object, in the same run.
// Prints both times, their ratio and whether both left the same projectiles and objects.
// Aim: identical results and the index at least 10 times faster.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_setup.h"
#include "bench_short.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "platform/platform.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "util/random.h"
#include "util/game_strings.h"

namespace {

wpn_struct start_wpn[WPN_SLOTS], result_wpn[2][WPN_SLOTS];
hit_struct start_hit[HIT_SLOTS];
float start_hp[OBJ_MAX], result_hp[2][OBJ_MAX];

void restore() {
    std::memcpy(wpn, start_wpn, sizeof wpn);
    std::memcpy(hit, start_hit, sizeof hit);  // the effects of the impacts start in the same ring
    for (int o = 0; o < obj_max_use; o++) obj_xyzpa[o][4] = start_hp[o];
}

double time_steps(int mode, int reps) {
    wpn_use_obj_index = mode;
    double total = 0;
    for (int r = 0; r < reps; r++) {
        restore();
        const auto t0 = std::chrono::steady_clock::now();
        weapon_update();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    std::memcpy(result_wpn[mode], wpn, sizeof wpn);
    for (int o = 0; o < obj_max_use; o++) result_hp[mode][o] = obj_xyzpa[o][4];
    return total / reps;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench_world_window()) return 1;
    mnw.tres = 5;
    mnw.win_mode = SCR_QUICKPREFS;
    sta2.drop_dis = 2500;
    con.pi = 3.1415927f;
    con.radtodeg = 180 / con.pi;
    con.degtorad = 1 / con.radtodeg;

    // The city planet with the most objects.
    int most = 0;
    const char* best = bench_planet_with_most_objects({"ter_c_harbour", "ter_c_meridian"}, &most);
    world_forget_planet();
    C_to_C(best, sta1.pla_name);
    load_mission();
    for (int a = 0; a < ATAW_SLOTS; ++a) ata2[a].type = NO_CLASS;
    std::printf("planet %s: %d objects\n", best, obj_max_use);

    // 500 projectiles of the kinds whose flight draws no random numbers, spread over the objects.
    mnw.prd = BATTLE_TICK;  // one tick of the battle's clock, as a tick runs it
    mnw.elapsed_time = 100;
    for (int w = 0; w < WPN_SLOTS; w++) {
        const int o = intrand(0, obj_max_use - 1);
        bench_projectile(wpn[w], kBenchSteadyKinds[w % 11], obj_xyzpa[o][0], obj_xyzpa[o][2], 300);
        wpn[w].fire_a = wpn[w].targ_a = 19;
    }
    std::memcpy(start_wpn, wpn, sizeof wpn);
    std::memcpy(start_hit, hit, sizeof hit);
    for (int o = 0; o < obj_max_use; o++) start_hp[o] = obj_xyzpa[o][4];

    time_steps(1, 2);  // warm both
    time_steps(0, 2);
    const int reps = bench_short_run(argc, argv) ? 2 : 20;  // --short: a tenth of the steps
    const double literal = time_steps(0, reps);
    const double indexed = time_steps(1, 10 * reps);

    int same = 1, impacts = 0;
    for (int w = 0; w < WPN_SLOTS; w++) {
        wpn_struct a = result_wpn[0][w], b = result_wpn[1][w];
        a.phi = b.phi = 0;  // the mortars' roll spins at random
        same &= std::memcmp(&a, &b, sizeof a) == 0;
        impacts += result_wpn[0][w].type == 0;
    }
    for (int o = 0; o < obj_max_use; o++) same &= result_hp[0][o] == result_hp[1][o];

    std::printf("weapon_update, 500 projectiles: literal scan %.3f ms, object index %.3f ms, ratio %.1f\n",
                literal * 1e3, indexed * 1e3, literal / indexed);
    std::printf("results identical: %s (%d projectiles used up in the step)\n", same ? "yes" : "NO", impacts);
    return same ? 0 : 1;
}
