#include "app/simulator/simulation.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/simulator/screen_files.h"
#include "app/simulator/trace_writer.h"
#include "app/simulator/wav_writer.h"

namespace lh {
namespace {

constexpr std::string_view kProgramName = "lunar-hopper-sim";
constexpr std::size_t kTraceBufferBytes = 1 << 16;  // a frame record is about 1.5 kB

// Thrown from the tick hook when the clock would pass the --ticks limit.
struct TickLimitReached {};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

std::string cannot_write(std::string_view what, const std::string& path, int error) {
  return std::string(kProgramName) + ": cannot write " + std::string(what) + " " + path + ": " +
         std::strerror(error);
}

// Replaces the whole content of an open file.
bool replace_contents(std::FILE* file, const std::string& bytes) {
  std::rewind(file);
  if (::ftruncate(::fileno(file), 0) != 0) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

}  // namespace

struct Simulation::Impl final : GameObserver {
  explicit Impl(SimOptions options_in)
      : options(std::move(options_in)),
        backend(HeadlessBackend::Options{options.start_tick, options.no_sixteen_colour,
                                         !options.wav_path.empty()}),
        platform(backend),
        game(platform, this) {}

  // A --screen request and where it goes.
  struct ScreenCapture {
    std::uint64_t tick;    // written as the clock leaves this tick
    std::string path;      // the file named on the command line
    ScreenFormat format;   // .png picture or .txt cells
    bool written = false;  // each request is written once
  };

  void on_event(GameEvent event) override {
    if (trace) trace->event(backend.tick(), event);
    if (event_observer) event_observer(event);
  }

  void on_frame(const GameState& state, bool hit) override {
    if (trace) trace->frame(backend.tick(), state, hit);
    if (frame_observer) frame_observer(state, hit);
  }

  // The clock is about to leave tick n: take the pictures of n, then stop at the limit.
  void leaving_tick(std::uint64_t tick) {
    while (next_capture < captures.size() && captures[next_capture].tick <= tick) {
      write_capture(captures[next_capture++]);
    }
    if (tick >= options.ticks) throw TickLimitReached{};
  }

  void write_capture(ScreenCapture& capture) {
    capture.written = true;
    std::FILE* file = screen_files.at(capture.path).get();
    if (!replace_contents(file, screen_file_bytes(platform.screen, capture.format)) &&
        output_error.empty()) {
      output_error = cannot_write("screen file", capture.path, errno);
    }
  }

  std::string open_outputs() {
    outputs_opened = true;
    if (!options.trace_path.empty()) {
      std::FILE* file = stdout;
      if (options.trace_path != "-") {
        trace_file.reset(std::fopen(options.trace_path.c_str(), "wb"));
        if (!trace_file) return cannot_write("trace file", options.trace_path, errno);
        file = trace_file.get();
        // Standard output keeps the buffer it has; a file of our own gets a large one.
        std::setvbuf(file, nullptr, _IOFBF, kTraceBufferBytes);
      }
      trace.emplace(file);
    }
    for (const auto& [tick, path] : options.screens) {
      if (!screen_files.contains(path)) {
        OwnedFile file(std::fopen(path.c_str(), "wb"));
        if (!file) return cannot_write("screen file", path, errno);
        screen_files.emplace(path, std::move(file));
      }
      captures.push_back({tick, path, screen_format_of(path)});
    }
    // Pictures of the same tick are written in the order given.
    std::stable_sort(
        captures.begin(), captures.end(),
        [](const ScreenCapture& a, const ScreenCapture& b) { return a.tick < b.tick; });
    if (!options.wav_path.empty()) {
      wav_file.reset(std::fopen(options.wav_path.c_str(), "wb"));
      if (!wav_file) return cannot_write("sound file", options.wav_path, errno);
    }
    return {};
  }

  // The program's end or the stop: the pictures still due, the sound, the trace's end.
  void finish_outputs() {
    for (ScreenCapture& capture : captures) {
      if (!capture.written) write_capture(capture);
    }
    next_capture = captures.size();
    for (auto& [path, file] : screen_files) {
      if (std::fclose(file.release()) != 0 && output_error.empty()) {
        output_error = cannot_write("screen file", path, errno);
      }
    }
    if (wav_file) {
      const bool written =
          write_wav(wav_file.get(), HeadlessBackend::kSampleRate, backend.samples());
      if ((std::fclose(wav_file.release()) != 0 || !written) && output_error.empty()) {
        output_error = cannot_write("sound file", options.wav_path, errno);
      }
    }
    if (trace) {
      trace.reset();
      const bool closed =
          trace_file ? std::fclose(trace_file.release()) == 0 : std::fflush(stdout) == 0;
      if (!closed && output_error.empty()) {
        output_error = cannot_write("trace file", options.trace_path, errno);
      }
    }
  }

  // A demo's inputs at their moments. A quit request ends the program as it did in the
  // session; a pause changes nothing, since the game clock stood still through it.
  void schedule_demo() {
    for (const DemoEvent& event : options.demo_events) {
      if (const auto* key = std::get_if<KeyPress>(&event.what)) {
        backend.schedule_key(event.at.tick, *key, event.at.arrival);
      } else if (std::holds_alternative<QuitRequest>(event.what)) {
        backend.schedule_quit(event.at.tick, event.at.arrival);
      }
    }
    backend.set_quit_action([this] { game.quit_game(); });
  }

  SimOptions options;       // what to simulate and which files to write
  HeadlessBackend backend;  // the virtual clock and the scheduled keys
  Platform platform;        // the services the game calls
  Game game;                // the real game, watched through this observer
  std::function<void(const GameState&, bool)> frame_observer;  // a test's view of the frames
  std::function<void(GameEvent)> event_observer;               // a test's view of the cycle
  std::function<void(std::string_view)> play_observer;         // a test's view of the sounds
  std::optional<TraceWriter> trace;                            // present with --trace
  OwnedFile trace_file;                                        // null for standard output
  std::map<std::string, OwnedFile> screen_files;               // one open file per --screen path
  std::vector<ScreenCapture> captures;                         // the --screen requests by tick
  std::size_t next_capture = 0;                                // first request not yet due
  OwnedFile wav_file;                                          // present with --wav
  bool outputs_opened = false;                                 // open_outputs has run
  bool has_run = false;                                        // run() may be called once
  std::string output_error;                                    // first failure to write an output
};

Simulation::Simulation(SimOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  for (const TimedKey& timed : impl_->options.keys) {
    impl_->backend.schedule_key(timed.tick, timed.key, timed.arrival);
  }
  impl_->schedule_demo();
  impl_->backend.set_tick_hook(
      [impl = impl_.get()](std::uint64_t tick) { impl->leaving_tick(tick); });
  impl_->platform.music.set_play_observer([impl = impl_.get()](std::string_view music) {
    if (impl->trace) impl->trace->play(impl->backend.tick(), music);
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
    impl.game.start_up();
    impl.game.state().checkpoint = impl.options.checkpoint;
    impl.game.run_from(Step::RunStart);
  } catch (const ProgramEnd& end) {
    result.ended = true;
    result.exit_status = end.status;
    if (impl.trace) impl.trace->exit(impl.backend.tick(), end.status);
  } catch (const TickLimitReached&) {
    if (impl.trace) impl.trace->stop(impl.backend.tick());
  } catch (const SimulationStop&) {
    if (impl.trace) impl.trace->stop(impl.backend.tick());
  }
  result.last_tick = impl.backend.tick();
  impl.finish_outputs();
  result.output_error = impl.output_error;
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
