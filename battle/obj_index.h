// The spatial index of the scenery objects (obj_index.cpp).
#pragma once

// A uniform grid over the objects' x and z, built from obj_xyzpa and obj_max_use.  The battle-world
// loader builds it; weapon_update rebuilds it whenever the object count or positions changed
// (checked cheaply through the count and a generation number).
void obj_index_build();
void obj_index_invalidate();
// Writes to out, in increasing o, every object o < obj_max_use with x1 <= x <= x2 and
// z1 <= z <= z2 (bounds inclusive: the objects obj_in_range accepts for that rectangle) and
// returns their count.  out must hold OBJ_MAX entries.
int obj_index_collect(float x1, float x2, float z1, float z2, int* out);
// The same objects in no particular order (cheaper, for callers that sort what they keep).
int obj_index_gather(float x1, float x2, float z1, float z2, int* out);
// The farthest any indexed object's box, turned to any heading, reaches from its position over the
// ground (x and z together), m; the boxes are fixed when the world loads.  A box that overlaps an
// object's box lies within this of its position, along x, along z and in the ground plane.
float obj_index_reach();
