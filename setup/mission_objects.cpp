// Scenery object files: clearing the store, reading every placed object's file (points, lines and
// textured strips), the object texture words, boxes and hit points.
//
// Object files come from players too, so every value is checked before it is stored: section
// kinds, counts against the fixed lists, words cut to their field, numbers that do not read.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/texture_load.h"
#include "gfx/texture_ids.h"
#include "platform/platform.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/world_records.h"
#include "util/data_file.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {

// How far into the object store and the geometry lists anything may have been written since the
// program started: beyond these rows everything is still zero.  A list's extent reaches one row
// past its count, where a section that failed to read was begun.  A new world clears only these
// rows: clearing all of the 30 MB at every load cost a fifth of a second at start-up, where the
// first touch of each page is what costs.
int obj_extent = 0, point_extent = 0, line_extent = 0, strip_extent = 0;

void note_extents() {
    obj_extent = intlim(intmax2(obj_extent, obj_max_use), 0, OBJ_MAX);
    point_extent = intlim(intmax2(point_extent, point_max_use + 1), 0, GEO_MAX);
    line_extent = intlim(intmax2(line_extent, line_max_use + 1), 0, GEO_MAX);
    strip_extent = intlim(intmax2(strip_extent, strip_max_use + 1), 0, GEO_MAX);
}

template <class T>
void clear_rows(T* rows, int n) {
    memset(rows, 0, sizeof rows[0] * size_t(n));
}

}  // namespace

void world_clear_objects() {
    note_extents();
    obj_max_use = 0;
    clear_rows(obj_vis, obj_extent);
    clear_rows(obj_xyzpa, obj_extent);
    clear_rows(obj_dxyz, obj_extent);
    clear_rows(obj_sections, obj_extent);
    clear_rows(obj_sectype, obj_extent);
    clear_rows(obj_geo_index, obj_extent);
    clear_rows(point_xyz_rgb, point_extent);
    clear_rows(line__xyz_rgb, line_extent);
    clear_rows(strip_xyz, strip_extent);
    clear_rows(strip_nrm_st, strip_extent);
    clear_rows(strip_tex, strip_extent);
    clear_rows(strip_TBL, strip_extent);
    point_max_use = line_max_use = strip_max_use = 0;
    // Marks of the previous world go with it; this world's objects mark their own cells.
    memset(city_here, 0, sizeof city_here);
}

namespace {

// Whitespace-separated tokens of one file, with the line structure kept for "skip the rest of
// the line" after a section kind.
constexpr float MAX_NUMBER = 1.0e6f;

struct Scanner {
    const char* p;
    const char* end;
    const char* path;
    bool failed = false;
    bool quiet = false;  // a fault is only noted, not reported

