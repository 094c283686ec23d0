// Data files: the header every data file starts with (order mark and version), the scanners of
// numbers, words and lines, and the conversion of ':'-separated resource paths.
#pragma once

// Shared 500-byte scratch string: receives the rest of a text file's version line and serves the
// menus reader and str_switch as a temporary.
extern char C_s[500];
