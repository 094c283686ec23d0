// The walker dynamics step of one ATAW slot, and its closing stage.
#include "battle/update_ataw.h"

#include <cmath>

#include "battle/battle_services.h"
#include "battle/walker.h"
#include "records/ataw_records.h"
#include "records/shell_records.h"

// Advances one slot by a step. A gait_drive starts at zero, the power stage fills it, leg_gait
// poses the legs and the contact stage moves the machine. The closing stage comes last in both
// modes because it clears the force sums that the contact stage reads.
void update_ataw(int a, int fullmotion) {
    if (!is_slot(a)) return;
    gait_drive g{};
    if (fullmotion) {
        walker_power_stage(a, g);
    } else {
        // pose only: the legs stand still in their rest phase
        ata2[a].omega = 0;
        ata1[a].cycle = WALK_PI / 2;
    }
    leg_gait(a, g);
    if (fullmotion) walker_contact_stage(a, g);
    walker_final_stage(a);
}

void walker_final_stage(int a) {
    ata2_struct& s = ata2[a];
    // With a step of 0.05 s each correction keeps 95 percent, so it dies away over a few seconds.
    const float keep = 1 - mnw.prd;
    s.vx_netcor *= keep;
    s.vy_netcor *= keep;
    s.vz_netcor *= keep;
    s.Prad_netcor *= keep;
    s.Qrad_netcor *= keep;
    s.Rrad_netcor *= keep;
    s.omega_netcor *= keep;

    cache_attitude(a);

    // Cleared after use; left standing, this step's forces would be applied again in the next.
    s.faxil = s.fside = s.fnrml = 0;
    s.L = s.M = s.N = 0;
}

void cache_attitude(int a) {
    ata2_struct& s = ata2[a];
    const float d = con.degtorad;
    s.sinthe = std::sin(ata1[a].the * d);
    s.costhe = std::cos(ata1[a].the * d);
    s.sinpsi = std::sin(ata1[a].psi * d);
    s.cospsi = std::cos(ata1[a].psi * d);
    s.sinphi = std::sin(ata1[a].phi * d);
    s.cosphi = std::cos(ata1[a].phi * d);
    s.sin_psi_tur = std::sin(s.psi_tur * d);
    s.cos_psi_tur = std::cos(s.psi_tur * d);
}
