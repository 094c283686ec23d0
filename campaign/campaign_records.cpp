/*
 * Reserves the campaign's global arrays, zeroed at program start, so an unfilled planet reads as
 * human-owned.
 */
#include "campaign/campaign_records.h"

ast_struct ast[2];
pla_struct pla[PLA_MAX];
float starxyz_gal[GAL_STARS][3];
