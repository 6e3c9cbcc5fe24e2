// lunar-hopper-sim: the game on a virtual clock, driven by the command line.
// Exit status 0 when the program ended or the tick limit stopped it; 2 for bad input or
// an output that could not be written; 1 when the simulator itself failed.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "app/runs/run_facts.h"
#include "app/simulator/options.h"
#include "app/simulator/output_file.h"
#include "app/simulator/simulation.h"
#include "app/standard_streams.h"

namespace {

constexpr int kExitBadInput = 2;  // a malformed command line or an output that cannot be written
constexpr int kExitInternal = 1;  // the simulator itself failed

int report(const std::string& line, int status) {
  lh::report_line(line);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  lh::secure_standard_streams();
  lh::remove_temporary_files_on_signal();
  std::signal(SIGXFSZ, SIG_IGN);  // a file size limit is a failed write, reported as such
  lh::CommandLine command = lh::parse_command_line(argc, argv);
  switch (command.action) {
    case lh::CommandLine::Action::Help:
      std::fputs(command.message.c_str(), stdout);
      return 0;
    case lh::CommandLine::Action::Error:
      return report(command.message, kExitBadInput);
    case lh::CommandLine::Action::Run:
      break;
  }
  if (!command.warning.empty()) lh::report_line(command.warning);
  try {
    const bool summary = command.options.summary;
    lh::Simulation simulation(std::move(command.options));
    if (const std::string error = simulation.open_outputs(); !error.empty()) {
      return report(error, kExitBadInput);
    }
    const lh::SimResult result = simulation.run();
    if (!result.output_error.empty()) return report(result.output_error, kExitBadInput);
    if (summary) std::printf("%s\n", lh::facts_json(result.last_run, result.last_tick).c_str());
    return 0;
  } catch (const std::exception& error) {
    return report(std::string("lunar-hopper-sim: ") + error.what(), kExitInternal);
  }
}
