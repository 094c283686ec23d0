// The battle-world loader: the order of the whole load, the mission file, the planet's textures,
// the camouflage of the ATAW skins, and the battle screen's entry hook.
#include "setup/init_mission.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "records/battle_records.h"
#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "gfx/gl_setup.h"
#include "gfx/texture_load.h"
#include "gfx/draw.h"
#include "gfx/texture_ids.h"
#include "platform/platform.h"
#include "render/land_textures.h"
#include "render/plot_frame.h"
#include "render/render_services.h"
#include "util/alert.h"
#include "records/catalogue.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/net_records.h"
#include "records/world_records.h"
#include "sound/sound_upkeep.h"
#include "util/data_file.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

namespace {

// The planet name of the world built last; the loader's own (the Quick Game screen keeps a string
// of the same name for its own purpose).
char pla_str[500];

// P N "\" N suffix, or P N ":terrain:" N suffix.
void planet_file(const char* name, const char* sub, const char* suffix, char* out) {
    C_plus_C(pla_path, name, out);
    app_C(out, sub);
    app_C(out, name);
    app_C(out, suffix);
}

bool file_exists(const char* path) {
    char native[500];
    return plat_resolve_path(path, native, sizeof native) != 0;
}

void per_battle_resets() {
    sta2.destruct_consider = 0;
    sta2.success = 0;
    sta2.alldone = 0;
    msc.init_time = 0;
    battle_clock_start();
    msc.wing_command = -1;
    msc.ataw_command = -1;
    msc.time_clo_warn = msc.time_shi_warn = msc.time_eng_warn = 0;
    msc.otto = 0;
    mnw.prd = mnw.prd * 0.25f;  // a new world starts on a short step, which the frame clock adapts again
    msc.vulc_playing = msc.flam_playing = msc.glas_playing = msc.lite_playing = 0;
    msc.vulc_endtime = msc.glas_endtime = msc.lite_endtime = 0;
    set.brief_up = 1;
    set.strat_up = 0;
    set.radhud_up = 0;
    set.lit_en = 0;
    set.inf_red = 0;
    set.rad_range = 2000;
    scn.windamNEXT = 0;
    scn.view_ataw = sta1.a;
    memset(wpn, 0, sizeof wpn);
    memset(hit, 0, sizeof hit);
    memset(net_kill_snd, 0, sizeof net_kill_snd);
}

// Objects of the mission's lines that stand on the terrain (height 0 or less).  The lines are read
// before the planet's elevation, so these are set on the new terrain once it is built.
char on_terrain[OBJ_MAX];

// The mission's object lines; returns the city type (0 none, 1, 2).  Lines outside the grid are
// skipped with a note in the log.
int read_object_lines(const char* path) {
    memset(on_terrain, 0, sizeof on_terrain);
    for (;;) {
        char word[40];
        wrdscan(word, 40, 0);
        if (strcmp(word, "-1") == 0) return 0;
        if (strcmp(word, "auto_gen_city") == 0) return 1;
        if (strcmp(word, "auto_gen_city_des") == 0) return 2;
        if (!word[0]) {
            // End of the file before the closing "-1": the scan check reports it.
            scancheck(path);
            return 0;
        }
        const float i = fltscan(path);
        const float j = fltscan(path);
        const float psi = fltscan(path);
        const float h = fltscan(path);
        rln(path);
        if (!inf[inf_use]) return 0;
        const bool finite = std::isfinite(i) && std::isfinite(j) && std::isfinite(psi) && std::isfinite(h);
        if (!finite || i < 0 || i > GRID_N - 1 || j < 0 || j > GRID_N - 1) {
            char line[700], shown[500];
            util_shown_line(path, shown, sizeof shown);
            snprintf(line, sizeof line, "Object line skipped (outside the grid): %s %g %g in %s", word, double(i),
                     double(j), shown);
            util_log_kind("object line outside the grid", line);
            continue;
        }
        const int n = obj_max_use;
        add_object(word, i, j, psi, h);
        if (obj_max_use > n) on_terrain[n] = char(h <= 0);
    }
}

// Sets the mission's terrain-standing objects on the terrain just built.
void ground_mission_objects() {
    for (int o = 0; o < obj_max_use; ++o)
        if (on_terrain[o]) obj_xyzpa[o][1] = find_local_y(-1, obj_xyzpa[o][0], obj_xyzpa[o][2], "object height");
}

// The planet's bitmaps whose names are known before the world is built, asked for ahead in the
// order the load reads them (the elevation, the sky and snow, the land textures with their mask
// sheets, the camouflage and the skins): workers read them while the terrain and the city are
// made.  Each read is taken only where it is asked for with the same id, filter and path.
const char* const land_suffix[7] = {"_watr", "_flat1", "_flat2", "_hill", "_cit1", "_cit2", "_cit3"};
// The painted skins, one for each human class, as textures TEX_SKIN_FIRST on.
const char* const skin_name[] = {
    "t_ataws:01-genesis", "t_ataws:02-atlantic", "t_ataws:03-agamemnon", "t_ataws:04-tornado",  "t_ataws:05-cyclone",
    "t_ataws:06-galaxy",  "t_ataws:07-olympic",  "t_ataws:08-huron",     "t_ataws:09-marathon", "t_ataws:10-titanic"};
QR_ROWS(skin_name, NUM_HUMAN_CLASSES);
static_assert(TEX_SKIN_FIRST + NUM_HUMAN_CLASSES <= TEX_ALIEN_SKIN, "the painted skins lie below the alien one");

void read_planet_ahead(const char* name) {
    if (world_textures_off || world_load_in_turn) return;
    char path[500];
    planet_file(name, "\\", "_elev", path);
    bmp_read_ahead(TEX_ELEVATION, BMP_FILTER_PLAIN, path, true);
    static const char* const sky[4] = {"_cumulus", "_cirrus", "_tree", "_snow"};
    static const int sky_id[4] = {TEX_CUMULUS, TEX_CIRRUS, TEX_TREES, TEX_SNOW};
    static const int sky_filter[4] = {BMP_FILTER_BRIGHTNESS_MIPMAPPED, BMP_FILTER_BRIGHTNESS_MIPMAPPED,
                                      BMP_FILTER_BRIGHTNESS_MIPMAPPED, BMP_FILTER_BRIGHTNESS};
    for (int k = 0; k < 4; ++k) {
        planet_file(name, "\\", sky[k], path);
        bmp_read_ahead(sky_id[k], sky_filter[k], path, true);
    }
    for (int t = 1; t < 7; ++t) {  // slot 0, the water, has no texture of its own
        char tex[500], sheet[500];
        planet_file(name, ":terrain:", land_suffix[t], tex);
        bmp_read_ahead(TEX_LAND + t, BMP_FILTER_MIPMAPPED, tex, true);
        const int base = BORDER_CELL + 14 * t;
        static const char* const sheets[4] = {"_C3", "_C2", "_C1", "_C4"};
        for (int g = 0; g < 4; ++g) {
            C_plus_C(tex, sheets[g], sheet);
            bmp_read_ahead(base + 4 * g, BMP_FILTER_BRIGHTNESS, sheet, false);
        }
    }
    planet_file(name, "\\", "_camo", path);
    bmp_read_ahead(TEX_CAMO, BMP_FILTER_PLAIN, path, true);
    for (int k = 0; k < NUM_HUMAN_CLASSES; ++k)
        bmp_read_ahead(TEX_SKIN_FIRST + k, BMP_FILTER_PLAIN, skin_name[k], false);
}

void load_terrain(const char* name, double scale) {
    char path[500];
    planet_file(name, "\\", "_elev", path);
    int dx = 0, dy = 0;
    world_texbmp(BMP_TO_TEXTURE, TEX_ELEVATION, BMP_FILTER_PLAIN, path, &dx, &dy);
    if (dx != GRID_N || dy != GRID_N) {
        util_alert(0, "Elevation bitmap wrong dimensions!", path, "", "", ALERT_FATAL);
        return;
    }
    world_terrain_from_rgb(scratch_array, scale);
    world_smooth_terrain();
}

void load_planet_textures(const char* name) {
    char path[500];
    int dx = 0, dy = 0;
    planet_file(name, "\\", "_cumulus", path);
    sta2.has_cumulus = char(world_texbmp(BMP_TO_TEXTURE, TEX_CUMULUS, BMP_FILTER_BRIGHTNESS_MIPMAPPED, path, &dx, &dy));
    planet_file(name, "\\", "_cirrus", path);
    sta2.has_cirrus = char(world_texbmp(BMP_TO_TEXTURE, TEX_CIRRUS, BMP_FILTER_BRIGHTNESS_MIPMAPPED, path, &dx, &dy));
    planet_file(name, "\\", "_tree", path);
    sta2.has_trees = char(world_texbmp(BMP_TO_TEXTURE, TEX_TREES, BMP_FILTER_BRIGHTNESS_MIPMAPPED, path, &dx, &dy));
    planet_file(name, "\\", "_snow", path);
    sta2.has_snow = char(world_texbmp(BMP_TO_TEXTURE, TEX_SNOW, BMP_FILTER_BRIGHTNESS, path, &dx, &dy));

    const char* const* suffix = land_suffix;
    static const int code[7] = {LU_WATER, LU_FLAT, LU_FLAT2, LU_HILL, LU_CITY, LU_BLOCK, LU_TOWER};
    for (int slot = 0; slot < 7; ++slot) {
        con.tex_of_use[code[slot]] = slot;
        con.tex_is_water[slot] = char(slot == 0);
        planet_file(name, ":terrain:", suffix[slot], con.tex_path[slot]);
        ram.vram[slot] = 0;
    }
    con.num_land_texes = 7;
    if (world_textures_off) {
        map_tex_normals();
        map_tex_classify();
    } else {
        prep_border_texes();
    }
}

// The camouflage factors as the bytes they were made from (each factor is a byte over 255), row
// by row, for painting the ten skins by table: a grey level times a factor, cut to a whole
// number, is the same for the same two bytes.  False (paint as world_camo_paint_skin does) when a
// factor is not such a quotient.
struct CamoBytes {
    unsigned char q[CAMO_H][CAMO_W][3];
};

bool camo_bytes(CamoBytes* out) {
    for (int i = 0; i < CAMO_W; ++i)
        for (int j = 0; j < CAMO_H; ++j)
            for (int c = 0; c < 3; ++c) {
                const float f = camo_paint[i][j][c];
                if (!(f >= 0 && f <= 1)) return false;
                const int q = int(f * 255 + 0.5f);
                if (q / 255.0f != f) return false;
                out->q[j][i][c] = (unsigned char)q;
            }
    return true;
}

// product[q][p]: grey level p times the factor q / 255, as world_camo_paint_skin works it out.
struct CamoProducts {
    unsigned char v[256][256];
    CamoProducts() {
        for (int q = 0; q < 256; ++q)
            for (int p = 0; p < 256; ++p) v[q][p] = (unsigned char)(int(p * (q / 255.0f)));
    }
};

void paint_skin_by_table(const CamoBytes& cb, unsigned char* rgb, int dx, int dy) {
    static const CamoProducts product;
    const int w = intmin2(dx, CAMO_W), h = intmin2(dy, CAMO_H);
    for (int j = 0; j < h; ++j) {
        unsigned char* p = rgb + size_t(j) * dx * 3;
        const unsigned char* q = cb.q[j][0];
        for (int i = 0; i < w; ++i, p += 3, q += 3) {
            if (p[0] != p[1] || p[1] != p[2]) continue;
            const unsigned char grey = p[0];
            p[0] = product.v[q[0]][grey], p[1] = product.v[q[1]][grey], p[2] = product.v[q[2]][grey];
        }
    }
}

// A skin that cannot be read is no fault of the planet: the stand-in of a missing bitmap is painted
// instead, and the player is told once in the run which file it was and why.
void skin_unreadable(const BmpFault& fault) {
    constexpr int TOLD_MAX = 16;
    static char told[TOLD_MAX][500];
    static int told_n = 0;
    for (int k = 0; k < told_n; ++k)
        if (strcmp(told[k], fault.path) == 0) return;
    if (told_n < TOLD_MAX) snprintf(told[told_n++], sizeof told[0], "%s", fault.path);
    const char* why = strcmp(fault.line[1], fault.path) == 0 ? "" : fault.line[1];
    util_alert(0, "An ATAW skin cannot be read, so a checkerboard stands in for it:", fault.path, fault.line[0], why,
               ALERT_NOTICE);
}

void camouflage(const char* name) {
    char path[500];
    int dx = 0, dy = 0;
    planet_file(name, "\\", "_camo", path);
    world_texbmp(BMP_TO_TEXTURE, TEX_CAMO, BMP_FILTER_PLAIN, path, &dx, &dy);
    world_camo_from_rgb(scratch_array, dx, dy);
    if (world_textures_off) return;  // the painted skins are textures only
    const char* const* skins = skin_name;
    static CamoBytes cb;
    const bool by_table = !world_load_in_turn && camo_bytes(&cb);
    // Each skin is read, painted and then made a texture, in one upload.
    for (int k = 0; k < NUM_HUMAN_CLASSES; ++k) {
        const int t = TEX_SKIN_FIRST + k;
        char skin[500];
        C_to_C(skins[k], skin);
        auto t0 = std::chrono::steady_clock::now();
        BmpFault fault;
        const int read = BMP_read_texels_or_stand_in(t, BMP_FILTER_PLAIN, skin, &dx, &dy, &fault);
        world_texture_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (by_table) paint_skin_by_table(cb, scratch_array, dx, dy);
        else world_camo_paint_skin(scratch_array, dx, dy);
        t0 = std::chrono::steady_clock::now();
        OGL_new_rgb_tex(skin, t, dx, dy, scratch_array);
        world_texture_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!read && fault.line[0][0]) skin_unreadable(fault);  // once the skin's texels are uploaded
    }
}

}  // namespace