    void skip_space() {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    }
    void skip_line() {
        while (p < end && *p != '\n' && *p != '\r') ++p;
        while (p < end && (*p == '\n' || *p == '\r')) {
            ++p;
            break;
        }
    }
    // Token into buf (cut to cap - 1 characters); false at the end of the text.
    bool token(char* buf, int cap) {
        skip_space();
        if (p >= end) {
            buf[0] = 0;
            return false;
        }
        int n = 0;
        while (p < end && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') {
            if (n < cap - 1) buf[n++] = *p;
            ++p;
        }
        buf[n] = 0;
        return true;
    }
    // A section kind: an integer at the start of the next token; false when none is there.
    bool kind(int* out) {
        skip_space();
        if (p >= end) return false;
        char* stop = nullptr;
        errno = 0;
        long v = strtol(p, &stop, 10);
        if (stop == p || errno || stop > end) return false;
        p = stop;
        *out = (v > 1000 || v < -1000) ? -1 : int(v);
        return true;
    }
    float number() {
        char buf[64];
        if (!failed) {
            if (token(buf, sizeof buf)) {
                char* stop = nullptr;
                float v = strtof(buf, &stop);
                // No object is a thousand kilometres across: larger values (and infinities, or
                // text that reads as no number) would turn the geometry worked out from them into
                // no numbers at all.
                if (stop != buf && *stop == 0 && std::fabs(v) <= MAX_NUMBER) return v;
            }
            failed = true;
            if (!quiet) util_alert(0, "File-scanning error!", "", "file:", path, ALERT_FATAL);
        }
        return 0;
    }
    int integer() {
        float v = number();
        return int(v);
    }
};

struct Place {
    float xo, yo, zo, c, s;
};

void to_world(const Place& w, float x, float y, float z, float* out) {
    out[0] = w.xo + x * w.c - z * w.s;
    out[1] = w.yo + y;
    out[2] = w.zo + x * w.s + z * w.c;
}

// Texture id of a word already loaded in this world, 0 when it is new (the names past the count
// are empty, and no word is).
int known_texture(const char* word) {
    for (int k = 0; k < objtex_count && k < OBJTEX_MAX; ++k)
        if (strcmp(objtex_name[k], word) == 0) return OBJTEX_BASE + k;
    return 0;
}

// Loads a new texture word as the next object texture; 0 after the fatal report.
int load_texture(const char* word, int filter, const char* path) {
    if (objtex_count >= OBJTEX_MAX) {
        util_alert(0, "Too many object textures! Re-use some existing textures in your new objects!", path, "", "",
                   ALERT_FATAL);
        return 0;
    }
    const int id = OBJTEX_BASE + objtex_count;
    char name[500];
    C_plus_C("t_objects:", word, name);
    int dx = 0, dy = 0;
    world_texbmp(BMP_TO_TEXTURE, id, filter, name, &dx, &dy);
    const size_t n = strnlen(word, 39);
    memcpy(objtex_name[objtex_count], word, n);
    objtex_name[objtex_count][n] = 0;
    objtex_numb[objtex_count] = 1;
    ++objtex_count;
    return id;
}

// What an object file says, read once: every section kind, number and word in the order the
// reader below asks for them.  Only a file that reads through without a fault is kept so; the
// reader then takes its values from here for every placement of the file, instead of reading
// the numbers out of the text again for each of the hundreds of times a city places it.
struct ObjectValues {
    std::vector<int> kinds;
    std::vector<float> numbers;
    std::vector<std::string> words;  // each already cut to 39 characters
};

// Reads the text as the reader does, without a word to the player; false at the first fault.
bool read_values(const char* text, ObjectValues* out) {
    Scanner sc{text, text + strlen(text), "", false, true};
    int kind = 0, s = 0;
    while (sc.kind(&kind)) {
        sc.skip_line();
        if (!section_kind_ok(kind)) return false;
        if (s >= OBJ_SECTIONS) return false;
        out->kinds.push_back(kind);
        int count = kind == SECTION_POINT ? 6 : kind == SECTION_LINE ? 9 : 2;
        if (is_strip_section(kind)) {
            out->numbers.push_back(sc.number());
            out->numbers.push_back(sc.number());
            for (int k = 0; k < 3; ++k) {
                char wd[40];
                if (sc.failed || !sc.token(wd, 40)) return false;
                out->words.emplace_back(wd);
            }
            count = 2 * kind * 3;
        }
        for (int k = 0; k < count; ++k) out->numbers.push_back(sc.number());
        if (sc.failed) return false;
        ++s;
    }
    return true;
}

// The reader's questions answered from the values of a file read before.
struct Replay {
    const ObjectValues& v;
    size_t kind_at = 0, number_at = 0, word_at = 0;
    bool failed = false;

