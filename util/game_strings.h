// Guarded copying and joining of the game's 500-byte strings, number text, case-blind comparison,
// the base-38 code characters and the byte-pair coding of Korean menu lines.
//
// Argument order: C_to_C(source, destination), app_C(destination, source),
// C_plus_C(first, second, destination).  A string of 500 characters or more is cut to 499 and
// raises the fatal "String too long!" alert; nothing is ever written past a 500-byte buffer.
#pragma once
#include "util/alert.h"  // util_alert, the one alert entry

void checklen(char* cs);
void C_to_C(const char* C1, char* C2);
void C_plus_C(const char* C1, const char* C2, char* C3);
void app_C(char* C1, const char* C2);

char char_is_int(char c);
char str_is_int(const char* str);
int char_to_int(char input);
char int_to_char(int input);
int str_to_int(const char* str);                          // -1 when the text is not a number of 1 to 7 characters
void int_to_str(int input, char* C_string, int min_len);  // needs 12 bytes

void xchr_to_lower(char* chr);
void xchr_to_upper(char* chr);
int LOcase_strcmp(const char* upp_str1, const char* upp_str2);
// Whether name ends in suffix, letters compared without their case (".BMP" ends in ".bmp").
bool ends_with_nocase(const char* name, const char* suffix);

char code_to_char(int icode);  // 0 blank, 1..10 digits, 11..36 A..Z, 37 '-'
void char_string_to_int_string(char* menu_str);
