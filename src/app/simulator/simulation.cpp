#include "app/simulator/simulation.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <stdexcept>

#include "app/runs/run_watcher.h"
#include "app/simulator/output_file.h"
#include "app/simulator/screen_files.h"
#include "app/simulator/trace_writer.h"
#include "app/simulator/wav_writer.h"
#include "platform/pc_timer.h"

namespace lh {
namespace {

constexpr std::string_view kProgramName = "lunar-hopper-sim";
// A flight's trace is about 6.4 MB, a frame record about 1.2 kB: 64 kB at a time is
// about a hundred writes a flight, and a full disk still stops the run within some
// fifty frames of the first record it refused.
constexpr std::size_t kTraceBufferBytes = 1 << 16;

// Thrown from the tick hook when the clock would pass the --ticks limit.
struct TickLimitReached {};

// Thrown where an output could not be written: the run stops at the first failure.
struct OutputFailure {
  std::string message;  // one line naming the file and the reason
};

// The samples of a run of n ticks: the playback ticks of each tick, at the file's rate.
constexpr std::uint64_t samples_of_ticks(std::uint64_t ticks) {
  return tick_start_sample(ticks * kPlaybackTicksPerClockTick, HeadlessBackend::kSampleRate);
}

// The longest --ticks whose speaker output fits in a WAV file.
constexpr std::uint64_t longest_wav_run() {
  std::uint64_t fits = 0;
  std::uint64_t too_long = std::uint64_t{1} << 32;
  while (too_long - fits > 1) {
    const std::uint64_t middle = fits + (too_long - fits) / 2;
    (samples_of_ticks(middle) <= kMaxWavSamples ? fits : too_long) = middle;
  }
  return fits;
}
constexpr std::uint64_t kLongestWavRun = longest_wav_run();
static_assert(kLongestWavRun == 814545, "about 12 h 26 min of game time fill 4 GiB");

}  // namespace

struct Simulation::Impl final : GameObserver {
  explicit Impl(SimOptions options_in)
      : options(std::move(options_in)),
        backend(HeadlessBackend::Options{options.start_tick, options.sixteen_colour_refused,
                                         !options.wav_path.empty()}),
        platform(backend),
        game(platform, this),
        runs([this] { return backend.tick(); }, nullptr) {
    runs.watch(game.state());
  }

  // A --screen file and the picture it is to hold.
  struct ScreenOutput {
    std::unique_ptr<OutputFile> file;  // where it goes
    std::uint64_t tick;                // written as the clock leaves this tick
    ScreenFormat format;               // .png picture or .txt cells
  };

  void on_event(GameEvent event) override {
    runs.on_event(event);
    if (trace) traced(trace->event(backend.tick(), event));
    if (event_observer) event_observer(event);
  }

  void on_frame(const GameState& state, bool hit) override {
    if (trace) traced(trace->frame(backend.tick(), state, hit));
    if (frame_observer) frame_observer(state, hit);
  }

  // Stops the run at the first record the trace file refused.
  void traced(bool written) const {
    if (!written) throw OutputFailure{trace_file->cannot_write(errno)};
  }

  // The clock is about to leave tick n: the pictures of n, the sound so far, then the
  // stop at the limit.
  void leaving_tick(std::uint64_t tick) {
    while (next_screen < screens.size() && screens[next_screen].tick <= tick) {
      write_screen(screens[next_screen++]);
    }
    write_sound();
    if (tick >= options.ticks) throw TickLimitReached{};
  }

  // A picture goes into its file at once, complete, and the file into its place.
  void write_screen(ScreenOutput& screen) {
    const std::string bytes = screen_file_bytes(platform.screen, screen.format);
    std::string error;
    std::FILE* file = screen.file->open(error);
    if (file == nullptr) throw OutputFailure{error};
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      throw OutputFailure{screen.file->cannot_write(errno)};
    }
    if (error = screen.file->commit(); !error.empty()) throw OutputFailure{error};
  }

  // The speaker output made since the last call, appended to the sound file.
  void write_sound() {
    if (!wav) return;
    if (!wav->write(backend.samples())) throw OutputFailure{wav_file->cannot_write(errno)};
    backend.clear_samples();
  }

  // Whether two outputs would write one file; then the message that refuses the run.
  static std::string collision(std::string_view option_a, const OutputFile& a,
                               std::string_view option_b, const OutputFile& b) {
    if (!a.same_file(b)) return {};
    return std::string(kProgramName) + ": " + std::string(option_a) + " " + a.path() + " and " +
           std::string(option_b) + " " + b.path() + " are one file";
  }

