// The effect ring: every short-lived picture of a battle (impacts, blasts, wreck fire and smoke,
// tracers, jet puffs, trails, dust, flame) is a record of hit[2000].  hit_start_draw stamps the next
// expired record with its type's picture, size ramp and life; the effects drawer moves, spins,
// grows and draws the live ones.  Records are never freed, only reused once expired.  Nothing of the
// battle reads them, so what only looks in them (their scatter, spin, sizes and lives) is drawn from
// the looks' random numbers.
//
// Also here: the growth law of a flame, which the projectile step applies to every flame each tick.
#include "battle/effect_ring.h"

#include <cmath>

#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/catalogue.h"
#include "records/battle_records.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

namespace {

// One quantity of an effect: k, or k x a fresh draw in lo..hi when lo < hi.
struct fx_qty {
    float k, lo, hi;
};
constexpr fx_qty C(float k) { return {k, 1, 1}; }
constexpr fx_qty U(float k, float lo, float hi) { return {k, lo, hi}; }

struct fx_row {
    bool valid;
    fx_qty size1, size2, life;
    float s1, s2, t1, t2;
};

constexpr fx_row NONE = {false, C(0), C(0), C(0), 0, 0, 0, 0};
constexpr fx_row ROW(fx_qty a, fx_qty b, fx_qty l, float s1, float s2, float t1, float t2) {
    return {true, a, b, l, s1, s2, t1, t2};
}

// Indexed by effect type 0..39: the impacts by weapon code, then the other effects.  Type 39
// (flame) takes its sizes from the projectile's flame_size.
const fx_row fx_table[] = {
    NONE,                                                // 0
    ROW(C(0), C(3), C(0.5f), 0.75f, 1, 0.75f, 1),        // 1 Vulcan impact
    ROW(C(0), C(6), C(1), 0.75f, 1, 0.5f, 0.75f),        // 2 Stinger impact
    NONE,                                                // 3 flame: none
    ROW(C(0.5f), C(4), C(0.5f), 0.5f, 0.75f, 0.75f, 1),  // 4 Pulse Laser impact
    ROW(C(0.5f), C(4), C(0.5f), 0.5f, 0.75f, 0.75f, 1),  // 5 Pulse Laser 2-pack
    ROW(C(0), C(4), C(0.5f), 0.75f, 1, 0.75f, 1),        // 6 Quad-Vulcan impact
    ROW(C(4), C(100), C(2), 0.5f, 1, 0, 0.5f),           // 7 Ion Mortar impact
    ROW(C(0), C(6), C(1.5f), 0.75f, 1, 0.5f, 0.75f),     // 8 Seeker impact
    NONE,                                                // 9 shield generator
    ROW(C(0.5f), C(6), C(0.5f), 0.5f, 0.75f, 0.75f, 1),  // 10 Gatling Laser
    ROW(C(0.5f), C(6), C(0.5f), 0.5f, 0.75f, 0.75f, 1),  // 11 Hi-Cap Laser
    ROW(C(0.5f), C(6), C(0.5f), 0.5f, 0.75f, 0.75f, 1),  // 12 Hi-Cap 2-pack
    ROW(C(4), C(40), C(1.5f), 0.5f, 1, 0, 0.5f),         // 13 Guided Ion Cannon
    ROW(C(0), C(3), C(0.5f), 0.75f, 1, 0.75f, 1),        // 14 Guided Machine Gun
    NONE,                                                // 15 cloaking pod
    ROW(C(0.5f), C(6), C(0.5f), 0.5f, 0.75f, 0.75f, 1),  // 16 Lightning Gun
    ROW(C(0), C(200), C(3), 0, 0.5f, 0, 0.5f),           // 17 Torpedo impact
    ROW(C(1), C(4), C(0.3f), 0, 0.5f, 0.5f, 1),          // 18 alien lasers
    ROW(C(2), C(8), C(0.6f), 0, 0.5f, 0.5f, 1),          // 19
    ROW(C(3), C(12), C(0.9f), 0, 0.5f, 0.5f, 1),         // 20
    ROW(C(4), C(16), C(1.2f), 0, 0.5f, 0.5f, 1),         // 21
    ROW(C(5), C(20), C(1.5f), 0, 0.5f, 0.5f, 1),         // 22
    ROW(C(6), C(24), C(1.8f), 0, 0.5f, 0.5f, 1),         // 23
    ROW(C(6), C(200), C(2), 0.5f, 1, 0, 0.5f),           // 24 alien mortars
    ROW(C(8), C(300), C(3), 0.5f, 1, 0, 0.5f),           // 25
    NONE,
    NONE,
    NONE,                                                                                     // 26-28
    ROW(U(2, 0.5f, 2), U(10, 0.5f, 2), U(0.5f, 0.5f, 2), 0.75f, 1, 0.5f, 0.75f),              // 29 wreck blast
    ROW(U(0.5f, 0.5f, 1.5f), U(1, 0.5f, 1.5f), U(0.1f, 0.5f, 2), 0.75f, 1, 0.75f, 1),         // 30 tracer
    ROW(U(1.5f, 0.5f, 2), U(10, 0.5f, 2), U(2, 0.5f, 2), 0.5f, 0.75f, 0.5f, 0.75f),           // 31 wreck fire
    ROW(U(3, 0.5f, 1.5f), U(20, 0.5f, 1.5f), U(10, 0.5f, 1.5f), 0.5f, 0.75f, 0.5f, 0.75f),    // 32 wreck smoke
    ROW(U(1, 0.5f, 1.5f), U(2, 0.5f, 1.5f), U(4, 0.5f, 1.5f), 0.5f, 0.75f, 0.5f, 0.75f),      // 33 part smoke
    ROW(U(20, 0.5f, 1.5f), U(100, 0.5f, 1.5f), U(60, 0.5f, 1.5f), 0.5f, 0.75f, 0.5f, 0.75f),  // 34 ruin smoke
    ROW(U(1, 0.5f, 1.5f), U(10, 0.5f, 1.5f), U(1, 0.5f, 1.5f), 0.5f, 0.75f, 0.5f, 0.75f),     // 35 jet
    ROW(U(0.4f, 0.5f, 1.5f), U(1.6f, 0.5f, 1.5f), U(1, 0.5f, 1.5f), 0.5f, 0.75f, 0.5f, 0.75f),
    ROW(U(0.8f, 0.5f, 1.5f), U(3.2f, 0.5f, 1.5f), U(2, 0.5f, 1.5f), 0.5f, 0.75f, 0.5f, 0.75f),
    ROW(U(1, 1, 2), U(2, 1, 2), U(3, 0.5f, 1.5f), 0.5f, 0.75f, 0.5f, 0.75f),  // 38 dust
    ROW(C(0.5f), C(1.5f), U(1, 0.5f, 1.5f), 0.5f, 0.75f, 0.5f, 0.75f),        // 39 flame
};
QR_ROWS(fx_table, FX_TYPES);
static_assert(NUM_DAMAGE_TYPES <= FX_WRECK_BLAST,
              "an impact's effect is its weapon's type: the other effects follow them all");

float value_of(const fx_qty& q) { return q.lo < q.hi ? q.k * look_fltrand(q.lo, q.hi) : q.k; }

int hit_cursor = 0;  // the record handed out last; survives every battle

// When a search went round the whole ring without finding an expired record, every record was
// live at that time; and every record handed out since is live at that same time too (its end
// lies at or after its start), so until the clock moves on the ring stays full and the search
// would go round in vain again.  In the heat of a battle that is hundreds of searches of the
// whole ring a step.  The record a full ring overwrites is checked still live, so a ring that was
// cleared meanwhile (a new battle, a test's fixture) is searched afresh; nothing else writes the
// records' ends.
bool ring_full = false;
float ring_full_at = 0;

}  // namespace

