// The cockpit display: the HUD (target brackets, weapon list, tapes, status bars and texts,
// warnings, failure flags, coolant purge), the radar displays (tactical radar, overview map,
// 3-D terrain radar) and the 2-D overlays (windscreen cracks, title camera feed, static, reticle,
// text panels).  The layers themselves are declared with the frame (render/plot_frame.h); the
// pieces here are their parts, exposed for the tests.
#pragma once
#include <cstddef>

// ---- HUD --------------------------------------------------------------------------------------------
// World point to HUD pixels and the distance from the eye.  The focal length is the one of the
// frame's projection, whatever the side margins; a point behind the eye goes to the side edge.
void ret_xyHUD(float x, float y, float z, float* px, float* py, float* dis);
// Horizontal tape centred at x = yctr, ticks on y = x2, numbers on y = x1.
void plot_glass_tape(int color, float x1, float x2, float yctr, float dely, float input, float modline, float modnum,
                     float pixrat);
// A vertical status bar at (x, y) in colour col, 100 px high for rat 1 (not limited), 4 wide, in a
// frame 7 x 103 from (x - 2, y - 2), with its name at (x - 15, y - 10).  It goes into the batch of
// the HUD's status bars, drawn together once the HUD has put them all in (name must last till then).
void plot_statbar(float x, float y, int col, const char* name, float rat);
// Colour of weapon slot w of slot a in the weapon list.
int hud_weapon_colour(int a, int w);
// The coolant purge: schedules and sounds it (once per purge); the result holds PURGE_SHOWN while
// "COOLANT PURGE" shows and PURGE_SOUNDED on the frame its sound starts.
constexpr int PURGE_SHOWN = 1, PURGE_SOUNDED = 2;
int hud_purge_step();
// Start of the next purge (for the tests).
extern float purge_time_start;

// ---- radar displays ---------------------------------------------------------------------------------
void plot_ATAW_radar(int a, int a_is_our_team, float px, float py, int col);
// Position of slot a on the tactical radar, relative to its centre, in pixels.
void radar_blip(int a, float* px, float* py);
// Position of slot a (or a world point) on the overview map.
void map_blip(float x, float z, float* px, float* py);
void plot_tactical_radar();
// The range under the tactical radar as it reads: "500m" below a kilometre, "2.0km" below ten,
// "20km" from ten on.
void radar_range_label(float range, char* out, size_t cap);
void plot_overview_map();
// The twelve edges of a hit box placed in the world (hit_box_corners' arguments) as one line list,
// in the caller's colour and render state.
void plot_hit_box(int targ_type, int ao, int b);

// ---- overlays ---------------------------------------------------------------------------------------
void plot_static(float stat_x1, float stat_y1, float stat_dx, float stat_dy, float rgb_base);
// "Left 12 degrees, 340 meters." and the like, from the player's ATAW to (des_x, des_z).
void ret_vect_str(float des_x, float des_z, char* vec_str);
// The corners of scenery object o's box as the 3-D terrain radar draws it, in hit_box_corners'
// order; kept between frames and worked out again once the object's box has changed.
const float (*terrain_radar_object_box(int o))[3];
// The boxes the 3-D terrain radar drew in the frame just drawn, each whole (the edges it shares
// with others too) in the colour of its owner (scenery object o as o + 1, machine a as
// OBJ_MAX + a + 1, in red, green and blue bytes, lowest first), in the frame's world view, over
// what the window holds.
void plot_terrain_radar_draw_ids();
// The box lines of the 3-D terrain radar of the frame just drawn as the frame draws them (with the
// level of detail on, fewer), in white, in the frame's world view, over what the window holds.
void plot_terrain_radar_draw_lines();
