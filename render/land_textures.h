// Land-use texturing: the texture slot of each cell, border cells with their overlay textures and
// alpha masks, the terrain normals, and the land textures with the masks cut from four sheets.
#pragma once
#include "gfx/texture_ids.h"
#include "records/world_records.h"

constexpr int BORDER_CELL = TEX_MASK_FIRST;  // PLOT_planetex of a border cell; also the first mask id
constexpr int NO_TEX = 9999;

extern int PLOT_planetex[GRID_N][GRID_N];
extern int BORD_planetex[GRID_N][GRID_N][4];
extern int BORD_alphatex[GRID_N][GRID_N][4];
extern int land_tex_dx, land_tex_dy;
extern int alph_tex_semi_dx, alph_tex_semi_dy;

int landuse_to_tex(int poly_landuse);
void get_tex_paths(int t, char* tex_path, char* border_path_1, char* border_path_2, char* border_path_3,
                   char* border_path_4, float lat, float lon);
int which_border_index(int t0, int t1, int t2, int t3, int t);
bool is_land_bridge(int i, int j, int which_border);
void make_border_texture(int tex, int i_os, int j_os);
// The normals and the cell classification without any texture work (prep_border_texes runs these
// after loading what it must).
void map_tex_normals();
void map_tex_classify();
// The battle terrain keeps its geometry from frame to frame; after the grid, its normals or its
// cells' textures change it must be told (the two above do so themselves).
void terrain_forget();

// ---- the world's texture loader ----
// Every bitmap the loader reads goes through here; the time spent (reading and uploading) is
// summed in world_texture_seconds, which load_mission resets (the load benchmark reads it).
// While set, the loader builds the world's data without any texture: bitmaps whose texels the world
// is built from are read without OpenGL, the others only looked for.  For a harness without a window.
extern int world_textures_off;
int world_texbmp(int type, int index, int filter_type, const char* path, int* dx, int* dy);
extern double world_texture_seconds;
