// The periodic sender of the locally driven ATAWs and the keep-alive of the link (the compact
// ATAW record's packing is records/ataw_codec.cpp).
#include <cmath>
#include <cstdint>

#include "net/net_services.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "util/numeric.h"

void send_flit(int a) {
    if (!mnw.puff10 || !slot_occupied(a) || mnw.win_mode != SCR_BATTLE) return;
    const bool ours = network_game(sta2.game_type) && drives_slot(sta2.game_type, a);
    if (!ours) return;
    ata1_struct& r = ata1[a];
    const ata2_struct& s = ata2[a];
    const float x = r.x, y = r.y, z = r.z, cycle = r.cycle;
    r.x += net.lag * s.vx_wrl_ave;
    r.y += net.lag * s.vy_wrl_ave;
    r.z += net.lag * s.vz_wrl_ave;
    r.cycle = fltwrap(r.cycle + net.lag * s.omega, 0, 2 * con.pi);
    ata1_ata2(&ata1[a], &ata2[a], 1);
    net_send("ATA1", a, &ata1[a], int(sizeof(ata1_struct)), 1);
    r.x = x;
    r.y = y;
    r.z = z;
    r.cycle = cycle;
}

// While an alert, the save prompt or a file browser is up, the screens are not drawn and neither
// the battle's records nor the set-up screens' keep-alive go out: the server would give this
// player's place away, and the other machine would hear nothing. Once a second the link is told
// that this machine is still here, without changing anything of the game: the own record as it
// stands to the server (still at 0, 0, 0 before the battle's placement, so the server takes it
// for a player on the set-up screens), a heartbeat to the other machine.
void net_keep_alive() {
    if (!mnw.puff1) return;
    if (sta2.game_type == GAME_TWO_MACHINE) {
        net_send("HVLX", 0, net.con_result > 0 ? "I am receiving!" : "No response!   ", 15, 1);
    } else if (sta2.game_type == GAME_ONLINE) {
        if (mnw.win_mode != SCR_BATTLE) {
            net_re_init_IPs();
            return;
        }
        ata1_ata2(&ata1[0], &ata2[0], 1);
        net_send("ATA1", 0, &ata1[0], int(sizeof(ata1_struct)), 1);
    }
}
