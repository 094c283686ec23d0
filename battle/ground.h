// Terrain height under a ground point (ground.cpp).
#pragma once

// The ground's height at (x, z), interpolated over the triangle of the grid cell (a point off the
// grid takes the height at the nearest point of its edge).  w is the slot that asks (-1 none): the
// player's own, standing on a building's roof (msc.over_obs), is given the roof's height; label
// says what for.
float find_local_y(int w, float x, float z, const char* label);
