// Folder listing (GetDirItems) into the shared listing arrays.
#include "util/folder_listing.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "util/data_file.h"
#include "util/game_strings.h"
#include "records/shell_records.h"

char g_name[DIR_MAX_ITEMS][DIR_NAME_LEN];
char g_path[DIR_MAX_ITEMS][500];
char g_is_folder[DIR_MAX_ITEMS];
char g_id[DIR_MAX_ITEMS][5];

namespace {

bool is_separator(char c) { return c == ':' || c == '\\' || c == '/'; }

}  // namespace

int takeit(const char* name, int file_type, int is_folder) {
    if (name[0] == '.') return 0;
    switch (file_type) {
    case 15: {
        if (is_folder) return 1;
        return ends_with_nocase(name, "WAV");
    }
    case 17: return is_folder ? 1 : 0;
    default: return 1;
    }
}

int GetDirItems(int file_type) {
    size_t wrk_len = strlen(wrk_path);
    if (wrk_len == 0 || !is_separator(wrk_path[wrk_len - 1])) {
        util_alert(0, "Working path does not appear to be a directory!",
                   "This is not consistent with my labelling practices!",
                   "I need to end all paths with the directory indicator!",
                   "See the instrument-check in Corlin for example.", ALERT_FATAL);
        return 0;
    }
    char folder[500];
    memcpy(folder, wrk_path, wrk_len + 1);
    set_dir_chars(folder);

    // Entries in the order the file system reports them; names of 40 characters or more are cut
    // in the name slot while the path keeps the real name.  Entries whose path would not fit the
    // 500-byte path slot cannot be named and are skipped.
    struct listing {
        size_t wl;
        int file_type;
        int count;
    } state{wrk_len, file_type, 0};
    plat_list_folder(
        folder,
        [](const char* name, int is_folder, void* ctx) {
            auto& l = *static_cast<listing*>(ctx);
            const size_t wl = l.wl;
            size_t nl = strlen(name);
            if (wl + 2 > sizeof g_path[0] || nl > sizeof g_path[0] - 2 - wl) return 1;
            int folder_bit = is_folder ? 16 : 0;
            if (!takeit(name, l.file_type, folder_bit)) return 1;
            const int count = l.count;
            if (count < 0 || count >= DIR_MAX_ITEMS) return 0;
            size_t cut = std::min(nl, size_t(DIR_NAME_LEN - 1));
            memcpy(g_name[count], name, cut);
            g_name[count][cut] = 0;
            char* path = g_path[count];
            memcpy(path, wrk_path, wl);
            memcpy(path + wl, name, nl + 1);
            if (folder_bit) {
                path[wl + nl] = '/';
                path[wl + nl + 1] = 0;
            }
            g_is_folder[count] = char(folder_bit);
            return ++l.count < DIR_MAX_ITEMS ? 1 : 0;
        },
        &state);
    const int count = state.count;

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

bool dir_item_name(int k, char* out, int cap) {
    if (cap <= 0) return false;
    out[0] = 0;
    if (k < 0 || k >= DIR_MAX_ITEMS) return false;
    const char* path = g_path[k];
    size_t end = strnlen(path, sizeof g_path[0]);
    if (end > 0 && is_separator(path[end - 1])) --end;  // a folder's trailing separator
    size_t start = end;
    while (start > 0 && !is_separator(path[start - 1])) --start;
    const size_t n = end - start;
    if (n == 0 || n >= size_t(cap)) return false;
    memcpy(out, path + start, n);
    out[n] = 0;
    return true;
}
