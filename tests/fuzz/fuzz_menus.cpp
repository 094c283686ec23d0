// libFuzzer target for the menus file and the text file of every language: the first byte
// chooses the language and which of its two files the rest of the bytes replace (the other one is
// the built one), and both are read as start-up reads them for that language.  Whatever the bytes,
// the menu tables must hold terminated names within their fields, parents read before their
// children and boxes that are numbers, and every interface string must be terminated.
#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "shell/menus.h"
#include "records/shell_records.h"
#include "util/game_strings.h"

namespace {

const char* const langs[6] = {"english", "french", "german", "italian", "spanish", "korean"};
std::string built[6][2];  // per language: the menus file, the text file
std::string files[6][2];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string res = fz::resources();
    const std::string top = fz::scratch() + "Quarrant Resources/";
    for (int l = 0; l < 6; ++l)
        for (int k = 0; k < 2; ++k) {
            const std::string sub = std::string(k ? "text/" : "menus/") + langs[l] + "/";
            fz::make_dirs(top + sub.substr(0, sub.size() - 1));
            files[l][k] = top + sub + "Quarrant.txt";
            if (!res.empty()) built[l][k] = fz::read_file(res + sub + "Quarrant.txt");
        }
    // The Korean glyph sheet is left out: drawing is not what is tested here.
    C_to_C(fz::scratch().c_str(), app_path);
    C_plus_C(app_path, "Quarrant Resources:menus:", men_path);
    C_plus_C(app_path, "Quarrant Resources:text:", txt_path);
    C_plus_C(app_path, "Quarrant Resources:bitmaps:", bmp_path);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int lang = data[0] % 6, which = (data[0] / 6) & 1;
    ++data, --size;
    for (int k = 0; k < 2; ++k) {
        const std::string& keep = built[lang][k];
        if (k == which) fz::write_file(files[lang][k], data, size);
        else fz::write_file(files[lang][k], reinterpret_cast<const uint8_t*>(keep.data()), keep.size());
    }
    fz::reset_alerts();
    mnw.lang = lang;
    MACIBM_setupforlang(0);

    for (int m = 0; m < MENU_MAX; ++m) {
        fz::expect(fz::terminated(mnw.menu_name[m], sizeof mnw.menu_name[m]), "menu name");
        fz::expect(mnw.menu_prnt[m] >= -1 && mnw.menu_prnt[m] < m, "parent menu");
        if (!mnw.menu_name[m][0]) continue;
        for (float v : {mnw.menux1[m], mnw.menuy1[m], mnw.menux2[m], mnw.menuy2[m]})
            fz::expect(std::isfinite(v), "menu box");
        for (int i = 0; i < MENU_ITEMS; ++i) {
            fz::expect(fz::terminated(mnw.item_name[m][i], sizeof mnw.item_name[m][i]), "item name");
            if (!mnw.item_name[m][i][0]) continue;
            for (float v : {mnw.itemx1[m][i], mnw.itemy1[m][i], mnw.itemx2[m][i], mnw.itemy2[m][i]})
                fz::expect(std::isfinite(v), "item box");
        }
    }
    for (int k = 0; k < TEXT_SLOTS; ++k) fz::expect(fz::terminated(mnw.text[k], sizeof mnw.text[k]), "text string");
    return 0;
}
