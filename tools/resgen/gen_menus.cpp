// Menus and interface texts for the six languages, and the Korean glyph sheet.
//
// menus/<language>/Quarrant.txt  the menu bar: header, a comment line, then menus of a title line
//                                ("parent title") and item lines ("code text"), each menu closed by
//                                an empty line, the file closed by a second one.
// text/<language>/Quarrant.txt   the numbered interface strings ("slot text"), closed by -1.
// menus/Korean/menu_text.BMP     13 x 13 glyph cells, 40 to a row, on a 512 x 512 sheet; the
//                                Korean menus name their characters by cell number.
//
// The menu and interface fonts have no accented letters, so the European texts are written in
// plain letters (German umlauts as ae/oe/ue).  The interface strings are drawn with those same
// fonts in every language, so the Korean text file holds English wording; only the Korean menu
// bar is drawn from the glyph sheet.
#include "resgen.h"
#include "shell/saved_game.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct MenuItem {
    int code;
    std::string text;
};
struct Menu {
    int parent;
    std::string title;
    std::vector<MenuItem> items;
};

struct Language {
    const char* folder;
    std::vector<Menu> menus;
    std::vector<std::pair<int, std::string>> texts;
};

// Command codes carried out by the menu handler.

std::vector<Menu> menus_of(const char* game, const char* about, const char* file, const char* newg, const char* load,
                           const char* save, const char* quit, const char* help, const char* help_on,
                           const char* help_off) {
    return {
        {-1, game, {{CMD_ABOUT, about}}},
        {-1, file, {{CMD_NEW, newg}, {CMD_LOAD, load}, {CMD_SAVE, save}, {0, "-"}, {CMD_QUIT, quit}}},
        {-1, help, {{CMD_HELP_ON, help_on}, {CMD_HELP_OFF, help_off}}},
    };
}

// The role names fit the Set Joystick page's role box (16 characters at most, or they run into the
// axis gauge); the reversal label begins with the split mark so that it is drawn to the right of
// its check box (on its left the gauge would cover it).
std::vector<std::pair<int, std::string>> texts_of(const char* roles, const char* reversed, const char* alert,
                                                  const char* dialog, const char* ok, const char* up,
                                                  const char* cancel, const char* save, const char* discard) {
    return {{0, roles}, {6, reversed}, {600, alert}, {601, dialog},  {602, ok},
            {605, up},  {606, cancel}, {607, save},  {608, discard}, {609, cancel}};
}

std::vector<Language> languages() {
    std::vector<Language> L;
    L.push_back({"english",
                 menus_of("Quarrant", "About Quarrant...", "File", "New Game", "Load Game...", "Save Game...", "Quit",
                          "Help", "Help Tips On", "Help Tips Off"),
                 texts_of("none|turret pitch|turn|turret yaw|throttle", "|reversed", "Quarrant Alert", "Quarrant", "OK",
                          "Up One Folder", "Cancel", "Save", "Don't Save")});
    L.push_back({"french",
                 menus_of("Quarrant", "A propos de Quarrant...", "Fichier", "Nouvelle partie", "Charger une partie...",
                          "Enregistrer...", "Quitter", "Aide", "Bulles d'aide actives", "Bulles d'aide coupees"),
                 texts_of("aucun|site tourelle|virage|azimut tourelle|gaz", "|inverse", "Avertissement", "Quarrant",
                          "OK", "Dossier parent", "Annuler", "Enregistrer", "Ne pas enregistrer")});
    L.push_back({"german",
                 menus_of("Quarrant", "Ueber Quarrant...", "Datei", "Neues Spiel", "Spiel laden...",
                          "Spiel speichern...", "Beenden", "Hilfe", "Hilfetipps ein", "Hilfetipps aus"),
                 texts_of("keine|Turm neigen|Drehen|Turm schwenken|Schub", "|umgekehrt", "Hinweis", "Quarrant", "OK",
                          "Ordner hoch", "Abbrechen", "Speichern", "Nicht speichern")});
    L.push_back({"italian",
                 menus_of("Quarrant", "Informazioni su Quarrant...", "File", "Nuova partita", "Carica partita...",
                          "Salva partita...", "Esci", "Aiuto", "Suggerimenti attivi", "Suggerimenti spenti"),
                 texts_of("nessuno|alzo torretta|virata|brandeggio|manetta", "|invertito", "Avviso", "Quarrant", "OK",
                          "Cartella superiore", "Annulla", "Salva", "Non salvare")});
    L.push_back({"spanish",
                 menus_of("Quarrant", "Acerca de Quarrant...", "Archivo", "Nueva partida", "Cargar partida...",
                          "Guardar partida...", "Salir", "Ayuda", "Consejos activados", "Consejos desactivados"),
                 texts_of("ninguno|elevar torreta|viraje|girar torreta|acelerador", "|invertido", "Aviso", "Quarrant",
                          "Aceptar", "Carpeta superior", "Cancelar", "Guardar", "No guardar")});
    L.push_back({"korean",
                 menus_of("게임", "이 게임에 대하여...", "파일", "새 게임", "게임 불러오기...", "게임 저장...",
                          "끝내기", "도움말", "도움말 켜기", "도움말 끄기"),
                 texts_of("none|turret pitch|turn|turret yaw|throttle", "|reversed", "Quarrant Alert", "Quarrant", "OK",
                          "Up One Folder", "Cancel", "Save", "Don't Save")});
    return L;
}

