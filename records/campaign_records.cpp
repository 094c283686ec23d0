/*
 * Gives the campaign's shared tables their storage, zero-filled at program start.
 */
#include "records/campaign_records.h"

ast_struct ast[NUM_SIDES];
pla_struct pla[PLA_MAX];
float starxyz_gal[GAL_STARS][3];
// Zero here reads as SIDE_HUMAN, not as no group.
int32_t trans_fleet_own[PLA_MAX];
int32_t trans_fleet_typ[PLA_MAX][PLA_FLEET_SLOTS];
int32_t trans_fleet_ran[PLA_MAX][PLA_FLEET_SLOTS];
int32_t trans_fleet_des[PLA_MAX][PLA_FLEET_SLOTS];