int world_load_in_turn = 0;

void world_camo_from_rgb(const unsigned char* rgb, int dx, int dy) {
    // The pattern is laid twice side by side over 512 x 256 texels: only its first 256 x 256
    // texels fit, a larger bitmap is cut there.  A smaller one (the stand-in of a missing file
    // among them) is repeated until it covers the whole area, so no part of a skin is painted
    // with the previous planet's pattern.
    const int w = intmin2(dx, CAMO_W / 2), h = intmin2(dy, CAMO_H);
    if (w < 1 || h < 1) return;
    for (int j = 0; j < CAMO_H; ++j)
        for (int i = 0; i < CAMO_W; ++i) {
            const unsigned char* p = rgb + (size_t(j % h) * dx + size_t(i % w)) * 3;
            for (int c = 0; c < 3; ++c) camo_paint[i][j][c] = p[c] / 255.0f;
        }
}

void world_camo_paint_skin(unsigned char* rgb, int dx, int dy) {
    // Texels beyond the 512 x 256 painted area keep their colour.
    const int w = intmin2(dx, CAMO_W), h = intmin2(dy, CAMO_H);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            unsigned char* p = rgb + (size_t(j) * dx + i) * 3;
            if (p[0] != p[1] || p[1] != p[2]) continue;
            for (int c = 0; c < 3; ++c) p[c] = (unsigned char)(int(p[c] * camo_paint[i][j][c]));
        }
}

