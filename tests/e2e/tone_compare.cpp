// The speaker's tones in a recording, and a recording's tones against the simulator's:
// what the end-to-end sound tests and the sound server benchmark hear. A tone is a run
// of loud samples that no 4 ms of quiet interrupts; its pitch is counted from its
// rising zero crossings (interpolated between samples), its length from its first to
// its last loud sample. A piece cut out of a tone or played twice shows as a wrong
// length, a gap inside it or a bent pitch.
//
//   tone_compare list FILE
//   tone_compare compare SIMULATOR_WAV CAPTURE [MIN_TONES]
//
// FILE: 16-bit mono samples at 48 kHz, a WAV file or raw (as parec writes them).
// compare pairs the capture's tones with the simulator's in their order (after a fault,
// from where they match again), prints them side by side and exits 1 when any whole tone (all but the capture's last, which the
// end of the recording may cut) is more than 1 Hz or 2 ms off or has a gap, or fewer
// than MIN_TONES (10) were captured; the first tone counts only where the capture
// began in silence before it. The last line sums up: "tones N glitched G first_cut C first_at_ms T".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int kLoud = 1500;                      // the voice peaks near 9800
constexpr std::size_t kQuietEnd = 192;           // 4 ms of quiet ends a tone
constexpr std::size_t kGapInside = 24;           // 0.5 ms of quiet inside one is a gap
constexpr double kPitchToleranceHz = 1.0;
constexpr double kLengthToleranceMs = 2.0;
constexpr double kSilenceBeforeFirstMs = 10.0;  // the capture shows the first tone's start

struct Tone {
  std::size_t first = 0;        // first loud sample
  std::size_t last = 0;         // last loud sample
  std::size_t longest_gap = 0;  // longest run of quiet samples inside
  double hz = 0.0;

  double start_ms() const { return static_cast<double>(first) * 1000.0 / kRate; }
  double length_ms() const { return static_cast<double>(last - first + 1) * 1000.0 / kRate; }
};

std::vector<std::int16_t> read_samples(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tone_compare: cannot read %s\n", path);
    std::exit(2);
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at = 0;
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
    // Walk the chunks to "data": the simulator writes a plain header, but need not.
    at = 12;
    while (at + 8 <= bytes.size()) {
      std::uint32_t size = 0;
      std::memcpy(&size, bytes.data() + at + 4, 4);
      if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
        at += 8;
        break;
      }
      at += 8 + size;
    }
  }
  std::vector<std::int16_t> samples((bytes.size() - std::min(at, bytes.size())) / 2);
  std::memcpy(samples.data(), bytes.data() + at, samples.size() * 2);
  return samples;
}

// Hz from the rising zero crossings between the tone's first and last loud sample.
double pitch(const std::vector<std::int16_t>& x, const Tone& tone) {
  double first_crossing = -1.0;
  double last_crossing = -1.0;
  int crossings = 0;
  for (std::size_t i = tone.first; i < tone.last; ++i) {
    if (x[i] < 0 && x[i + 1] >= 0) {
      const double at = static_cast<double>(i) + static_cast<double>(-x[i]) / (x[i + 1] - x[i]);
      if (first_crossing < 0) first_crossing = at;
      last_crossing = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) * kRate / (last_crossing - first_crossing);
}

std::vector<Tone> tones_of(const std::vector<std::int16_t>& x) {
  std::vector<Tone> tones;
  std::size_t quiet = kQuietEnd;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) < kLoud) {
      ++quiet;
      continue;
    }
    if (quiet >= kQuietEnd) {
      tones.push_back({i, i, 0, 0.0});
    } else {
      // A square wave is quiet only at its edges, a sample or two: longer is a gap.
      tones.back().longest_gap = std::max(tones.back().longest_gap, quiet);
      tones.back().last = i;
    }
    quiet = 0;
  }
  for (Tone& tone : tones) tone.hz = pitch(x, tone);
  return tones;
}

