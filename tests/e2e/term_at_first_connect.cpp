// Preloaded into the game by the end-to-end tests (LD_PRELOAD): the process sends
// itself SIGTERM the first time it connects a socket, which is early in start-up
// (SDL reaching the X server), long before a window shows; then the connection is
// made as asked. The signal so comes at the same moment of start-up on every run.
#include <dlfcn.h>
#include <sys/socket.h>

#include <atomic>
#include <csignal>

namespace {

using Connect = int (*)(int, const sockaddr*, socklen_t);

std::atomic<bool> signal_sent{false};  // once only: later connections are left alone

}  // namespace

extern "C" int connect(int socket, const sockaddr* address, socklen_t length) {
  if (!signal_sent.exchange(true)) std::raise(SIGTERM);
  static const auto real_connect = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
  return real_connect(socket, address, length);
}