int effect_type_valid(int type) { return (type >= 0 && type < FX_TYPES && fx_table[type].valid) ? 1 : 0; }

void hit_start_draw(int a, int w, float x, float y, float z, int type) {
    if (!effect_type_valid(type)) {
        util_alert(0, "Invalid hit type!", "", "", "", ALERT_FATAL);
        return;  // a fatal alert ends the run
    }
    const float now = mnw.elapsed_time;

    // 1. the first expired record after the last one handed out, else the one right after it
    const int prev = intlim(hit_cursor, 0, HIT_SLOTS - 1);
    auto next = [](int k) { return k + 1 < HIT_SLOTS ? k + 1 : 0; };
    hit_cursor = prev;
    if (ring_full && now == ring_full_at && !(now > hit[next(prev)].time2)) {
        hit_cursor = next(prev);
    } else {
        ring_full = false;
        for (;;) {
            hit_cursor = next(hit_cursor);
            if (now > hit[hit_cursor].time2) break;
            if (hit_cursor == prev) {
                hit_cursor = next(prev);
                ring_full = true;
                ring_full_at = now;
                break;
            }
        }
    }
    hit_struct& h = hit[hit_cursor];

    // 2. the type's picture, sizes and life
    const fx_row& r = fx_table[type];
    float size1 = value_of(r.size1), size2 = value_of(r.size2);
    const float life = value_of(r.life);
    if (type == FX_FLAME) {
        const float f = (w >= 0 && w < WPN_SLOTS) ? wpn[w].flame_size : 0;
        size1 *= f;
        size2 *= f;
    }
    if (type == WPN_TORPEDO) scn.torp_flash_time = now + 3;
    h.s1 = r.s1;
    h.s2 = r.s2;
    h.t1 = r.t1;
    h.t2 = r.t2;
    h.size1 = size1;
    h.size2 = size2;

    // 3. owner, type, life span
    h.a_generator = a;
    h.type = type;
    h.time1 = now;
    h.time2 = now + life;

    // 4. a little scatter, in proportion to the starting size
    h.xyz[0] = x + look_fltrand(-0.2f, 0.2f) * size1;
    h.xyz[1] = y + look_fltrand(-0.2f, 0.2f) * size1;
    h.xyz[2] = z + look_fltrand(-0.2f, 0.2f) * size1;

    // 5. velocity
    h.vxyz[0] = h.vxyz[1] = h.vxyz[2] = 0;
    if (type == FX_JET_PUFF) h.vxyz[1] = -300;
    if (type == FX_WRECK_BLAST || type == FX_WRECK_FIRE)
        for (float& v : h.vxyz) v += look_fltrand(-50, 50);
    if (type == FX_STINGER_TRAIL || type == FX_MISSILE_TRAIL)
        for (float& v : h.vxyz) v += look_fltrand(-5, 5);

    // 6. spin: faster in stronger wind
    h.phi = look_fltrand(0, 360);
    h.phidot = pythag(sta2.wnd_xyz[0], sta2.wnd_xyz[1], sta2.wnd_xyz[2]);
}

float flame_age_rat(int w) {
    if (w < 0 || w >= WPN_SLOTS) return 0;
    return interp(wpn[w].time - wpn_dur[WPN_FLAME], 0, wpn[w].time, 1, mnw.elapsed_time, 0);
}

void grow_flame(int w, float age_rat) {
    if (w < 0 || w >= WPN_SLOTS) return;
    wpn[w].flame_size += (age_rat + 1) * fltrand(10, 20) * mnw.prd;
}

void effect_ring_reset_run_state() {
    hit_cursor = 0;
    ring_full = false;
}