int list(const char* path) {
  for (const Tone& tone : tones_of(read_samples(path))) {
    std::printf("%10.2f ms  %8.2f ms  %8.2f Hz  gap %zu\n", tone.start_ms(), tone.length_ms(),
                tone.hz, tone.longest_gap);
  }
  return 0;
}

// The capture's sample that the simulator's sample 0 stands for: of the offsets that
// pair one of the first tones of each, the one at which most tones start together.
long offset_of(const std::vector<Tone>& want, const std::vector<Tone>& got) {
  long best = 0;
  std::size_t best_count = 0;
  for (std::size_t k = 0; k < std::min<std::size_t>(got.size(), 4); ++k) {
    for (std::size_t j = 0; j < std::min<std::size_t>(want.size(), 4); ++j) {
      const long offset = static_cast<long>(got[k].first) - static_cast<long>(want[j].first);
      std::size_t count = 0;
      for (const Tone& g : got) {
        for (const Tone& w : want) {
          if (std::labs(static_cast<long>(g.first) - offset - static_cast<long>(w.first)) < 96) {
            ++count;
            break;
          }
        }
      }
      if (count > best_count) {
        best_count = count;
        best = offset;
      }
    }
  }
  return best;
}

bool matches(const Tone& w, const Tone& g) {
  return g.longest_gap < kGapInside &&
         std::abs(g.length_ms() - w.length_ms()) <= kLengthToleranceMs &&
         std::abs(g.hz - w.hz) <= kPitchToleranceHz;
}

const char* verdict(const Tone& w, const Tone& g) {
  if (g.longest_gap >= kGapInside) return "GAP";
  if (std::abs(g.length_ms() - w.length_ms()) > kLengthToleranceMs) return "LENGTH";
  if (std::abs(g.hz - w.hz) > kPitchToleranceHz) return "PITCH";
  return "ok";
}

// Where the pairing takes up again after a tone unlike its pair: among the places from
// which the next two tones of each match (one, at the end of either), the one that
// passes over fewest tones of those whose tones start within 200 ms of where the last
// tones paired say they should (the sound, late after a stall, catches up over a few
// silences), else the nearest. A fault that cuts a tone in two, runs two into one,
// drops a tone or plays a piece twice then counts for the tones it spoilt, not for
// every tone after it; the time keeps a repeated phrase of the tune from pairing
// with the wrong one.
struct Resume {
  std::size_t want = 0;  // the simulator's tone to go on from
  std::size_t got = 0;   // and the capture's
};

bool resume_at(const std::vector<Tone>& want, const std::vector<Tone>& got, std::size_t i,
               std::size_t k, long offset, Resume& at) {
  constexpr std::size_t kFurthest = 4;
  constexpr long kNear = 9600;  // 200 ms
  // The capture's last tone may be cut by the end of the recording: never paired.
  const std::size_t whole = got.size() - 1;
  long best_distance = 0;
  std::size_t best_passed = 0;
  bool found = false;
  for (std::size_t dw = 0; dw <= kFurthest; ++dw) {
    for (std::size_t dg = 0; dg <= kFurthest + 1; ++dg) {
      const std::size_t w = i + dw;
      const std::size_t g = k + dg;
      if (dw + dg == 0 || w >= want.size() || g >= whole || !matches(want[w], got[g])) continue;
      if (w + 1 < want.size() && g + 1 < whole && !matches(want[w + 1], got[g + 1])) continue;
      const long distance =
          std::labs(static_cast<long>(got[g].first) - offset - static_cast<long>(want[w].first));
      const bool near = distance <= kNear;
      const bool best_near = best_distance <= kNear;
      const bool better = !found || (near && !best_near) ||
                          (near && best_near && dw + dg < best_passed) ||
                          (!near && !best_near && distance < best_distance);
      if (better) {
        found = true;
        best_distance = distance;
        best_passed = dw + dg;
        at = {w, g};
      }
    }
  }
  return found;
}

