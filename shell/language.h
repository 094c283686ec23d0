// The language's set-up: the menus and the numbered interface strings of the chosen language, read
// once at start-up from its menus file and text file ("Quarrant.txt" under the menus and text
// folders) into the tables of mnw (shell_records.h).
#pragma once

// Folder word of language 0..5 ("english:" ... "korean:").
const char* MACIBM_lang_folder(int lang);

void MACIBM_setupforlang(int hard_reset);
void MACIBM_read_menus(const char* name);

// The chosen language writes two bytes a character (Korean).
bool is_double_byte_lang();
// Text slot of the current language, or a built-in text while the table is not loaded yet.
const char* text_or(int slot, const char* fallback);