  // Every output, checked before any is touched. The pictures of one file are one
  // output holding the later picture; two different outputs on one file are refused.
  std::string check_outputs() {
    if (!options.wav_path.empty() && options.ticks > kLongestWavRun) {
      return std::string(kProgramName) + ": --wav: the sound of " + std::to_string(options.ticks) +
             " ticks would not fit in a WAV file; --ticks can be at most " +
             std::to_string(kLongestWavRun) + " with --wav";
    }
    if (!options.trace_path.empty()) {
      trace_file = std::make_unique<OutputFile>("trace file", options.trace_path, true);
    }
    if (!options.wav_path.empty()) {
      wav_file = std::make_unique<OutputFile>("sound file", options.wav_path);
    }
    std::vector<std::pair<std::uint64_t, std::string>> requests = options.screens;
    // By tick, and in the order given within a tick: the last request of a file wins.
    std::stable_sort(requests.begin(), requests.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [tick, path] : requests) {
      auto file = std::make_unique<OutputFile>("screen file", path);
      const auto same = std::find_if(screens.begin(), screens.end(), [&](const ScreenOutput& s) {
        return s.file->same_file(*file);
      });
      if (same != screens.end()) {
        same->tick = tick;
        same->format = screen_format_of(path);
      } else {
        screens.push_back({std::move(file), tick, screen_format_of(path)});
      }
    }
    std::stable_sort(screens.begin(), screens.end(),
                     [](const ScreenOutput& a, const ScreenOutput& b) { return a.tick < b.tick; });
    for (const ScreenOutput& screen : screens) {
      if (trace_file) {
        if (auto error = collision("--trace", *trace_file, "--screen", *screen.file);
            !error.empty()) {
          return error;
        }
      }
      if (wav_file) {
        if (auto error = collision("--screen", *screen.file, "--wav", *wav_file); !error.empty()) {
          return error;
        }
      }
    }
    if (trace_file && wav_file) {
      if (auto error = collision("--trace", *trace_file, "--wav", *wav_file); !error.empty()) {
        return error;
      }
    }
    return replaced_input();
  }

  // An output on a file the run reads (its demo, its key file) would destroy the input.
  std::string replaced_input() const {
    std::vector<std::pair<std::string_view, const OutputFile*>> outputs;
    if (trace_file) outputs.emplace_back("--trace", trace_file.get());
    for (const ScreenOutput& screen : screens) outputs.emplace_back("--screen", screen.file.get());
    if (wav_file) outputs.emplace_back("--wav", wav_file.get());
    for (const auto& [input_option, input_path] : options.input_files) {
      const OutputFile input("input file", input_path);
      for (const auto& [output_option, output] : outputs) {
        if (auto error = collision(input_option, input, output_option, *output); !error.empty()) {
          return error;
        }
      }
    }
    return {};
  }

  // Makes sure every output can be written, in the order of the options, before any
  // is: the trace and the sound stay open, each picture's folder is tried.
  std::string prepare_outputs() {
    if (trace_file) {
      if (auto error = trace_file->prepare(true); !error.empty()) return error;
    }
    for (ScreenOutput& screen : screens) {
      if (auto error = screen.file->prepare(false); !error.empty()) return error;
    }
    if (wav_file) {
      if (auto error = wav_file->prepare(true); !error.empty()) return error;
    }
    std::string error;
    if (trace_file) {
      std::FILE* file = trace_file->open(error);
      // Standard output keeps the buffer it has; a file of our own gets a large one.
      // (The C library takes the size asked for only with the buffer itself: given
      // none, it keeps the file system's block, 4 kB.)
      if (file != nullptr && options.trace_path != "-") {
        trace_buffer.resize(kTraceBufferBytes);
        std::setvbuf(file, trace_buffer.data(), _IOFBF, trace_buffer.size());
      }
      trace.emplace(file);
    }
    if (wav_file) {
      std::FILE* file = wav_file->open(error);
      wav.emplace(file, HeadlessBackend::kSampleRate, wav_file->seekable());
      if (!wav->begin()) return wav_file->cannot_write(errno);
    }
    return {};
  }

  std::string open_outputs() {
    outputs_opened = true;
    std::string error = check_outputs();
    if (error.empty()) error = prepare_outputs();
    if (!error.empty()) discard_outputs();
    return error;
  }

