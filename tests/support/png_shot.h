// Saves the back buffer (or part of it) as a PNG file, so a test can leave a picture of what it
// drew for a person to look at.
#pragma once
#include <string>

// Writes the w x h window pixels from (x, y) (origin bottom left) to path; false when the file
// cannot be written.
bool png_shot(const std::string& path, int x, int y, int w, int h);
