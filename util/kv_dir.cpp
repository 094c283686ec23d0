// Folder listing (GetDirItems) and the modal open/save browser (MACIBM_opensave).
#include "util/kv_dir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "util/kv_string.h"
#include "shell/shell_records.h"

char g_name[DIR_MAX_ITEMS][DIR_NAME_LEN];
char g_path[DIR_MAX_ITEMS][500];
char g_is_folder[DIR_MAX_ITEMS];
char g_id[DIR_MAX_ITEMS][5];

namespace {

bool is_separator(char c) { return c == ':' || c == '\\' || c == '/'; }

// Resource-style separators (':' and '\' from index 2 on) become the platform's '/'.
void to_platform_separators(char* p) {
    for (size_t i = 2; p[i]; ++i)
        if (p[i] == ':' || p[i] == '\\') p[i] = '/';
}

}  // namespace

int takeit(const char* name, int file_type, int is_folder) {
    if (name[0] == '.') return 0;
    switch (file_type) {
        case 15: {
            if (is_folder) return 1;
            size_t n = strlen(name);
            if (n < 3) return 0;
            char ext[4];
            for (int k = 0; k < 3; ++k) {
                char c = name[n - 3 + k];
                ext[k] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
            }
            ext[3] = 0;
            return strcmp(ext, "WAV") == 0;
        }
        case 17:
            return is_folder ? 1 : 0;
        default:
            return 1;
    }
}

int GetDirItems(int file_type) {
    size_t wl = strlen(wrk_path);
    if (wl == 0 || !is_separator(wrk_path[wl - 1])) {
        util_alert(0, "Working path does not appear to be a directory!",
                   "This is not consistent with my labelling practices!",
                   "I need to end all paths with the directory indicator!",
                   "See the instrument-check in Corlin for example.", 16);
        return 0;
    }
    char folder[500];
    memcpy(folder, wrk_path, wl + 1);
    to_platform_separators(folder);

    // Entries in the order the file system reports them; names of 40 characters or more are cut
    // in the name slot while the path keeps the real name.  Entries whose path would not fit the
    // 500-byte path slot cannot be named and are skipped.
    int count = 0;
    if (DIR* d = opendir(folder)) {
        while (count < DIR_MAX_ITEMS) {
            dirent* e = readdir(d);
            if (!e) break;
            const char* name = e->d_name;
            size_t nl = strlen(name);
            if (wl + nl + 2 > sizeof g_path[0]) continue;
            char full[500];
            memcpy(full, folder, wl);
            memcpy(full + wl, name, nl + 1);
            struct stat st;
            int folder_bit = (stat(full, &st) == 0 && S_ISDIR(st.st_mode)) ? 16 : 0;
            if (!takeit(name, file_type, folder_bit)) continue;
            size_t cut = std::min(nl, size_t(DIR_NAME_LEN - 1));
            memcpy(g_name[count], name, cut);
            g_name[count][cut] = 0;
            memcpy(g_path[count], wrk_path, wl);
            memcpy(g_path[count] + wl, name, nl + 1);
            if (folder_bit) {
                g_path[count][wl + nl] = '/';
                g_path[count][wl + nl + 1] = 0;
            }
            g_is_folder[count] = char(folder_bit);
            ++count;
        }
        closedir(d);
    }

    // One stable sort by byte order per listing: the same order an exchange of adjacent pairs
    // whose first name compares greater would reach.
    static int order[DIR_MAX_ITEMS];
    static char tmp_name[DIR_MAX_ITEMS][DIR_NAME_LEN];
    static char tmp_path[DIR_MAX_ITEMS][500];
    static char tmp_folder[DIR_MAX_ITEMS];
    for (int i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order, order + count, [](int a, int b) { return strcmp(g_name[a], g_name[b]) < 0; });
    for (int i = 0; i < count; ++i) {
        memcpy(tmp_name[i], g_name[order[i]], DIR_NAME_LEN);
        memcpy(tmp_path[i], g_path[order[i]], 500);
        tmp_folder[i] = g_is_folder[order[i]];
    }
    for (int i = 0; i < count; ++i) {
        memcpy(g_name[i], tmp_name[i], DIR_NAME_LEN);
        memcpy(g_path[i], tmp_path[i], 500);
        g_is_folder[i] = tmp_folder[i];
        memcpy(g_id[i], g_is_folder[i] ? "fold" : "file", 5);
    }
    return count;
}