    void skip_line() {}
    bool kind(int* out) {
        if (kind_at >= v.kinds.size()) return false;
        *out = v.kinds[kind_at++];
        return true;
    }
    bool token(char* buf, int cap) {
        const std::string& w = v.words[word_at++];
        const size_t n = std::min(w.size(), size_t(cap - 1));
        memcpy(buf, w.data(), n);
        buf[n] = 0;
        return true;
    }
    float number() { return v.numbers[number_at++]; }
    int integer() { return int(number()); }
};

template <class Reader>
int parse_object(Reader& sc, int o, const char* path) {
    float box[6] = {9.9e9f, -9.9e9f, 9.9e9f, -9.9e9f, 9.9e9f, -9.9e9f};
    const float psi = obj_xyzpa[o][3] * 3.14159265358979f / 180.0f;
    const Place w{obj_xyzpa[o][0], obj_xyzpa[o][1], obj_xyzpa[o][2], cosf(psi), sinf(psi)};
    int s = 0;
    int kind = 0;
    while (sc.kind(&kind)) {
        sc.skip_line();
        if (!section_kind_ok(kind)) {
            util_alert(0, "Must have 1, 2, 4, or 8 verts per section in all objects!", path, "", "", ALERT_FATAL);
            return 0;
        }
        if (s >= OBJ_SECTIONS) {
            util_alert(0, "Too many sections in an object!", path,
                       "Use multiple objects at the same location to get the desired effect.", "", ALERT_FATAL);
            return 0;
        }
        int* counter = kind == SECTION_POINT ? &point_max_use : kind == SECTION_LINE ? &line_max_use : &strip_max_use;
        if (*counter >= GEO_MAX) {
            util_alert(0, "Too much total object geometry!", path,
                       "Use smaller city (flat) areas to keep the oject-count down!", "", ALERT_FATAL);
            return 0;
        }
        const int g = *counter;
        if (kind == SECTION_POINT) {
            float v[6];
            for (float& x : v) x = sc.number();
            if (sc.failed) return 0;
            to_world(w, v[3], v[4], v[5], point_xyz_rgb[g]);
            point_xyz_rgb[g][3] = v[0];
            point_xyz_rgb[g][4] = v[1];
            point_xyz_rgb[g][5] = v[2];
        } else if (kind == SECTION_LINE) {
            float v[9];
            for (float& x : v) x = sc.number();
            if (sc.failed) return 0;
            to_world(w, v[3], v[4], v[5], &line__xyz_rgb[g][0]);
            to_world(w, v[6], v[7], v[8], &line__xyz_rgb[g][3]);
            line__xyz_rgb[g][6] = v[0];
            line__xyz_rgb[g][7] = v[1];
            line__xyz_rgb[g][8] = v[2];
        } else {
            const int n = kind;
            const int top = sc.integer(), bottom = sc.integer();
            char words[3][40];
            for (auto& wd : words) {
                if (!sc.failed && !sc.token(wd, 40)) {
                    sc.failed = true;
                    util_alert(0, "File-scanning error!", "", "file:", path, ALERT_FATAL);
                }
            }
            if (sc.failed) return 0;
            strip_TBL[g][0] = top == 1;
            strip_TBL[g][1] = bottom == 1;
            strip_TBL[g][2] = strcmp(words[2], "0") != 0;
            int ids[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k)
                if (strcmp(words[k], "0") != 0) ids[k] = known_texture(words[k]);
            for (int k = 0; k < 3; ++k)
                if (strcmp(words[k], "0") != 0 && ids[k] == 0) {
                    ids[k] =
                        load_texture(words[k], k < 2 ? BMP_FILTER_MIPMAPPED : BMP_FILTER_BRIGHTNESS_MIPMAPPED, path);
                    if (!ids[k]) return 0;
                }
            for (int k = 0; k < 3; ++k) strip_tex[g][k] = ids[k];
            float model[2][8][3];
            float sbox[6] = {9.9e9f, -9.9e9f, 9.9e9f, -9.9e9f, 9.9e9f, -9.9e9f};
            for (int r = 0; r < 2; ++r)
                for (int j = 0; j < n; ++j) {
                    for (int c = 0; c < 3; ++c) model[r][j][c] = sc.number();
                    if (sc.failed) return 0;
                    for (int c = 0; c < 3; ++c) {
                        sbox[2 * c] = fltmin2(sbox[2 * c], model[r][j][c]);
                        sbox[2 * c + 1] = fltmax2(sbox[2 * c + 1], model[r][j][c]);
                    }
                    to_world(w, model[r][j][0], model[r][j][1], model[r][j][2], &strip_xyz[g][j][3 * r]);
                }
            for (int c = 0; c < 3; ++c) {
                box[2 * c] = fltmin2(box[2 * c], sbox[2 * c]);
                box[2 * c + 1] = fltmax2(box[2 * c + 1], sbox[2 * c + 1]);
            }
            for (int j = 0; j < n; ++j) {
                const int j1 = (j + 1) % n;
                float u[3], wv[3], nrm[3];
                for (int c = 0; c < 3; ++c) {
                    u[c] = strip_xyz[g][j][3 + c] - strip_xyz[g][j][c];
                    wv[c] = strip_xyz[g][j1][c] - strip_xyz[g][j][c];
                }
                find_normal_vects(u, wv, nrm);
                strip_nrm_st[g][j1][0] = nrm[0];
                strip_nrm_st[g][j1][1] = nrm[1];
                strip_nrm_st[g][j1][2] = nrm[2];
                strip_nrm_st[g][j][3] = float(intround(fltlim(pythag(wv[0], wv[2]) * 0.02f, 1, 999)));
                strip_nrm_st[g][j][4] = float(intround(fltlim(u[1] * 0.02f, 1, 999)));
            }
        }
        obj_sectype[o][s] = kind;
        obj_geo_index[o][s] = g;
        ++*counter;
        ++s;
    }
    obj_sections[o] = s;
    for (int c = 0; c < 6; ++c) obj_dxyz[o][c] = box[c];
    obj_xyzpa[o][4] = fltlim(box[1] * box[3] * box[5] * 0.1f, 1, 9.9e9f);
    const size_t len = strlen(obj_name[o]);
    if (len >= 4 && strcmp(obj_name[o] + len - 4, "_des") == 0) obj_xyzpa[o][4] = 0;
    return 1;
}

}  // namespace

int world_parse_object(int o, const char* text, const char* path) {
    Scanner sc{text, text + strlen(text), path};
    return parse_object(sc, o, path);
}

int world_objects_read_each = 0;

