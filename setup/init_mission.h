// The battle-world loader: mission file, terrain, land use, sky colours, the automatic city and its
// monorail, scenery objects, forests, camouflage, and the placement of both sides.
#pragma once
#include "render/land_textures.h"  // the world's texture loader
#include <cstddef>

// Builds the world of the planet named in sta1.pla_name (rebuilt only when it differs from the
// planet built last) and places both sides, the landers and the camera.  Returns 1 when the world
// is built; 0 when the planet folder is damaged: the fatal reports of the load are then caught
// (logged in "Error.out", the first one kept in util_fatal_caught) and the half-built world is
// forgotten, so the caller loads another planet.
int load_mission();
// What is wrong with a mission file that opens but does not read as one, with the line; empty
// when it reads (or is not there).
void world_mission_fault(const char* path, char* why, size_t n);
// Entry hook of the battle screen: load_mission, then ready the weapon selection and speak.
void start_mission();

// The planet of the world built last (empty before the first build); forgetting it makes the
// next load rebuild.
const char* world_built_planet();
void world_forget_planet();

void get_sky_colors(char* path);
void get_color_sample(float* rgb, int x, int y);
void add_object(const char* name, float i, float j, float psi, float h);

// Whether `name` may be loaded as a planet: a plain folder name (no separators, no "..", not
// empty, shorter than the record field) that exists under the planets folder.
bool world_planet_name_ok(const char* name);

// ---- the loader's steps, each on the shared world arrays (also used by the tests) ----------------
// Elevation: rgb holds 512 x 512 packed texels (3 bytes, bottom row first).
void world_terrain_from_rgb(const unsigned char* rgb, double scale);
void world_smooth_terrain();
void world_water_cleanup();
void world_hills(bool has_hill_texture);
void world_majority_filter();
void world_flat2_discs();
// Sky colours from the canvas (scratch_array in canvas mode).
void world_sample_sky();
// Object store
void world_clear_objects();
// Automatic city: type 1 towers and blocks, type 2 ruins.  Clears the work grids first.
void world_auto_city(int city_type);
void world_monorails(int city_type);
// Reads every object file of the store (boxes, hit points, geometry, texture words).
void world_read_object_files();
// Reads the texts of the store's object files before world_read_object_files places them, and
// asks for their textures ahead (bmp_read_ahead) in the order the placements will load them.
// The store's names must stay as they are until then.
void world_read_object_texts();
// Parses one object file's text into object o.  Returns 0 after a fatal report.
int world_parse_object(int o, const char* text, const char* path);
// 1: world_read_object_files reads the text of each placement anew (the reference the tests
// compare with); 0, the default: each file is read once and its values placed again and again.
extern int world_objects_read_each;
void world_forests();
// Camouflage: fills camo_paint from a dx x dy RGB canvas (3 bytes, rows of dx texels).
void world_camo_from_rgb(const unsigned char* rgb, int dx, int dy);
// Multiplies the grey texels of a dx x dy RGB skin by camo_paint.
void world_camo_paint_skin(unsigned char* rgb, int dx, int dy);
// 1: the load reads every bitmap in its turn on the calling thread and paints the skins through
// world_camo_paint_skin (the reference the tests compare with); 0, the default: the planet's
// bitmaps are read ahead on worker threads while the terrain is built, and the skins painted
// from a table of products.
extern int world_load_in_turn;
// Placement of both sides, the landers and the camera (last step of every load).
void world_place_sides();
// The human slots past the player's fleet (FLEET_USED..SIDE_SLOTS - 1), which no game type but the
// online world fields (and there the other players' records set them down): set down after the
// placement in the fleet's line abreast, clear of buildings and of the machines standing, so that
// a benchmark or a test battle of twenty fields every machine it names.
void world_place_past_fleet();
// The address checksum that decides the halves of a two-machine game.
int world_address_checksum(const char* text);
