// The screen as a file: a PNG picture of the raster through the palette, or 25 lines
// of 40 cells of recognised characters in UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/screen.h"

namespace lh {

enum class ScreenFormat { Png, Text };

// The format a --screen file name asks for (.png, else the text form).
ScreenFormat screen_format_of(std::string_view file_name);

// A code page 437 character as UTF-8: 1..31 are the PC's graphic symbols, 127 the
// house, 0 a blank like the empty glyph.
void append_cp437_as_utf8(std::string& out, int code);

// Rows 1..25 of columns 1..40, each cell the character recognised in it, as UTF-8
// lines each ended by a line feed.
std::string screen_text(const Screen& screen);

// The screen in the given format, as the bytes of its file.
std::string screen_file_bytes(const Screen& screen, ScreenFormat format);

}  // namespace lh
