// The motion-platform output of the battle: one "MOTI" (28 bytes) or, with mnw.verrant set, one
// "VRNT" (56 bytes) record of the player's ATAW to link slot 12 on the 20 Hz pulse.
#include "battle/motion_platform.h"

#include "battle/battle_services.h"

#include "records/ataw_records.h"
#include "records/game_records.h"
#include "records/net_records.h"
#include "records/shell_records.h"
#include "util/numeric.h"

namespace {

// Both records go out as they lie in memory: 4-byte little-endian floats, no padding.
static_assert(sizeof(float) == 4, "motion records are 4-byte floats");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "motion records are little-endian");
float moti[7];   // pitch, heading, roll, side, normal and axial force, last key
float vrnt[14];  // -990, then lagged speed, accelerations and attitude, last key
static_assert(sizeof(moti) == 28, "the MOTI record is 28 bytes");
static_assert(sizeof(vrnt) == 56, "the VRNT record is 56 bytes");

}  // namespace

void motion_platform() {
    // Only the battle itself moves the platform: not the title screen's background battle, not a
    // paused battle, and nothing at all while the platform's link slot is switched off.
    if (!net.use_ip[12] || mnw.win_mode != SCR_BATTLE || mnw.paused) return;
    int a = sta1.a;
    if (!is_slot(a)) return;
    const ata1_struct& A1 = ata1[a];
    const ata2_struct& A2 = ata2[a];
    float key = float(mnw.key_pressed);
    if (mnw.verrant) {
        float r = 5 * mnw.prd;
        const float target[14] = {0,
                                  A2.V * con.msctokts,
                                  0,
                                  A2.Qdot * 0.25f,
                                  A2.Rdot * 0.25f,
                                  A2.Pdot * 0.25f,
                                  -A2.fside * 0.25f * con.mtrstoft,
                                  (A2.fnrml * 0.25f + con.g) * con.mtrstoft,
                                  A2.faxil * 0.25f * con.mtrstoft,
                                  0,
                                  A1.the,
                                  0,
                                  A1.phi,
                                  0};
        vrnt[0] = -990.0f;
        for (int k = 1; k <= 12; ++k) vrnt[k] = closer_assymp(vrnt[k], target[k], r);
        vrnt[13] = key;
        link_send("VRNT", 48, vrnt, int(sizeof(vrnt)), 12);
    } else {
        moti[0] = A1.the;
        moti[1] = A1.psi;
        moti[2] = A1.phi;
        moti[3] = A2.fside;
        moti[4] = A2.fnrml;
        moti[5] = A2.faxil;
        moti[6] = key;
        link_send("MOTI", 0, moti, int(sizeof(moti)), 12);
    }
}

const float* motion_moti_record() { return moti; }
const float* motion_vrnt_record() { return vrnt; }