  // The program's end or the stop: the pictures still due, the rest of the sound, and
  // each file put in its place once complete.
  void finish_outputs() {
    while (next_screen < screens.size()) write_screen(screens[next_screen++]);
    if (wav) {
      write_sound();
      if (!wav->finish()) throw OutputFailure{wav_file->cannot_write(errno)};
      wav.reset();
      if (auto error = wav_file->commit(); !error.empty()) throw OutputFailure{error};
    }
    if (trace) {
      trace.reset();
      if (auto error = trace_file->commit(); !error.empty()) throw OutputFailure{error};
    }
  }

  // What is not complete is removed; files already in their place stay.
  void discard_outputs() {
    trace.reset();
    wav.reset();
    trace_file.reset();
    wav_file.reset();
    screens.clear();
    next_screen = 0;
  }

  SimOptions options;       // what to simulate and which files to write
  HeadlessBackend backend;  // the virtual clock and the scheduled keys
  Platform platform;        // the services the game calls
  Game game;                // the real game, watched through this observer
  RunWatcher runs;          // each run's facts as it ends
  std::function<void(const GameState&, bool)> frame_observer;  // a test's view of the frames
  std::function<void(GameEvent)> event_observer;               // a test's view of the cycle
  std::function<void(std::string_view)> play_observer;         // a test's view of the sounds
  std::vector<char> trace_buffer;  // the trace file's stdio buffer: outlives the file
  std::unique_ptr<OutputFile> trace_file;                      // present with --trace
  std::optional<TraceWriter> trace;                            // writes the trace file
  std::vector<ScreenOutput> screens;                           // the --screen files by tick
  std::size_t next_screen = 0;                                 // first picture not yet due
  std::unique_ptr<OutputFile> wav_file;                        // present with --wav
  std::optional<WavStream> wav;                                // writes the sound file
  bool outputs_opened = false;                                 // open_outputs has run
  bool has_run = false;                                        // run() may be called once
};

Simulation::Simulation(SimOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  // The schedule takes the list over: a long demo or key file is held once.
  impl_->backend.schedule_all(std::move(impl_->options.inputs));
  impl_->options.inputs.clear();
  // A quit request (a demo's) ends the program as it did in the session.
  impl_->backend.set_quit_action([impl = impl_.get()] { impl->game.quit_game(); });
  impl_->backend.set_tick_hook(
      [impl = impl_.get()](std::uint64_t tick) { impl->leaving_tick(tick); });
  impl_->platform.music.set_play_observer([impl = impl_.get()](std::string_view music) {
    if (impl->trace) impl->traced(impl->trace->play(impl->backend.tick(), music));
    if (impl->play_observer) impl->play_observer(music);
  });
}

Simulation::~Simulation() = default;

std::string Simulation::open_outputs() {
  return impl_->open_outputs();
}

SimResult Simulation::run() {
  Impl& impl = *impl_;
  if (impl.has_run) throw std::logic_error("a simulation runs once");
  impl.has_run = true;
  if (!impl.outputs_opened) {
    if (std::string error = impl.open_outputs(); !error.empty()) throw std::runtime_error(error);
  }
  SimResult result;
  try {
    try {
      impl.game.start_up();
      impl.game.state().checkpoint = impl.options.checkpoint;
      impl.game.run_from(Step::RunStart);
    } catch (const ProgramEnd& end) {
      result.ended = true;
      result.exit_status = end.status;
      if (impl.trace) impl.traced(impl.trace->exit(impl.backend.tick(), end.status));
    } catch (const TickLimitReached&) {
      if (impl.trace) impl.traced(impl.trace->stop(impl.backend.tick()));
    } catch (const SimulationStop&) {
      if (impl.trace) impl.traced(impl.trace->stop(impl.backend.tick()));
    }
    result.last_tick = impl.backend.tick();
    result.last_run = impl.runs.last_run();
    impl.finish_outputs();
  } catch (const OutputFailure& failure) {
    result.last_tick = impl.backend.tick();
    result.output_error = failure.message;
    impl.discard_outputs();
  }
  return result;
}

void Simulation::set_frame_observer(std::function<void(const GameState&, bool hit)> observer) {
  impl_->frame_observer = std::move(observer);
}

void Simulation::set_event_observer(std::function<void(GameEvent)> observer) {
  impl_->event_observer = std::move(observer);
}

void Simulation::set_play_observer(std::function<void(std::string_view)> observer) {
  impl_->play_observer = std::move(observer);
}

HeadlessBackend& Simulation::backend() {
  return impl_->backend;
}
Platform& Simulation::platform() {
  return impl_->platform;
}
Game& Simulation::game() {
  return impl_->game;
}

}  // namespace lh
