// The fixed texture ids: every picture the game loads is bound under an id of its own, kept for
// the whole run (a new planet loads its pictures under the same ids again).  The loader treats
// some of them apart: how far the texture level reduces them, which ones repeat.
#pragma once
#include "records/shell_records.h"
#include "records/world_records.h"

// The land: the texture of land slot t (t < LAND_TEX_SLOTS) is TEX_LAND + t (slot 0, the water,
// has none: the sea's pictures below stand in for it).
constexpr int TEX_LAND = 0;
constexpr int TEX_ELEVATION = 50;  // the elevation bitmap: its texels make the grid, the overview map draws it
static_assert(TEX_LAND + LAND_TEX_SLOTS <= TEX_ELEVATION, "the land's textures lie below the elevation's");
constexpr int TEX_CAMO = 51;  // the camouflage pattern the skins are painted with
constexpr int TEX_CIRRUS = 133;
constexpr int TEX_CUMULUS = 134;
constexpr int TEX_SNOW = 140;
constexpr int TEX_SEA_FIRST = 170;  // the sixteen pictures of the sea's swell, in their order
constexpr int TEX_SEA_COUNT = 16;
constexpr int TEX_SEA_LAST = TEX_SEA_FIRST + TEX_SEA_COUNT - 1;
constexpr int TEX_TREES = 197;
// The painted skins, one for each picture of a human class (setup/init_mission.cpp's skin_name),
// from TEX_SKIN_FIRST on; the alien classes share one.
constexpr int TEX_SKIN_FIRST = 205;
constexpr int TEX_ALIEN_SKIN = 215;
constexpr int TEX_RANK = 216;  // the rank badges, laid over a skin
constexpr int TEX_GALAXY_BACKDROP = 221;
constexpr int TEX_GALAXY_PLANETS = 222;
constexpr int TEX_GALAXY_MARKERS = 223;
constexpr int TEX_LANDER = 224;
constexpr int TEX_JET_FLAME = 225;
constexpr int TEX_STATIC = 226;         // the cockpit's static
constexpr int TEX_WINDOW_DAMAGE = 227;  // the cracks of a hit cockpit window
constexpr int TEX_WEAPON_ALPHA = 228;   // the sprites drawn as light
constexpr int TEX_WEAPON_CASES = 229;   // the weapon mounts' cases
constexpr int TEX_WEAPON_HITS = 230;    // the sprites of hits
constexpr int TEX_WEAPON_SOLID = 231;   // the missiles' bodies
// The interface's sheets, TEX_INTERFACE_ATLAS to TEX_INTERFACE_LAST, are never reduced.
constexpr int TEX_INTERFACE_ATLAS = 300;   // "general_interface": widgets, the interface's fonts
constexpr int TEX_DOUBLE_BYTE_FONT = 301;  // the double-byte font sheet of a language that needs one
constexpr int TEX_HUD_FONT = 302;          // the font sheet of charsets 106 to 115
constexpr int TEX_HUD_NUMERIC_FONT = 304;  // the numerals of charsets 116 and 117
constexpr int TEX_INTERFACE_LAST = 308;
// The window's background, 4 x 3 tiles of 256 x 256: tile (column i, row j) is
// TEX_BACKGROUND_FIRST + TEX_BACKGROUND_COLUMNS * j + i.
constexpr int TEX_BACKGROUND_FIRST = 311;
constexpr int TEX_BACKGROUND_COLUMNS = 4;
constexpr int TEX_BACKGROUND_ROWS = 3;
constexpr int TEX_BACKGROUND_TILES = TEX_BACKGROUND_COLUMNS * TEX_BACKGROUND_ROWS;
// The object textures, word k under OBJTEX_BASE + k (records/world_records.h): ids up to
// TEX_OBJECT_LAST repeat over an object's faces.
constexpr int TEX_OBJECT_LAST = 999;
static_assert(TEX_BACKGROUND_FIRST + TEX_BACKGROUND_TILES <= OBJTEX_BASE, "the tiles lie below the objects");
static_assert(OBJTEX_BASE + OBJTEX_MAX - 1 <= TEX_OBJECT_LAST, "every object texture repeats");
// From TEX_LAND_HIGH on, ids are reduced as the land's are: the border masks lie there, from
// TEX_MASK_FIRST on (render's BORDER_CELL).  The last id is VRAM_IDS - 1.
constexpr int TEX_LAND_HIGH = 1000;
constexpr int TEX_MASK_FIRST = 4000;