namespace {

// A plain file name: no separators, no "..", not empty.
bool plain_name(const char* n) {
    if (!n[0] || strcmp(n, ".") == 0 || strstr(n, "..")) return false;
    for (const char* c = n; *c; ++c)
        if (*c == '/' || *c == '\\' || *c == ':') return false;
    return true;
}

// The file's text, within the bounds of the game's text files; false when it cannot be had, with
// the reason (when it is the bounds) in *why.
bool read_text(const char* path, std::string* out, std::string* why) {
    char native[500];
    if (!plat_resolve_path(path, native, sizeof native)) return false;
    text_check check;
    const bool ok = read_text_file(native, out, &check);
    char words[200];
    text_fault_words(check, words, sizeof words);
    *why = words;
    return ok;
}

// One read per file name: a city places the same few buildings many times.  The texts of the
// store's files, read in the order of their first placement.
struct Cached {
    std::string path, text;
    bool ok;
    bool read;
    ObjectValues values;
    std::string refused;  // why a file past the bounds of a text file was not read
};
struct ObjectTexts {
    std::vector<Cached> cache;
    std::unordered_map<std::string, size_t> cached;  // file name -> its entry in cache
    bool kept = false;                               // read by world_read_object_texts for the names below
    std::vector<char> names;                         // the store's names then
};
ObjectTexts texts;

void read_object_texts() {
    texts.cache.clear();
    texts.cached.clear();
    for (int o = 0; o < obj_max_use; ++o) {
        if (texts.cached.count(obj_name[o])) continue;
        char path[500];
        C_plus_C(app_path, "Quarrant Resources", path);
        app_C(path, "\\");
        app_C(path, "objects");
        app_C(path, "\\");
        app_C(path, obj_name[o]);
        Cached c{path, std::string(), false, false, {}, std::string()};
        c.ok = plain_name(obj_name[o]) && read_text(path, &c.text, &c.refused);
        c.read = c.ok && !world_objects_read_each && read_values(c.text.c_str(), &c.values);
        texts.cache.push_back(std::move(c));
        texts.cached.emplace(obj_name[o], texts.cache.size() - 1);
    }
}

}  // namespace

void world_read_object_texts() {
    read_object_texts();
    texts.kept = true;
    const char* const names = reinterpret_cast<const char*>(obj_name);  // the whole table as bytes
    texts.names.assign(names, names + sizeof obj_name[0] * size_t(obj_max_use));
    if (world_load_in_turn) return;
    // The texture words in the order the placements below meet them first, each the next object
    // texture id: as far as the files read through without a fault, which is where they are
    // placed from their values.  A file's words are met first where the file is first placed,
    // and the files are kept in that order.
    std::vector<std::string> words;
    for (const Cached& file : texts.cache) {
        if (!file.read) return;
        size_t w = 0;
        for (int kind : file.values.kinds) {
            if (!is_strip_section(kind)) continue;
            for (int k = 0; k < 3; ++k) {
                const std::string& word = file.values.words[w++];
                if (word == "0" || std::find(words.begin(), words.end(), word) != words.end()) continue;
                if (words.size() >= size_t(OBJTEX_MAX)) return;
                words.push_back(word);
                char name[500];
                C_plus_C("t_objects:", word.c_str(), name);
                const int filter = k < 2 ? BMP_FILTER_MIPMAPPED : BMP_FILTER_BRIGHTNESS_MIPMAPPED;
                bmp_read_ahead(OBJTEX_BASE + int(words.size()) - 1, filter, name, true);
            }
        }
    }
}

void world_read_object_files() {
    objtex_count = 0;
    memset(objtex_name, 0, sizeof objtex_name);
    memset(objtex_numb, 0, sizeof objtex_numb);
    note_extents();
    point_max_use = line_max_use = strip_max_use = 0;
    const size_t names = sizeof obj_name[0] * size_t(obj_max_use);
    // (a mission of no objects keeps no names, and memcmp may not be handed the null they are then)
    if (!texts.kept || texts.names.size() != names || (names > 0 && memcmp(texts.names.data(), obj_name, names) != 0))
        read_object_texts();
    texts.kept = false;
    for (int o = 0; o < obj_max_use; ++o) {
        const auto at = texts.cached.find(obj_name[o]);
        const Cached* file = &texts.cache[at->second];
        const char* path = file->path.c_str();
        if (!file->ok) {
            util_alert(0, "Could not open object file!", path, file->refused.c_str(), "", ALERT_FATAL);
            return;
        }
        if (file->read) {
            Replay r{file->values};
            if (!parse_object(r, o, path)) return;
        } else if (!world_parse_object(o, file->text.c_str(), path)) {
            return;
        }
    }
    if (obj_max_use > 0) obj_xyzpa[0][4] = 10000;
}