// The tones are paired in their order, from the capture's tone nearest where the
// simulator's first belongs: the sound may run a little behind the game clock and
// catch up in the silences between tones, so where each tone starts is not compared.
// A tone unlike its pair counts once; the simulator's tones a fault left unheard
// count each (MISSING), and the capture's tones passed over are shown (SPLIT).
int compare(const char* sim_path, const char* capture_path, std::size_t min_tones) {
  const std::vector<Tone> want = tones_of(read_samples(sim_path));
  const std::vector<Tone> got = tones_of(read_samples(capture_path));
  if (got.empty() || want.empty()) {
    std::printf("tones 0 glitched 0 first_cut 0 first_at_ms -1\nno tones\n");
    return 1;
  }
  long offset = offset_of(want, got);
  std::size_t k = 0;
  while (k + 1 < got.size() && static_cast<long>(got[k].last) < static_cast<long>(want[0].first) + offset) ++k;
  std::printf("%5s  %22s  %22s\n", "tone", "simulator (ms, Hz)", "capture (ms, Hz)");
  std::size_t compared = 0;
  int glitched = 0;
  int first_cut = 0;
  // Every capture tone but the last, which the end of the recording may cut.
  std::size_t i = 0;
  while (i < want.size() && k + 1 < got.size()) {
    const Tone& w = want[i];
    const Tone& g = got[k];
    if (i == 0 && g.first < static_cast<std::size_t>(kSilenceBeforeFirstMs * kRate / 1000.0)) {
      std::printf("%5zu  %8.2f %8.2f Hz  %8.2f %8.2f Hz  (its start is not in the capture)\n",
                  i + 1, w.length_ms(), w.hz, g.length_ms(), g.hz);
      ++i;
      ++k;
      continue;
    }
    ++compared;
    std::printf("%5zu  %8.2f %8.2f Hz  %8.2f %8.2f Hz  gap %3zu  %s\n", i + 1, w.length_ms(), w.hz,
                g.length_ms(), g.hz, g.longest_gap, verdict(w, g));
    if (matches(w, g)) {
      offset = static_cast<long>(g.first) - static_cast<long>(w.first);  // the sound's drift
      ++i;
      ++k;
      continue;
    }
    ++glitched;
    if (i == 0 && g.length_ms() < w.length_ms()) ++first_cut;
    Resume at{i + 1, k + 1};
    if (!resume_at(want, got, i, k, offset, at)) {
      ++i;
      ++k;
      continue;
    }
    for (std::size_t lost = i + 1; lost < at.want; ++lost) {
      ++compared;
      ++glitched;
      std::printf("%5zu  %8.2f %8.2f Hz  %22s  MISSING\n", lost + 1, want[lost].length_ms(),
                  want[lost].hz, "");
    }
    for (std::size_t piece = k + 1; piece < at.got; ++piece) {
      std::printf("%5s  %22s  %8.2f %8.2f Hz  gap %3zu  SPLIT\n", "", "", got[piece].length_ms(),
                  got[piece].hz, got[piece].longest_gap);
    }
    i = at.want;
    k = at.got;
  }
  std::printf("tones %zu glitched %d first_cut %d first_at_ms %.2f\n", compared, glitched,
              first_cut, got.front().start_ms());
  if (compared < min_tones) {
    std::printf("too few whole tones: %zu, wanted at least %zu\n", compared, min_tones);
    return 1;
  }
  return glitched == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "list") == 0) return list(argv[2]);
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "compare") == 0) {
    return compare(argv[2], argv[3], argc == 5 ? std::strtoul(argv[4], nullptr, 10) : 10);
  }
  std::fprintf(stderr,
               "usage: tone_compare list FILE\n"
               "       tone_compare compare SIMULATOR_WAV CAPTURE [MIN_TONES]\n");
  return 2;
}
