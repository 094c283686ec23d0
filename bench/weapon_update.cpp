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
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "platform/platform.h"
#include "setup/init_mission.h"
#include "shell/kv_types.h"
#include "util/kv_math.h"
#include "util/kv_string.h"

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

int main() {
    if (!bench_gl_window(640, 480)) {
        std::printf("no OpenGL context\n");
        return 1;
    }
    bench_resource_paths();
    mnw.tres = 5;
    mnw.win_mode = 4;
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
    for (int a = 0; a < 20; ++a) ata2[a].type = -1;
    std::printf("planet %s: %d objects\n", best, obj_max_use);

    // 500 projectiles of the kinds whose flight draws no random numbers, spread over the objects.
    const int kinds[] = {1, 2, 4, 6, 7, 8, 11, 13, 14, 16, 17};
    mnw.prd = 0.02f;
    mnw.elapsed_time = 100;
    for (int w = 0; w < WPN_SLOTS; w++) {
        wpn_struct& p = wpn[w];
        std::memset(&p, 0, sizeof p);
        const int o = intrand(0, obj_max_use - 1);
        p.type = kinds[w % 11];
        p.fire_a = p.targ_a = 19;
        p.xyz[0] = fltlim(obj_xyzpa[o][0] + fltrand(-300, 300), 600, 25000);
        p.xyz[2] = fltlim(obj_xyzpa[o][2] + fltrand(-300, 300), -25000, -600);
        p.xyz[1] = find_local_y(-1, p.xyz[0], p.xyz[2], "bench") + fltrand(2, 40);
        p.psi = fltrand(0, 360);
        const float v = std::fmax(wpn_vin[p.type], 100.0f);
        p.vxyz[0] = v * std::sin(p.psi * con.degtorad);
        p.vxyz[2] = -v * std::cos(p.psi * con.degtorad);
        p.time = mnw.elapsed_time + 1;
        p.targ_dis_sqr = 9.9e9f;
    }
    std::memcpy(start_wpn, wpn, sizeof wpn);
    std::memcpy(start_hit, hit, sizeof hit);
    for (int o = 0; o < obj_max_use; o++) start_hp[o] = obj_xyzpa[o][4];

    time_steps(1, 2);  // warm both
    time_steps(0, 2);
    const double literal = time_steps(0, 20);
    const double indexed = time_steps(1, 200);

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