void get_sky_colors(char* path) {
    int dx = 0, dy = 0;
    world_texbmp(BMP_TO_CANVAS, 0, BMP_FILTER_PLAIN, path, &dx, &dy);
    world_sample_sky();
}

const char* world_built_planet() { return pla_str; }
void world_forget_planet() { pla_str[0] = 0; }

bool world_planet_name_ok(const char* name) {
    const size_t n = strnlen(name, sizeof sta1.pla_name);
    if (n == 0 || n >= sizeof sta1.pla_name || strstr(name, "..")) return false;
    for (size_t k = 0; k < n; ++k)
        if (name[k] == '/' || name[k] == '\\' || name[k] == ':') return false;
    char path[500];
    planet_file(name, "\\", ".MIS", path);
    return file_exists(path);
}

// What is wrong with a mission file that opens but does not read as one, and on which line; empty
// when it reads.  The checks follow the loader's own reading: the mark and the version, the title
// and the mission text, seven numbers, then object lines up to the closing line.
void world_mission_fault(const char* path, char* why, size_t n) {
    why[0] = 0;
    char native[500];
    if (!plat_resolve_path(path, native, sizeof native)) return;
    file_in in;
    in.open_text(native);
    if (in.checked().fault != TEXT_WITHIN) {
        text_fault_words(in.checked(), why, n);
        return;
    }
    if (!in) return;
    static const char* const field[7] = {"elevation scale", "atmosphere density", "wind x", "wind y", "wind z",
                                         "cloud height",    "thunderstorm chance"};
    // Winds beyond the speed of sound, clouds higher than the elevation scale allows and chances
    // of thousands of percent are no planet's; far beyond them the numbers overflow where the
    // battle turns them into positions and whole numbers.
    static const float field_limit[7] = {100000, 100, 500, 500, 500, 100000, 1000};
    std::string line;
    int number = 0;
    auto next = [&]() {
        if (!std::getline(in, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++number;
        return true;
    };
    auto first_word = [](const std::string& l) {
        std::istringstream w(l);
        std::string t;
        w >> t;
        return t;
    };
    if (!next() || (line.empty() || (line[0] != 'I' && line[0] != 'A'))) {
        snprintf(why, n, "Line 1: the file does not begin with the text mark I or A.");
        return;
    }
    if (!next()) {
        snprintf(why, n, "Line 2: the file ends before its version number.");
        return;
    }
    {
        std::istringstream v(line);
        int version = 0;
        if (!(v >> version)) {
            snprintf(why, n, "Line 2: \"%.40s\" is not a version number.", first_word(line).c_str());
            return;
        }
        if (version != 3) return;  // the reader's own wrong-version alert says it
    }
    for (int k = 0; k < 2; ++k)
        if (!next()) {
            snprintf(why, n, "Line %d: the file ends before the mission's %s.", number + 1, k ? "text" : "title");
            return;
        }
    for (int f = 0; f < 7; ++f) {
        if (!next()) {
            snprintf(why, n, "Line %d: the file ends before the %s.", number + 1, field[f]);
            return;
        }
        std::istringstream v(line);
        float x;
        if (!(v >> x)) {
            snprintf(why, n, "Line %d (%s): \"%.40s\" is not a number.", number, field[f], first_word(line).c_str());
            return;
        }
        // Heights of hundreds of kilometres leave no terrain to fight on and overflow the whole
        // numbers the city and its monorail are laid out in; an atmosphere thousands of times the
        // standard one makes the walkers' stabilisation diverge at once.
        if (!(std::fabs(x) <= field_limit[f])) {
            snprintf(why, n, "Line %d (%s): \"%.40s\" is beyond %.0f.", number, field[f], first_word(line).c_str(),
                     double(field_limit[f]));
            return;
        }
    }
    for (;;) {
        if (!next()) {
            snprintf(why, n, "Line %d: the object list ends without its closing line \"-1\".", number + 1);
            return;
        }
        const std::string word = first_word(line);
        if (word.empty()) continue;
        if (word == "-1" || word == "auto_gen_city" || word == "auto_gen_city_des") return;
        std::istringstream v(line);
        std::string skip;
        v >> skip;
        // The grid position is checked where the line is read (a line off the grid is skipped);
        // a heading of more than ten turns or a height beyond the elevation scale's limit is a
        // damaged file.
        static const char* const what[4] = {"i", "j", "heading", "height"};
        static const float limit[4] = {HUGE_VALF, HUGE_VALF, 3600, 100000};
        for (int k = 0; k < 4; ++k) {
            float x;
            if (!(v >> x)) {
                snprintf(why, n, "Line %d (object %.40s): four numbers (i, j, heading, height) are needed.", number,
                         word.c_str());
                return;
            }
            if (k >= 2 && !(std::fabs(x) <= limit[k])) {
                snprintf(why, n, "Line %d (object %.40s): the %s %g is beyond %.0f.", number, word.c_str(), what[k],
                         double(x), double(limit[k]));
                return;
            }
        }
    }
}

namespace {

// Whether a fatal alert was caught since the load began.
int caught_at_start = 0;
bool load_failed() { return util_fatal_caught().count > caught_at_start; }

// The whole load; 0 when it gave up.
int build_world() {
    world_texture_seconds = 0;
    per_battle_resets();

    // The name may come from the other machine: only a planet folder of this copy is loaded.
    if (!world_planet_name_ok(sta1.pla_name)) {
        char shown[160];
        snprintf(shown, sizeof shown, "%.*s", int(sizeof sta1.pla_name - 1), sta1.pla_name);
        util_alert(0, "I cannot load the planet named:", shown, "It is not a planet folder of this copy of the game.",
                   pla_str[0] ? "The battle stays on the planet loaded before." : "", ALERT_NOTICE);
        if (!pla_str[0]) return 0;
        C_to_C(pla_str, sta1.pla_name);
    }
    char name[150];
    memcpy(name, sta1.pla_name, sizeof name);
    name[sizeof name - 1] = 0;

    char path[500];
    planet_file(name, "\\", ".MIS", path);
    char why[300];
    world_mission_fault(path, why, sizeof why);
    if (why[0]) {
        util_alert(0, "Can't open mission file!", path, why, "", ALERT_FATAL);
        return 0;
    }

    planet_file(name, "\\", "_colors", path);
    get_sky_colors(path);
    if (load_failed()) return 0;

    planet_file(name, "\\", ".MIS", path);
    inf_use = 0;
    if (!inf_open(path, 0, 3, 1)) {
        util_alert(0, "Can't open mission file!", path, inf_refusal(), "", ALERT_FATAL);
        return 0;
    }
    rln(path);
    strscan(sta2.mis_string, 500);
    const float scale = fltscan(path);
    rln(path);
    sta2.density = fltscan(path);
    rln(path);
    sta2.wnd_xyz[0] = fltscan(path);
    rln(path);
    sta2.wnd_xyz[1] = fltscan(path);
    rln(path);
    sta2.wnd_xyz[2] = fltscan(path);
    rln(path);
    sta2.cloud_y = fltscan(path);
    rln(path);
    const float storm = fltscan(path);
    rln(path);
    // The weather of a network game is the planet's at that time of day, so that both machines
    // fight in one storm or none; against the computer it is drawn afresh for each battle.
    float weather = 0;
    if (network_game(sta2.game_type)) {
        world_rand_start(name, uint32_t(1 + sta1.time_of_day));
        weather = world_fltrand(0, 100);
    } else {
        weather = fltrand(0, 100);
    }
    sta2.tstorm = weather <= storm ? 1 : 0;
    if (load_failed()) {
        inf[inf_use].close();
        return 0;
    }

    if (strcmp(name, pla_str) != 0) {
        C_to_C(name, pla_str);
        world_rand_start(name);  // one planet, one world, on every machine
        read_planet_ahead(name);
        world_clear_objects();
        const int city = read_object_lines(path);
        util_log_counts();
        inf[inf_use].close();
        if (load_failed()) return 0;
        load_terrain(name, scale);
        if (load_failed()) return 0;
        ground_mission_objects();
        world_water_cleanup();
        char hill[500];
        planet_file(name, ":terrain:", "_hill.BMP", hill);
        world_hills(file_exists(hill));
        world_majority_filter();
        world_flat2_discs();
        if (city) {
            world_auto_city(city);
            world_monorails(city);
        }
        world_read_object_texts();
        load_planet_textures(name);
        camouflage(name);
        if (load_failed()) return 0;
        world_read_object_files();
        if (load_failed()) return 0;
        if (sta2.has_trees) world_forests();
        plot_objects_rebuild();  // a new world: its objects are laid out for drawing again
    } else {
        inf[inf_use].close();
    }
    world_place_sides();
    obj_index_build();  // the projectiles find the objects near them through this index
    return load_failed() ? 0 : 1;
}

}  // namespace

int load_mission() {
    // A damaged planet folder must not end the run: its fatal reports are caught (and logged), the
    // half-built world is forgotten, and the caller chooses what to show instead.
    util_catch_fatal(1);
    caught_at_start = util_fatal_caught().count;
    const int ok = build_world();
    bmp_read_ahead_end();
    const bool failed = !ok || load_failed();
    util_catch_fatal(0);
    if (failed) pla_str[0] = 0;
    return failed ? 0 : 1;
}

void start_mission() {
    load_mission();
    if (!mnw.paused) step_weapon_mount(MOUNT_RIGHT);  // the first mount that fires
    speakstring("All systems nominal.");
}
