/*
 * Gives the battle world's grids, object store and geometry lists static storage, so they start
 * zeroed and need no allocation. Indexing is unchecked: writers must stay below GRID_N, OBJ_MAX,
 * GEO_MAX and the like.
 */
#include "records/world_records.h"

float planexyz[GRID_N][GRID_N][3];
float planenrml[GRID_N][GRID_N][3];
float planest[GRID_N][GRID_N][4][2];
int landuse[GRID_N][GRID_N];

int obj_max_use;
char obj_name[OBJ_MAX][40];
float obj_xyzpa[OBJ_MAX][5];
float obj_dxyz[OBJ_MAX][6];
int obj_sections[OBJ_MAX];
// Every object reserves all 100 section entries, used or not: 1.5 million ints.
int obj_sectype[OBJ_MAX][OBJ_SECTIONS];
int obj_geo_index[OBJ_MAX][OBJ_SECTIONS];
int obj_vis[OBJ_MAX];

int point_max_use, line_max_use, strip_max_use;
float point_xyz_rgb[GEO_MAX][6];
float line__xyz_rgb[GEO_MAX][9];
float strip_xyz[GEO_MAX][8][6];
float strip_nrm_st[GEO_MAX][8][5];
int strip_tex[GEO_MAX][3];
int strip_TBL[GEO_MAX][3];

char objtex_name[OBJTEX_MAX][40];
char objtex_numb[OBJTEX_MAX];
int objtex_count;

char avail[GRID_N][GRID_N];
char city_here[GRID_N][GRID_N];
int mono_dir[GRID_N][GRID_N];
int mono_y[GRID_N][GRID_N];

float camo_paint[CAMO_W][CAMO_H][3];
