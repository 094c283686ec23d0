// The battle world: the terrain grid, the land use, the scenery object store with its geometry
// lists, the work grids of the automatic city and the camouflage factors.  All arrays are fixed
// and live for the whole run; defined once in world_records.cpp.
#pragma once

constexpr int GRID_N = 512;            // vertices along each side of the terrain grid
constexpr int GRID_LAST = GRID_N - 1;  // index of the last vertex along a side
constexpr float GRID_STEP = 50.0f;     // metres between vertices
constexpr int OBJ_MAX = 15000;         // scenery objects in one world
constexpr int OBJ_SECTIONS = 100;      // geometry sections per object
constexpr int GEO_MAX = 40000;         // entries per geometry list
constexpr int OBJTEX_MAX = 100;        // distinct object texture words per world
constexpr int OBJTEX_BASE = 350;       // texture id of object texture word 0

// The kinds of an object's geometry section (obj_sectype), as the object files write them.  A
// kind is also its count of corners: a point one, a line two, a strip one pair (top and bottom)
// for each of its sides.
constexpr int SECTION_POINT = 1;  // a light point
constexpr int SECTION_LINE = 2;
constexpr int SECTION_BOX = 4;    // a four-sided strip, flat-shaded
constexpr int SECTION_ROUND = 8;  // an eight-sided strip, smooth-shaded
inline bool is_strip_section(int kind) { return kind == SECTION_BOX || kind == SECTION_ROUND; }
inline bool section_kind_ok(int kind) {
    return kind == SECTION_POINT || kind == SECTION_LINE || is_strip_section(kind);
}

// land-use codes, one per vertex cell (landuse); each names one of the world's land textures
// (con.tex_of_use), and codes from LU_TEXTURE up name a texture id of their own
constexpr int LU_WATER2 = 14;  // counts as water where a border may be a land bridge
constexpr int LU_WATER = 15;
constexpr int LU_FLAT = 48;
constexpr int LU_FLAT2 = 68;
constexpr int LU_HILL = 49;
constexpr int LU_CITY = 65;
constexpr int LU_BLOCK = 66;
constexpr int LU_TOWER = 67;
constexpr int LU_TEXTURE = 97;

// terrain grid, indexed [i][j]: i east, j north; vertex (i, j) at x = 50 i, z = -50 j
extern float planexyz[GRID_N][GRID_N][3];
extern float planenrml[GRID_N][GRID_N][3];
extern float planest[GRID_N][GRID_N][4][2];
extern int landuse[GRID_N][GRID_N];

// scenery object store
extern int obj_max_use;
extern char obj_name[OBJ_MAX][40];
extern float obj_xyzpa[OBJ_MAX][5];  // x, y, z, heading (deg), hit points
extern float obj_dxyz[OBJ_MAX][6];   // xmin, xmax, ymin, ymax, zmin, zmax in the object's own axes
extern int obj_sections[OBJ_MAX];
extern int obj_sectype[OBJ_MAX][OBJ_SECTIONS];
extern int obj_geo_index[OBJ_MAX][OBJ_SECTIONS];
extern int obj_vis[OBJ_MAX];

// geometry lists, world coordinates
extern int point_max_use, line_max_use, strip_max_use;
extern float point_xyz_rgb[GEO_MAX][6];
extern float line__xyz_rgb[GEO_MAX][9];
extern float strip_xyz[GEO_MAX][8][6];
extern float strip_nrm_st[GEO_MAX][8][5];
extern int strip_tex[GEO_MAX][3];
extern int strip_TBL[GEO_MAX][3];

// object texture words loaded for this world: entry k is texture id 350 + k
extern char objtex_name[OBJTEX_MAX][40];
extern char objtex_numb[OBJTEX_MAX];
extern int objtex_count;

// work grids of the automatic city and the forests
extern char avail[GRID_N][GRID_N];
extern char city_here[GRID_N][GRID_N];
extern int mono_dir[GRID_N][GRID_N];
extern int mono_y[GRID_N][GRID_N];

// camouflage colour factor per class-texture texel (column, row)
constexpr int CAMO_W = 512;
constexpr int CAMO_H = 256;
extern float camo_paint[CAMO_W][CAMO_H][3];
