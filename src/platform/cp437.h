// Code page 437, the PC's character set, and Unicode: the character each of the 256
// codes stands for, and back. Codes 1 to 31 and 127 are the PC's graphic symbols (the
// smiling faces, the card suits, the arrows, the house), as the screen draws them.
#pragma once

#include <cstdint>
#include <optional>

namespace lh {

// The Unicode character of a code: 0 is the NUL character (its glyph is blank), 255
// the no-break space.
char32_t unicode_of_cp437(std::uint8_t code);

// The code of a Unicode character, or nothing where the code page lacks it.
std::optional<std::uint8_t> cp437_of_unicode(char32_t character);

}  // namespace lh
