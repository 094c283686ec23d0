// libFuzzer target for the mission file: any bytes as the ".MIS" file of a planet folder whose
// other files (elevation, colours, camouflage, terrain textures) and the objects folder are those
// of a built planet, loaded as the battle screen loads a world (without textures).  A load that
// succeeds must leave the mission text, the weather numbers and every placed object in range; one
// that fails must say so in a report that names the file.
#include <cmath>
#include <dirent.h>
#include <string>

#include "fuzz_support.h"
#include "setup/init_mission.h"
#include "records/world_records.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "shell/qrt_main.h"
#include "util/game_strings.h"

namespace {

const char* const PLANET = "ter_c_harbour";
std::string mis_file;

void link_folder(const std::string& from, const std::string& to, const std::string& except) {
    DIR* d = opendir(from.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == ".." || n == except) continue;
        if (symlink((from + n).c_str(), (to + n).c_str()) != 0) abort();
    }
    closedir(d);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string res = fz::resources();
    if (res.empty()) {
        fprintf(stderr, "fuzz_mission: QUARRANT_FUZZ_RESOURCES must name the built \"Quarrant Resources\"\n");
        exit(2);
    }
    // A resources folder of our own: the planet folder's files linked from the built set, but its
    // mission file written from each input.
    const std::string top = fz::scratch() + "Quarrant Resources/";
    const std::string planet = top + "planets/" + PLANET + "/";
    fz::make_dirs(planet);
    link_folder(res + "planets/" + PLANET + "/", planet, std::string(PLANET) + ".MIS");
    if (symlink((res + "bitmaps").c_str(), (top + "bitmaps").c_str()) != 0) abort();
    // The scenery objects are the object reader's fuzz target; here each is a one-point stand-in,
    // so that a city of ten thousand blocks and pylons (the city planets' own mission files)
    // costs what any other input does instead of reading the real files ten thousand times.
    fz::make_dirs(top + "objects/");
    if (DIR* d = opendir((res + "objects").c_str())) {
        const uint8_t point[] = "1\n0.5 0.5 0.5 0 1 0\n";
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') fz::write_file(top + "objects/" + e->d_name, point, sizeof point - 1);
        closedir(d);
    }
    mis_file = planet + PLANET + ".MIS";

    MACIBM_set_constants();
    C_to_C(fz::scratch().c_str(), app_path);
    C_plus_C(app_path, "Quarrant Resources:bitmaps:", bmp_path);
    C_plus_C(app_path, "Quarrant Resources:planets:", pla_path);
    for (int d = 0; d <= 360; ++d) {
        lookup_sin[d] = sinf(d * 3.14159265f / 180);
        lookup_cos[d] = cosf(d * 3.14159265f / 180);
    }
    world_textures_off = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fz::reset_alerts();
    fz::write_file(mis_file, data, size);
    for (int a = 0; a < ATAW_SLOTS; ++a) ata2[a].type = a < 2 || a == 10 ? CLASS_ATLANTIC : NO_CLASS;
    sta2.drop_dis = 2500;
    sta2.density = 1;
    mnw.prd = 0.05f;
    world_forget_planet();  // every input is a new world
    C_to_C(PLANET, sta1.pla_name);

    if (!load_mission()) {
        const util_caught_alert& c = util_fatal_caught();
        fz::expect(c.count > 0, "a world refused without a report");
        bool named = false;
        for (const auto& l : c.line) named = named || strstr(l, "Quarrant Resources") != nullptr;
        fz::expect(named, "the report of a refused world names no file");
        return 0;
    }
    fz::expect(util_fatal_caught().count == 0, "a world accepted after a fatal report");
    fz::expect(fz::terminated(sta2.mis_string, sizeof sta2.mis_string), "mission text");
    for (float v : {sta2.density, sta2.wnd_xyz[0], sta2.wnd_xyz[1], sta2.wnd_xyz[2], sta2.cloud_y})
        fz::expect(std::isfinite(v), "weather numbers");
    fz::expect(sta2.tstorm == 0 || sta2.tstorm == 1, "thunderstorm");
    fz::expect(obj_max_use >= 0 && obj_max_use <= OBJ_MAX, "object count");
    for (int o = 0; o < obj_max_use; ++o) {
        fz::expect(fz::terminated(obj_name[o], sizeof obj_name[o]), "object name");
        for (int c = 0; c < 5; ++c) fz::expect(std::isfinite(obj_xyzpa[o][c]), "object place");
        fz::expect(obj_xyzpa[o][0] >= -1 && obj_xyzpa[o][0] <= GRID_STEP * (GRID_N - 1) + 1 && obj_xyzpa[o][2] <= 1 &&
                       obj_xyzpa[o][2] >= -GRID_STEP * (GRID_N - 1) - 1,
                   "object off the grid");
    }
    return 0;
}
