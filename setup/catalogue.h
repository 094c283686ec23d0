// the shared ATAW class and equipment catalogue (filled in by its owner).
#pragma once

// Terrain grid dimensions, indexed by the planet format mnw.planet (always 0).
inline constexpr int regn_imax[2] = {511, 511};
inline constexpr int regn_jmax[2] = {511, 511};
inline constexpr int file_imax[2] = {511, 511};
inline constexpr int file_jmax[2] = {511, 511};
inline constexpr int lat_secs[2] = {1, 1};
inline constexpr int lon_secs[2] = {1, 1};

extern float max_mass[16];  // allowed mass of each ATAW class, kg
