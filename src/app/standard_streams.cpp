/*
 * Fills closed standard descriptors with /dev/null and puts messages on standard error as single
 * lines. report_line passes its text through printable_line, which copies printable ASCII, spells
 * out line ends and tabs, asks printable_sequence about the rest and writes as hex what that
 * refuses. secure_standard_streams shares no state with them, but has to run before other files
 * are opened, or one of those could take a free standard number.
 */
#include "app/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

namespace lh {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

void append_hex_escape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xfu];
}

// The length of the well-formed UTF-8 sequence of a printable character at text[at]
// (two to four bytes, no C1 control, surrogate or overlong form), or 0.
std::size_t printable_sequence(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t point = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    point = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    point = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    point = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xc0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
    point = point << 6 | (next & 0x3fu);
  }
  // Indexed by length: the smallest character that needs that many bytes. Anything lower is an
  // overlong form, as E0 80 80, which gives 0 where three bytes need 0x800.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool well_formed =
      point >= kSmallest[length] && point <= 0x10ffff && (point < 0xd800 || point > 0xdfff);
  const bool c1_control = point >= 0x80 && point <= 0x9f;
  return well_formed && !c1_control ? length : 0;
}

}  // namespace

void secure_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, since the ones below it are open.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
}

std::string printable_line(std::string_view whole) {
  // The cut goes by bytes, so a character split by it fails the length test in printable_sequence
  // and its remaining bytes come out as hex.
  const std::string_view text = whole.substr(0, kMostMessageBytes);
  std::string line;
  line.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x20 && byte < 0x7f) {
      line += text[at++];
    } else if (byte == '\n') {
      line += "\\n";
      ++at;
    } else if (byte == '\r') {
      line += "\\r";
      ++at;
    } else if (byte == '\t') {
      line += "\\t";
      ++at;
    } else if (const std::size_t length = printable_sequence(text, at); length > 0) {
      line.append(text.substr(at, length));
      at += length;
    } else {
      append_hex_escape(line, byte);
      ++at;
    }
  }
  if (text.size() < whole.size()) {
    line += " ... (" + std::to_string(whole.size() - text.size()) + " more bytes)";
  }
  return line;
}

void report_line(std::string_view message) {
  const std::string line = printable_line(message) + '\n';
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
    // A signal that came before anything was written is no failure; a short write goes on from
    // where it stopped.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace lh
