// A thunderstorm's lightning, made in the battle's step (and in the Quick Game screen's preview of
// the planet), so that the drawing only shows it: the strike's path and its end are kept in sta2,
// where the frame reads them for the bolt and the flash.  It only looks, so it draws from the
// looks' random stream and the battle plays the same with it or without it.
#include "battle/lightning.h"

#include "battle/battle_services.h"
#include "records/ataw_records.h"
#include "records/game_records.h"
#include "records/shell_records.h"
#include "util/numeric.h"
#include "util/random.h"

void lightning_strike(float reach) {
    const int p = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    const float x = ata1[p].x + look_fltrand(-reach, reach);
    const float z = ata1[p].z + look_fltrand(-reach, reach);
    for (int b = 0; b < 4; ++b) {
        float* j0 = sta2.strikeXYZ[b][0];
        if (b == 0) {
            j0[0] = x, j0[1] = sta2.cloud_y, j0[2] = z;
        } else {
            for (int c = 0; c < 3; ++c) j0[c] = sta2.strikeXYZ[b - 1][13][c];
        }
        const float dxyz = 0.05f * j0[1];
        for (int k = 1; k < 20; ++k) {
            const float* prev = sta2.strikeXYZ[b][k - 1];
            float* joint = sta2.strikeXYZ[b][k];
            joint[0] = prev[0] + look_fltrand(-0.5f, 0.5f) * dxyz;
            joint[2] = prev[2] + look_fltrand(-0.5f, 0.5f) * dxyz;
            joint[1] = prev[1] - look_fltrand(0.5f, 1.5f) * dxyz;
        }
    }
    sta2.strike_stop_time = mnw.elapsed_time + look_fltrand(0.4f, 0.8f);
}

void lightning_step(float prd) {
    if (!sta2.tstorm || !(sta2.has_cumulus || sta2.has_cirrus)) return;
    if (mnw.elapsed_time > sta2.strike_stop_time && look_fltrand(0, 100) < 10 * prd)
        lightning_strike(fog_far_distance(sta2.density));
}
