#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace lh {
namespace {

TEST(Cp437, EveryCodeIsOneCharacterAndComesBack) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t character = unicode_of_cp437(static_cast<std::uint8_t>(code));
    EXPECT_EQ(cp437_of_unicode(character), code);
  }
}

TEST(Cp437, PrintableAsciiIsItselfAndTheGraphicSymbolsAreThePcs) {
  for (char32_t c = 32; c < 127; ++c) EXPECT_EQ(unicode_of_cp437(static_cast<std::uint8_t>(c)), c);
  const struct {
    std::uint8_t code;
    char32_t character;
  } cases[] = {
      {0, U'\0'},       {1, U'\u263A'},   {24, U'\u2191'},  {127, U'\u2302'},
      {128, U'\u00C7'}, {178, U'\u2593'}, {201, U'\u2554'}, {219, U'\u2588'},
      {224, U'\u03B1'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(unicode_of_cp437(c.code), c.character);
  }
}

// What European layouts type beyond ASCII: the letters and signs the code page has,
// and some it lacks, for which the keyboard falls back to the key's US character.
TEST(Cp437, KeyboardCharactersBeyondAscii) {
  const struct {
    char32_t character;
    int code;  // -1: not in the code page
  } cases[] = {
      {U'\u00E9', 130}, {U'\u00FC', 129}, {U'\u00DC', 154}, {U'\u00DF', 225}, {U'\u00F1', 164},
      {U'\u00C4', 142}, {U'\u00FF', 152}, {U'\u00A3', 156}, {U'\u00A7', 21},  {U'\u00B0', 248},
      {U'\u00C0', -1},  {U'\u00F8', -1},  {U'\u00A4', -1},  {U'\u20AC', -1},  {U'\u043D', -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.character));
    const auto code = cp437_of_unicode(c.character);
    if (c.code < 0) {
      EXPECT_FALSE(code.has_value());
    } else {
      EXPECT_EQ(code, c.code);
    }
  }
}

}  // namespace
}  // namespace lh
