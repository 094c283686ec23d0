// Small slot predicates of the battle: sides, selectable mounts and rank steps.
#include "battle/slot_rules.h"

#include <cstring>

#include "battle/battle_services.h"
#include "records/ataw_records.h"
#include "records/game_records.h"
#include "records/catalogue.h"
#include "util/numeric.h"

// The player's own slot counts too while occupied; both indices are checked before ata2 is read.
int is_our_team(int a) {
    if (!is_slot(a) || !is_slot(sta1.a)) return 0;
    return (slot_occupied(a) && ata2[a].team == ata2[sta1.a].team) ? 1 : 0;
}

// Judges mounts of the player's machine only. The range test must precede the array reads, since
// step_weapon_mount passes candidates that may be negative or past the last mount.
int valid_slot(int w) {
    if (!is_slot(sta1.a)) return 0;
    const ata2_struct& s = ata2[sta1.a];
    if (w < 0 || w >= s.wpnDIM || w >= ATAW_MOUNTS) return 0;
    const int t = s.wpn_opt[w];
    if (!mount_fires(t)) return 0;
    return (s.wpn_ammo[w] > 0 && s.integrity_wpn[w] > 0) ? 1 : 0;
}

// Lists candidates nearest first and takes the first that valid_slot accepts; if none is, the
// selection stays.
void step_weapon_mount(int dir) {
    if (!is_slot(sta1.a)) return;
    ata2_struct& A = ata2[sta1.a];
    int w = A.wpn_sel;
    int cand[6];
    int n = 0;
    bool odd = (w % 2) != 0;
    if (dir == MOUNT_LEFT && odd) {
        // Even mounts form the left column, odd the right: from 3 the tries are 2, 4, 0, 6, -2, 8.
        int c[6] = {w - 1, w + 1, w - 3, w + 3, w - 5, w + 5};
        memcpy(cand, c, sizeof(c));
        n = 6;
    } else if (dir == MOUNT_RIGHT && !odd) {
        int c[6] = {w + 1, w - 1, w + 3, w - 3, w + 5, w - 5};
        memcpy(cand, c, sizeof(c));
        n = 6;
    } else if (dir == MOUNT_UP && w >= 2) {
        // Same column first, then the other: from 5 the tries are 3, 1, 2, 0.
        int c[4] = {w - 2, w - 4, odd ? w - 3 : w - 1, odd ? w - 5 : w - 3};
        memcpy(cand, c, sizeof(c));
        n = 4;
    } else if (dir == MOUNT_DOWN && w < A.wpnDIM - 2) {
        int c[4] = {w + 2, w + 4, odd ? w + 1 : w + 3, odd ? w + 3 : w + 5};
        memcpy(cand, c, sizeof(c));
        n = 4;
    }
    for (int k = 0; k < n; ++k)
        if (valid_slot(cand[k])) {
            A.wpn_sel = cand[k];
            return;
        }
}

void set_rank(int* rank, int type) {
    const int g = sta2.game_type;
    if (type != 1 && type != -1) return;
    if (game_against_computer(g)) {
        // A strategic step down drops straight to 5, so 9 becomes 5, not 8.
        if (type == -1 && g == GAME_STRATEGIC) *rank = 5;
        else *rank = intlim(*rank + type, 5, 15);
    } else if (network_game(g)) {
        *rank = intlim(*rank + type, 0, 15);
    }
}