// UTF-8 to code points (the sources are plain UTF-8).
std::vector<uint32_t> decode_utf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        uint32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1f;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0f;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        if (i + n > s.size()) throw std::runtime_error("bad UTF-8 in menu text");
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (s[i + k] & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The Korean glyph table: cell 0 is the blank, the others are numbered in order of first use.
struct GlyphTable {
    std::vector<uint32_t> cells{' '};
    std::map<uint32_t, int> index{{' ', 0}};
    int of(uint32_t cp) {
        auto it = index.find(cp);
        if (it != index.end()) return it->second;
        int n = int(cells.size());
        cells.push_back(cp);
        index[cp] = n;
        return n;
    }
    // "12 7 0 33": one glyph number per character, as the menus reader expects.
    std::string code(const std::string& text) {
        if (!text.empty() && (text[0] == '-' || text[0] == '=')) return text;
        std::string out;
        for (uint32_t cp : decode_utf8(text)) {
            if (!out.empty()) out += ' ';
            out += std::to_string(of(cp));
        }
        return out;
    }
};

constexpr int SHEET = 512, CELL = 13, PER_ROW = 40;

void draw_glyph_sheet(const std::string& path, const GlyphTable& g) {
    if (int(g.cells.size()) > PER_ROW * (SHEET / CELL)) throw std::runtime_error("too many Korean glyphs");
    resgen::Image img(SHEET, SHEET, 255, 0, 255);  // magenta: transparent
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("cannot start FreeType");
    const char* fonts[] = {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                           "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf"};
    FT_Face face = nullptr;
    for (const char* f : fonts)
        if (!FT_New_Face(lib, f, 0, &face)) break;
        else face = nullptr;
    if (!face) {
        FT_Done_FreeType(lib);
        throw std::runtime_error("no Korean font found (package fonts-nanum)");
    }
    FT_Set_Pixel_Sizes(face, 0, 12);
    const int baseline = 2;  // texels above the cell's bottom edge
    for (size_t n = 1; n < g.cells.size(); ++n) {
        if (FT_Load_Char(face, g.cells[n], FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) continue;
        FT_GlyphSlot s = face->glyph;
        const FT_Bitmap& bm = s->bitmap;
        int cx = int(n % PER_ROW) * CELL, cy = int(n / PER_ROW) * CELL;
        int left = (CELL - int(s->advance.x >> 6)) / 2 + s->bitmap_left;
        for (int r = 0; r < int(bm.rows); ++r) {
            for (int c = 0; c < int(bm.width); ++c) {
                bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO
                              ? (bm.buffer[r * bm.pitch + (c >> 3)] >> (7 - (c & 7))) & 1
                              : bm.buffer[r * bm.pitch + c] > 110;
                if (!on) continue;
                int x = left + c, y = baseline + s->bitmap_top - 1 - r;  // rows run upward in the sheet
                if (x < 0 || x >= CELL || y < 0 || y >= CELL) continue;
                img.set(cx + x, cy + y, 255, 255, 255);
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    resgen::write_bmp24(path, img);
}

std::string header() { return "I\n1 version\n"; }

void generate(const std::string& root) {
    GlyphTable glyphs;
    for (const Language& lang : languages()) {
        bool korean = std::string(lang.folder) == "korean";
        std::string m = header() + "; menu bar of the " + lang.folder + " edition: parent title / code item\n";
        for (const Menu& menu : lang.menus) {
            m += std::to_string(menu.parent) + " " + (korean ? glyphs.code(menu.title) : menu.title) + "\n";
            for (const MenuItem& it : menu.items)
                m += std::to_string(it.code) + " " + (korean ? glyphs.code(it.text) : it.text) + "\n";
            m += "\n";
        }
        m += "\n";
        resgen::write_text(root + "/menus/" + lang.folder + "/Quarrant.txt", m);

        std::string t = header();
        for (const auto& [slot, text] : lang.texts) t += std::to_string(slot) + " " + text + "\n";
        t += "-1\n";
        resgen::write_text(root + "/text/" + lang.folder + "/Quarrant.txt", t);
    }
    draw_glyph_sheet(root + "/menus/Korean/menu_text.BMP", glyphs);
}

}  // namespace

RESGEN_REGISTER(menus, 20, generate);
