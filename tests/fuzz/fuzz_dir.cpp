// libFuzzer target for the folder listing: the bytes name the entries of a folder (one per line;
// a name ending in '/' is a folder), made on disk and listed as the open/save browser lists its
// folder.  The first byte chooses the kind of listing and how deep the folder lies, so that long
// working paths meet long names.  Every entry kept must have a terminated name within its slot, a
// path that fits and starts with the working path, and its kind.
#include <dirent.h>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "records/shell_records.h"
#include "util/folder_listing.h"
#include "util/game_strings.h"

namespace {

void remove_tree(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        const std::string p =
            dir + "/" + n;  // NOLINT(performance-inefficient-string-concatenation): a path a file, beside a system call
        if (e->d_type == DT_DIR) remove_tree(p);
        else unlink(p.c_str());
    }
    closedir(d);
    rmdir(dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const int types[3] = {8, 15, 17};
    const int type = types[(data[0] & 3) % 3];
    const int depth = (data[0] >> 2) % 4;  // 0..3 levels of 120-character folders
    ++data, --size;

    const std::string top = fz::scratch() + "list";
    remove_tree(top);
    std::string folder = top + "/";
    for (int k = 0; k < depth; ++k) folder += std::string(120, char('a' + k)) + "/";
    fz::make_dirs(folder.substr(0, folder.size() - 1));

    int made = 0;
    std::string name;
    auto make = [&]() {
        bool is_folder = !name.empty() && name.back() == '/';
        while (!name.empty() && name.back() == '/') name.pop_back();
        if (name.size() > 255) name.resize(255);
        if (!name.empty() && name != "." && name != ".." && made < 1200) {
            const std::string p = folder + name;
            FILE* f = is_folder ? nullptr : fopen(p.c_str(), "wb");
            if (f) fclose(f);
            if (is_folder ? mkdir(p.c_str(), 0755) == 0 : f != nullptr) ++made;
        }
        name.clear();
    };
    for (size_t k = 0; k < size; ++k) {
        const char c = char(data[k]);
        if (c == '\n') make();
        else if (c != 0 && (c != '/' || k + 1 == size || data[k + 1] == '\n')) name += c;
    }
    make();

    fz::reset_alerts();
    if (folder.size() >= sizeof wrk_path) return 0;  // the browser never holds such a path
    C_to_C(folder.c_str(), wrk_path);
    const int count = GetDirItems(type);
    fz::expect(fz::alerts().fatal == 0, "a folder listing ended the run");
    fz::expect(count >= 0 && count <= DIR_MAX_ITEMS && count <= made, "entry count");
    const size_t wl = strlen(wrk_path);
    for (int k = 0; k < count; ++k) {
        fz::expect(fz::terminated(g_name[k], DIR_NAME_LEN) && g_name[k][0], "entry name");
        fz::expect(fz::terminated(g_path[k], sizeof g_path[k]) && strncmp(g_path[k], wrk_path, wl) == 0, "entry path");
        fz::expect(g_is_folder[k] == 0 || g_is_folder[k] == 16, "entry kind");
        fz::expect(fz::terminated(g_id[k], sizeof g_id[k]), "entry id");
        fz::expect(takeit(g_name[k], type, g_is_folder[k]) || strlen(g_name[k]) == DIR_NAME_LEN - 1,
                   "an entry the listing type does not take");
    }
    return 0;
}
