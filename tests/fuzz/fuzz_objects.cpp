// libFuzzer target for the scenery object files: any bytes as the text of an object file, parsed
// the way the world loader parses the file of each placed object (here twice, as two objects of
// one world, so the shared geometry lists fill up).  An object that is accepted must leave the
// store within its lists: section kinds, list indices, texture ids and boxes.  A refusal must
// come with its fatal report.
#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "setup/init_mission.h"
#include "records/world_records.h"
#include "util/game_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fz::reset_alerts();
    world_textures_off = 1;  // texture words are only looked for
    // The parser fills the lists from their counts; clearing the whole store (megabytes) for
    // every input would only slow the run.
    point_max_use = line_max_use = strip_max_use = 0;
    objtex_count = 0;
    memset(objtex_name, 0, sizeof objtex_name);
    obj_max_use = 2;
    for (int o = 0; o < 2; ++o) {
        C_to_C(o ? "block1" : "fuzz", obj_name[o]);
        obj_xyzpa[o][0] = 5000.0f + 100 * o;
        obj_xyzpa[o][1] = 20;
        obj_xyzpa[o][2] = -7000;
        obj_xyzpa[o][3] = 30.0f * o;
    }
    // The loader hands the parser the file's text as one terminated string.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int o = 0; o < 2; ++o) {
        const int before = fz::alerts().fatal;
        const int ok = world_parse_object(o, text.c_str(), "objects:fuzz");
        if (!ok) {
            fz::expect(fz::alerts().fatal > before, "an object refused without a report");
            return 0;
        }
        fz::expect(fz::alerts().fatal == before, "an object accepted after a fatal report");
        fz::expect(obj_sections[o] >= 0 && obj_sections[o] <= OBJ_SECTIONS, "section count");
        for (int s = 0; s < obj_sections[o]; ++s) {
            const int kind = obj_sectype[o][s], g = obj_geo_index[o][s];
            fz::expect(section_kind_ok(kind), "section kind");
            const int used = kind == SECTION_POINT  ? point_max_use
                             : kind == SECTION_LINE ? line_max_use
                                                    : strip_max_use;
            fz::expect(g >= 0 && g < used, "geometry index");
            if (is_strip_section(kind))
                for (int k = 0; k < 3; ++k) {
                    const int id = strip_tex[g][k];
                    fz::expect(id == 0 || (id >= OBJTEX_BASE && id < OBJTEX_BASE + objtex_count), "texture id");
                }
        }
        fz::expect(!(obj_xyzpa[o][4] < 0) && !std::isnan(obj_xyzpa[o][4]), "hit points");
    }
    fz::expect(point_max_use <= GEO_MAX && line_max_use <= GEO_MAX && strip_max_use <= GEO_MAX, "list sizes");
    fz::expect(objtex_count >= 0 && objtex_count <= OBJTEX_MAX, "texture count");
    for (int k = 0; k < objtex_count; ++k) fz::expect(fz::terminated(objtex_name[k], 40), "texture word");
    return 0;
}
