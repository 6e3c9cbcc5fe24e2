// The trace's exact text: number and string forms, the records' keys and their order.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/simulator/trace_writer.h"

namespace lh {
namespace {

// Checks the exact text that the trace code produces, from single values up to whole lines in a
// file. The tests first append numbers and byte strings to a RecordBuffer and compare its text,
// then do the same with complete records, and at the end let a TraceWriter put records into a
// temporary file that is read back. Expected text comes from literals, from std::to_chars, or from
// a record written into a buffer of its own. The append functions add to what a buffer already
// holds, so a buffer used for a second record must be cleared first. The helpers keys_of and
// value_of pick a record apart by simple scanning and rely on its flat shape.
TEST(TraceFormat, SinglesHaveNineSignificantDigits) {
  const struct {
    single value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {1.5f, "1.5"},
      {43200.0f, "43200"},
      {to_single(0.0167), "0.0166999996"},
      {to_single(0.1), "0.100000001"},
      {to_single(86399.96), "86399.9609"},
      {to_single(786521.06), "786521.062"},
      {12345678.0f, "12345678"},
      {123456789.0f, "123456792"},
      {to_single(1e-5), "9.99999975e-06"},
      {-2.25f, "-2.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RecordBuffer out;
    append_single(out, c.value);
    EXPECT_EQ(out.text(), c.text);
  }
}

// Scores and clock deadlines take a quicker path than the general formatter; it must
// give the same text: a sweep through every binade of that path, and the singles on
// both sides of each power of ten, where rounding carries into another digit.
TEST(TraceFormat, SinglesFromOneToTheBillionsAreWrittenAsToCharsWritesThem) {
  // The bit patterns of positive singles grow in the same order as their values, so counting
  // through the patterns walks from 0.5 to 4e9. A step of 1009 takes some 8,300 values from each
  // full binade of 2^23 patterns, about 273,000 in all, and being odd it keeps changing the low
  // mantissa bits.
  std::vector<single> values;
  for (std::uint32_t bits = std::bit_cast<std::uint32_t>(0.5f);
       bits < std::bit_cast<std::uint32_t>(4e9f); bits += 1009)
    values.push_back(std::bit_cast<single>(bits));
  // Powers of ten up to 1e10 are exact in a single, since 5^10 = 9765625 fits in 24 bits. Repeated
  // multiplication therefore adds no error, and the loop really reaches 1e10.
  for (single power = 1; power <= 1e10f; power *= 10) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(power);
    // Forty neighbours on each side cross the change of form: the single just below 1e9 is
    // 999999936, which still fits nine digits, while 1e9 itself becomes 1e+09.
    for (std::uint32_t near = bits - 40; near <= bits + 40; ++near)
      values.push_back(std::bit_cast<single>(near));
  }
  for (const single value : values) {
    for (const single signed_value : {value, -value}) {
      char expected[40];
      // to_chars writes no terminating zero, so the expected text is bounded by the returned end
      // pointer. General form with precision 9 is the rule that append_single has to match.
      const char* expected_end = std::to_chars(expected, expected + sizeof expected, signed_value,
                                               std::chars_format::general, 9)
                                     .ptr;
      RecordBuffer out;
      append_single(out, signed_value);
      // ASSERT rather than EXPECT: the first difference ends the test instead of repeating itself
      // over hundreds of thousands of values.
      ASSERT_EQ(out.text(),
                std::string_view(expected, static_cast<std::size_t>(expected_end - expected)));
    }
  }
}

TEST(TraceFormat, EverySixteenBitIntegerIsWrittenAsToCharsWritesIt) {
  // The counter is an int because an int16 could never exceed 32767, and the loop would not end.
  for (int value = -32768; value <= 32767; ++value) {
    // The longest text, -32768, takes six characters, so eight bytes hold every value.
    char expected[8];
    char written[8];
    const char* expected_end = std::to_chars(expected, expected + sizeof expected, value).ptr;
    // write_int16 returns the end of what it wrote, as to_chars does; the comparison takes its
    // length from that pointer and needs no terminator.
    const char* written_end = write_int16(written, static_cast<int16>(value));
    ASSERT_EQ(std::string_view(written, static_cast<std::size_t>(written_end - written)),
              std::string_view(expected, static_cast<std::size_t>(expected_end - expected)));
  }
}

TEST(TraceFormat, EachByteIsTheCharacterOfItsCode) {
  const struct {
    // A std::string, not a char pointer, because a case may contain a zero byte; such a case
    // passes its length explicitly.
    std::string bytes;
    const char* json;
  } cases[] = {
      {"", R"("")"},
      {"MBT255L64", R"("MBT255L64")"},
      {std::string("\0H", 2), R"("\u0000H")"},  // the cursor block's Up from poll_key
      {"say \"hi\" \\ ok", R"("say \"hi\" \\ ok")"},
      {"\n\r\t\x1b", R"("\u000a\u000d\u0009\u001b")"},
      {"\x7f\x80\xb2\xff", R"("\u007f\u0080\u00b2\u00ff")"},
      {"A\001BC\"D\\", R"("A\u0001BC\"D\\")"},  // runs of plain bytes between the others
      // Long plain stretches are checked eight bytes at a time: each kind of escaped
      // byte at each place of such a stretch.
      {"0123456789abcdef\x1fXYZ", R"("0123456789abcdef\u001fXYZ")"},
      {"01234567\x7f", R"("01234567\u007f")"},
      {"0123456\"89", R"("0123456\"89")"},
      {"\\1234567 ~!", R"("\\1234567 ~!")"},
      {"0123\xe0"
       "567",
       R"("0123\u00e0567")"},
      {"01234567 ~}|{`_^]", R"("01234567 ~}|{`_^]")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    RecordBuffer out;
    // The surrounding quotes are part of what append_json_bytes writes, so an empty string still
    // gives two characters.
    append_json_bytes(out, c.bytes);
    EXPECT_EQ(out.text(), c.json);
  }
}

// Puts each of the 256 byte values at each of 20 places among letters that need no escape. Twenty
// bytes make two full stretches of eight and a rest of four, so a byte is met inside a stretch, at
// its edges and in the tail. The neighbours must come out unchanged.
TEST(TraceFormat, EveryByteAtEveryPlaceOfALongStringIsEscapedAlone) {
  for (int code = 0; code < 256; ++code) {
    // Unsigned, so that codes from 0x80 up compare as 128 to 255 and not as negative numbers where
    // char is signed.
    const auto b = static_cast<unsigned char>(code);
    // Plain means 0x20 to 0x7e without the quote and the backslash; 0x7f is already escaped.
    const bool plain = b >= 0x20 && b < 0x7f && b != '"' && b != '\\';
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\u%04x", code);
    // Three forms: a plain byte stands for itself, a quote or backslash gets one backslash before
    // it, and everything else takes the six-character form, even where JSON has a short one such
    // as \n.
    const std::string escaped = plain                   ? std::string(1, static_cast<char>(b))
                                : b == '"' || b == '\\' ? std::string{'\\', static_cast<char>(b)}
                                                        : hex;
    for (std::size_t place = 0; place < 20; ++place) {
      std::string bytes(20, 'a');
      bytes[place] = static_cast<char>(b);
      RecordBuffer out;
      append_json_bytes(out, bytes);
      // With place 3, the text is a quote, three letters, the escaped byte, sixteen letters and
      // the closing quote.
      ASSERT_EQ(out.text(),
                '"' + std::string(place, 'a') + escaped + std::string(19 - place, 'a') + '"')
          << code << " at " << place;
    }
  }
}

TEST(TraceFormat, CycleRecords) {
  const struct {
    GameEvent event;
    const char* record;
  } cases[] = {
      {GameEvent::StartUp, R"({"tick":0,"event":"start_up"})"},
      {GameEvent::RunStart, R"({"tick":0,"event":"run_start"})"},
      {GameEvent::Title, R"({"tick":0,"event":"title"})"},
      {GameEvent::Flight, R"({"tick":0,"event":"flight"})"},
      {GameEvent::BlowUp, R"({"tick":0,"event":"blow_up"})"},
      {GameEvent::Escape, R"({"tick":0,"event":"escape"})"},
      {GameEvent::Box, R"({"tick":0,"event":"box"})"},
      {GameEvent::Quit, R"({"tick":0,"event":"quit"})"},
  };
  for (const auto& c : cases) {
    RecordBuffer out;
    append_event_record(out, 0, c.event);
    EXPECT_EQ(out.text(), c.record);
  }
  RecordBuffer out;
  append_exit_record(out, 1234, 0);
  EXPECT_EQ(out.text(), R"({"tick":1234,"event":"exit","status":0})");
  // Without clear() the stop record would follow the exit record in the same text and the
  // comparison would fail.
  out.clear();
  append_stop_record(out, 100000);
  EXPECT_EQ(out.text(), R"({"tick":100000,"event":"stop"})");
  out.clear();
  // The tick is 2^64 - 1, the largest a 64-bit counter holds; it must be written as an unsigned
  // number, with all twenty digits.
  append_play_record(out, 18446744073709551615u, "MBT120O3L8C");
  EXPECT_EQ(out.text(), R"({"tick":18446744073709551615,"event":"play","text":"MBT120O3L8C"})");
}

// The keys of a flat record, in order (values of the frame record hold no '"' besides
// those of strings, which the state below keeps free of escaped quotes).
std::vector<std::string> keys_of(const std::string& record) {
  std::vector<std::string> keys;
  int depth = 0;
  bool in_string = false;
  std::string current;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (in_string) {
      // The character after a backslash is taken over unseen, so an escaped quote does not end the
      // string. The backslash itself is dropped.
      if (c == '\\') {
        current += record[++i];
      } else if (c == '"') {
        in_string = false;
        // A string is a key only when a colon follows it directly at depth 1. Strings inside the
        // tune array sit at depth 2 and string values are followed by a comma or a brace. Reading
        // one past the last character is allowed on a std::string and gives a zero.
        if (depth == 1 && record[i + 1] == ':') keys.push_back(current);
      } else {
        current += c;
      }
    } else if (c == '"') {
      in_string = true;
      current.clear();
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return keys;
}

// The JSON text of one key's value in a flat record.
std::string value_of(const std::string& record, const std::string& key) {
  // The closing quote and colon belong to the search, so looking for tune does not stop at
  // tune_index.
  const std::size_t at = record.find("\"" + key + "\":");
  if (at == std::string::npos) return "<missing>";
  // Three more characters than the key: its two quotes and the colon.
  const std::size_t start = at + key.size() + 3;
  const char open = record[start];
  std::size_t end = start;
  if (open == '[') {
    // The array ends at the first closing bracket, so it must hold no nested array and no string
    // with a bracket in it.
    end = record.find(']', start) + 1;
  } else if (open == '"') {
    // The next quote ends the string, escaped or not, so this serves only values without escaped
    // quotes.
    end = record.find('"', start + 1) + 1;
  } else {
    // Numbers and booleans run to the next comma, or to the closing brace for hit, the last field.
    end = record.find_first_of(",}", start);
  }
  return record.substr(start, end - start);
}

TEST(TraceFormat, FrameRecordHoldsEveryFieldArraysFromElementOne) {
  GameState s;
  s.high_score = 2500.5f;
  s.checkpoint = 2000;
  // Each array gets its own pattern, so a swapped array or a start from the wrong element shows.
  // star_x runs from 10 to 310 over 31 stars.
  for (int i = 1; i <= kStarCount; ++i) {
    s.star_x(i) = static_cast<int16>(i * 10);
    s.star_y(i) = static_cast<int16>(200 - i);
    s.star_speed(i) = static_cast<int16>(i % 6);
    s.star_under(i) = static_cast<int16>(i == 1 ? 11 : 0);
  }
  // Elements on both sides of the small numbers' table.
  for (const auto& [i, value] : std::vector<std::pair<int, int16>>{
           {1, -32768}, {2, -1}, {3, 999}, {4, 1000}, {31, 32767}})
    s.star_speed(i) = value;
  s.ship_col = 20;
  s.ship_row = 8;
  s.prev_row = 7;
  // The nearest single is 1234.56787109375, so nine digits end in 787 and not in 789.
  s.score = to_single(1234.56789);
  s.distance = 2001;
  s.missile_dx = -1;
  s.message = "STAGE 3";
  for (int k = 1; k <= kColourEntries; ++k) s.colour_table(k) = static_cast<int16>(k);
  s.pending_dx = -2;
  // Singles near 43200 lie 1/256 apart; the nearest is 43200.015625, which nine digits show as
  // 43200.0156.
  s.deadline_a = to_single(43200.0167);
  s.frame_key = std::string("\0H", 2);
  // Only the first and last tunes are set, so the eight between them must appear as empty strings
  // and not be left out.
  s.tune(1) = "MBT255";
  s.tune(10) = "MBP64";
  s.palette_cursor = 1;

  RecordBuffer buffer;
  append_frame_record(buffer, 4321, s, true);
  const std::string record(buffer.text());

  const std::vector<std::string> expected_keys = {
      "tick",        "event",           "high_score",     "checkpoint",         "star_x",
      "star_y",      "star_speed",      "star_under",     "ship_col",           "ship_row",
      "prev_col",    "prev_row",        "score",          "distance",           "missile_col",
      "missile_row", "missile_dx",      "missile_period", "fragment_col",       "fragment_row",
      "fragment_dx", "fragment_period", "asteroid_col",   "asteroid_rows_left", "asteroid_width",
      "marquee_pos", "message",         "colour_table",   "pending_dx",         "pending_dy",
      "star_cursor", "deadline_a",      "deadline_b",     "last_key",           "frame_key",
      "tune",        "tune_index",      "palette_cursor", "cycle_colour",       "hit"};
  EXPECT_EQ(keys_of(record), expected_keys);
  // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
  EXPECT_EQ(record.rfind(R"({"tick":4321,"event":"frame",)", 0), 0u);
  EXPECT_EQ(value_of(record, "high_score"), "2500.5");
  EXPECT_EQ(value_of(record, "score"), "1234.56787");
  EXPECT_EQ(value_of(record, "deadline_a"), "43200.0156");
  EXPECT_EQ(value_of(record, "star_x"),
            "[10,20,30,40,50,60,70,80,90,100,110,120,130,140,150,160,170,180,190,200,210,"
            "220,230,240,250,260,270,280,290,300,310]");
  EXPECT_EQ(value_of(record, "star_speed"),
            "[-32768,-1,999,1000,5,0,1,2,3,4,5,0,1,2,3,4,5,0,1,2,3,4,5,0,1,2,3,4,5,0,32767]");
  EXPECT_EQ(value_of(record, "star_under"),
            "[11,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
            "0,0,0,0,0,0,0]");
  EXPECT_EQ(value_of(record, "colour_table"), "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]");
  EXPECT_EQ(value_of(record, "tune"), R"(["MBT255","","","","","","","","","MBP64"])");
  EXPECT_EQ(value_of(record, "frame_key"), R"("\u0000H")");
  EXPECT_EQ(value_of(record, "missile_dx"), "-1");
  EXPECT_EQ(value_of(record, "pending_dx"), "-2");
  EXPECT_EQ(value_of(record, "palette_cursor"), "1");
  // The last twelve characters are the hit field and the closing brace: the flag comes from the
  // argument, not from the state, and ends the record.
  EXPECT_EQ(record.substr(record.size() - 12), R"(,"hit":true})");
}

// A writer copies the text of the fields that did not change since its last frame
// record: a run of records must read exactly as records written each on its own, as
// every kind of field changes, changes back and stays.
TEST(TraceFormat, FrameRecordsAfterEachOtherReadAsRecordsWrittenAlone) {
  GameState s;
  // The changes act on one state and add up, so each record also carries what the earlier steps
  // left behind.
  const std::vector<std::function<void(GameState&)>> changes = {
      [](GameState&) {},  // nothing changed
      [](GameState& g) { g.star_x(31) = 319; },
      [](GameState& g) { g.star_speed(1) = 5; },
      [](GameState& g) { g.star_under(7) = 11; },
      [](GameState& g) { g.star_under(7) = 0; },  // back as it was two records before
      [](GameState& g) { g.high_score = 1.5f; },
      [](GameState& g) { g.high_score = -1.5f; },
      [](GameState& g) { g.score = 0.1f; },
      [](GameState& g) { g.score = -0.0f; },  // the same value as 0 but another text
      [](GameState& g) { g.message = " GET READY!"; },
      [](GameState& g) { g.message = " GET SET!!!"; },  // as long, other bytes
      [](GameState& g) { g.message = std::string("\"\0\xb2", 3); },
      [](GameState& g) { g.colour_table(15) = 4; },
      [](GameState& g) { g.last_key = "y"; },
      [](GameState& g) { g.frame_key = std::string("\0K", 2); },
      [](GameState& g) { g.tune(3) = "MN T178 O3 D4"; },
      [](GameState& g) { g.tune(3) = "MN T178 O3 D5"; },
      [](GameState& g) { g.tune(10) = "P8"; },
      [](GameState& g) { g.tune = {}; },
      [](GameState& g) { g.star_y(2) = -1; },
  };
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string expected;
  {
    TraceWriter writer(file);
    std::uint64_t tick = 0;
    for (const auto& change : changes) {
      // Each change is followed by two records: one right after it, and one where the state stayed
      // the same and just the tick and the hit flag differ. Twenty changes give forty records, and
      // the tick grows from one digit to two on the way.
      for (int repeat = 0; repeat < 2; ++repeat, ++tick) {
        if (repeat == 0) change(s);
        EXPECT_TRUE(writer.frame(tick, s, repeat == 1));
        // A fresh buffer has no previous record to copy from, so its text is the reference for
        // what the writer puts in the file.
        RecordBuffer alone;
        append_frame_record(alone, tick, s, repeat == 1);
        expected += std::string(alone.text()) + "\n";
      }
    }
  }
  // The writer is gone by now but the file is still open: the test owns it, reads it back from the
  // start and closes it.
  std::rewind(file);
  std::string written;
  // fgetc returns an int, so EOF stays distinct from a byte of 0xFF.
  for (int c; (c = std::fgetc(file)) != EOF;) written += static_cast<char>(c);
  std::fclose(file);
  EXPECT_EQ(written, expected);
  // These two look at the expected text itself, so the run is known to have contained the negative
  // zero and the escaped message.
  EXPECT_NE(expected.find(R"("score":-0,)"), std::string::npos);
  EXPECT_NE(expected.find(R"("message":"\"\u0000\u00b2")"), std::string::npos);
}

TEST(TraceFormat, ARecordLargerThanAnyBeforeGrowsItsBuffer) {
  // Ten tunes of 1000 asteroid blocks, each written as six characters: a record some
  // forty times the usual size, then a usual one in the same buffer.
  GameState s;
  const std::string blocks(1000, '\xb2');
  for (int i = 1; i <= kTuneEntries; ++i) s.tune(i) = blocks;
  // cycle_colour comes after the tunes in the record, so its value shows that writing went on
  // correctly behind the large array.
  s.cycle_colour = 9;
  RecordBuffer buffer;
  append_frame_record(buffer, 7, s, false);
  std::string escaped = "\"";
  for (std::size_t i = 0; i < blocks.size(); ++i) escaped += "\\u00b2";
  escaped += '"';
  // Ten strings of 6002 characters with nine commas and two brackets: the tune value alone is
  // 60031 characters long.
  std::string tunes = "[" + escaped;
  for (int i = 2; i <= kTuneEntries; ++i) tunes += "," + escaped;
  tunes += "]";
  const std::string record(buffer.text());
  EXPECT_EQ(value_of(record, "tune"), tunes);
  EXPECT_EQ(value_of(record, "cycle_colour"), "9");
  EXPECT_EQ(record.substr(record.size() - 13), R"(,"hit":false})");

  // The small record after the large one must hold nothing of the earlier tunes, although the
  // buffer is the same.
  buffer.clear();
  append_frame_record(buffer, 8, GameState{}, true);
  EXPECT_EQ(value_of(std::string(buffer.text()), "tune"), R"(["","","","","","","","","",""])");
}

TEST(TraceFormat, WriterPutsOneRecordOnEachLine) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    TraceWriter writer(file);
    EXPECT_TRUE(writer.event(0, GameEvent::StartUp));
    EXPECT_TRUE(writer.play(3, "MBL16"));
    EXPECT_TRUE(writer.frame(9, GameState{}, false));
    EXPECT_TRUE(writer.exit(12, 0));
  }
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  std::vector<std::string> lines;
  // Splits at each newline and leaves out a last piece without one; the later check that the text
  // ends in a newline covers that case.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(lines[0], R"({"tick":0,"event":"start_up"})");
  EXPECT_EQ(lines[1], R"({"tick":3,"event":"play","text":"MBL16"})");
  EXPECT_EQ(lines[2].rfind(R"({"tick":9,"event":"frame","high_score":0,)", 0), 0u);
  EXPECT_EQ(lines[3], R"({"tick":12,"event":"exit","status":0})");
}

TEST(TraceFormat, ARecordTheFileRefusesIsReported) {
  std::FILE* full = std::fopen("/dev/full", "w");  // every write fails: no space left
  ASSERT_NE(full, nullptr);
  // Without buffering, the write reaches the device during the call. With a buffer, the short
  // record could wait in memory and fail only at fclose. setvbuf has to come before any other use
  // of the stream.
  std::setvbuf(full, nullptr, _IONBF, 0);
  TraceWriter writer(full);
  // Successful library calls need not reset errno, so it is cleared to make sure the value checked
  // below comes from this write.
  errno = 0;
  EXPECT_FALSE(writer.event(0, GameEvent::StartUp));
  EXPECT_EQ(errno, ENOSPC);
  std::fclose(full);
}

}  // namespace
}  // namespace lh
