// State of the battle frame shared by its drawers: the cockpit display state (power-on, glitches,
// light amplification), the frame's HUD colours, view rectangle, lights and fog, and the steps of
// the frame that other drawing files provide.
#pragma once
#include "records/world_records.h"

// ---- cockpit display state (lives for the whole run) ------------------------------------------------
extern int hud_showing, rad_showing, cam_showing;
extern float lgt_enh_rat;                                 // light amplification 0..1
extern float ter_off_the, ter_off_psi, ter_off_phi;       // misalignment of the 3-D terrain radar, deg
extern float hud_x1_os, hud_y1_os, hud_x2_os, hud_y2_os;  // HUD edge offsets, logical px
extern float time_next_glitch[6];

// ---- this frame ---------------------------------------------------------------------------------------
extern int cam_view;  // the view looks through a hull camera
extern int hudcol, hudcol_dark, hudcol_flash1, hudcol_flash2;
extern float vew_x1, vew_y1, vew_dx, vew_dy;  // the 3-D view rectangle, logical units
extern float rgb_amb[4], rgb_dir[4];          // ambient and sun light of the frame
extern float flash_rgb;                       // weapon and lightning flash 0..1
extern float fog_ner, fog_far;                // fog start and end of the frame, m
// Radius of the sky's sheet this frame drew before its world (it writes the depth the world is
// tested against), 0 outside the frame's 3-D layers.
extern float plot_sky_sheet_radius;
// Test switch: the sky drawn first and whole, under the whole world, instead of only where it can
// show (behind the opaque world, or first on a night with stars, but for the rows the terrain
// surely covers); the picture is the same either way.
extern bool plot_sky_first;

// The 3-D transform of this frame's world (camera, projection, viewport in window pixels), for
// drawers that place 2-D marks on world points.
extern float plot_world_modelview[16], plot_world_projection[16];
extern int plot_world_viewport[4];
// World point to window pixels; false when it lies behind the eye.
bool plot_world_to_window(float x, float y, float z, float* px, float* py);
// Sets that transform again (viewport and both matrices, the model-view matrix current), for the
// passes that draw what the frame showed in flat colours of their own.
void plot_world_view_again();
// Called by plot_scn with -1 as the frame starts and then with the number of each layer as it is
// done: 0 sky and stars, 1 terrain, 2 scenery objects and landers, 3 clouds, 4 ATAWs, 5 snow and
// weapons, 6 the 3-D terrain radar, 7 the 2-D layers.  Unset in the game; the benchmarks time the
// layers with it.
extern void (*plot_scn_probe)(int layer);
// Level of detail (on in the game): what a player could not see is left out, such as scenery too
// small in the window to fill the pixels the test allows and radar boxes a few pixels across far
// off.  Off, everything is drawn in full (bench_battle_frame --full and the picture test compare
// the two).
extern bool plot_level_of_detail;

// ---- steps of the frame (also used by the tests) ----------------------------------------------------
// Hull-camera use of a class in a view type.
int plot_uses_hull_camera(int type, int view_type);
// Places the eye and the camera angles for con.view_type; sets cam_view.
void plot_camera();
// Decay of the glitch offsets (first half of the display step).
void plot_display_decay();
// Power-on, light amplification and glitches (second half of the display step).
void plot_display_update();
// The view rectangle of the view type.
void plot_view_rect(int view_type, float* x1, float* y1, float* dx, float* dy);
// Flash brightness of this frame from the flash times and the last strike.
float plot_flash_brightness();
// HUD colours, sky and water colours, lights and manual lighting (uses flash_rgb, cam_view).
void plot_frame_colours();
// Fog start and end for an atmosphere density.
void plot_fog_distances(float density, float* ner, float* far);

// ---- drawers of the frame ------------------------------------------------------------------------------
// after_opaque, when given, is called once the opaque scenery is drawn, before its blended parts
// (the lights and lit windows of the night) and the landers.
void plot_objects(float fog_start, float fog_end, void (*after_opaque)() = nullptr);
// Starts the frame's plan of the scenery (what plot_objects draws) on a helper thread, once the
// frame's view, cone and frustum are set; plot_objects takes it up, or plans anew should anything
// it was made from have changed by then.
void plot_objects_plan_ahead();
void plot_lander(int a);
// Lays the object geometry out again on the next frame (it is otherwise kept per world).
void plot_objects_rebuild();
void LAN_section(float x1, float z1, float s1, float t1, float r1, float x2, float z2, float s2, float t2, float r2,
                 int open);
void LAN_foil(float x, float z, float cr, float ct, float tcn, float dx, float dy, float dz, float s1, int capend);
void plot_clouds(float fog_end);
// The lattice window of the clouds for a step of 4 or 8 cells.
void plot_cloud_window(int step, int* i1, int* j1, int* i2, int* j2);
void terrain_grid_2d_3d(float (*xyz)[GRID_N][3], int i1, int j1, int i2, int j2, int iview, int jview, int dimensions,
                        float conedis, int do_borders);
// The ground the last 3-D terrain drawing surely covers round a point (x, z) of it: the squares of
// cells round its cell, ring by ring outward for as long as every cell of a ring that the clip
// volume holds was drawn.  For each square k (0: the point's own cell), reach[k] is how far the
// square reaches from the point every way (less a metre), low[k] and high[k] its lowest and highest
// ground.  Returns the number of squares, at most max.
int terrain_drawn_ground(float x, float z, int max, float* reach, float* low, float* high);
// Works out, ahead of terrain_grid_2d_3d with the same window, which cells it will draw (for
// terrain_drawn_ground); the drawing that follows takes them as they are.
void terrain_see(float (*xyz)[GRID_N][3], int i1, int j1, int i2, int j2, int dimensions, float conedis);
// Water texture coordinates of a ground point (drifting and turned with the wind).
void ret_water_st(float x, float z, float* st);
// Drawing state and colour of water or land (is_clear: the blended border overlays).
void ret_water_land_color_state(int is_water, int is_clear, int tex, int fog, int deR, int deW);
// The water animation's phase 0..1 and the drift of its texture (for the tests).
float terrain_water_phase();
void terrain_wave_offsets(float* dx, float* dz);
// Puts the water animation at a phase and drift (for frames drawn alike from a known start).
void terrain_set_water(float phase, float dx, float dz);
// Layers drawn by the machine and cockpit drawers.
void plot_terrain_radar();  // the 3-D terrain radar, views 0..7 with the HUD on
// Starts drawing the radar's grid and the objects' boxes into its picture on a helper thread, once
// the scenery is planned (plot_terrain_radar takes the picture up, or draws them anew should the
// view have changed by then); plot_terrain_radar_drop lets it go when the radar is not drawn.
void plot_terrain_radar_ahead();
void plot_terrain_radar_drop();
void plot_windscreen();   // windscreen marks, view 0
void plot_hud();          // the HUD, or the camera label with a hull camera
void plot_camera_feed();  // camera feed and static
void plot_reticle();      // reticle, mouse-joystick box and crosshair
void plot_text_panels();  // text panels
