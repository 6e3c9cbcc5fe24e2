#!/usr/bin/env bash
# Installs what the project needs from Debian's packages, and nothing it has already.
#
#   scripts/setup.sh play   what building and playing the game need
#   scripts/setup.sh tools  the build tools alone (the browser build brings its own
#                           compiler and needs none of the libraries)
#   scripts/setup.sh test   that, and the tests, benchmarks, sanitizer and fuzz builds
#                           and the end-to-end tools (the default)
#   scripts/setup.sh deb    what building the game needs, and making and checking its
#                           Debian package (make deb)
set -euo pipefail

# Building and playing: a compiler, the build tools and the libraries the programs link.
play_packages=(
  g++ cmake ninja-build pkg-config make
  libsdl2-dev libwayland-dev libpng-dev libcli11-dev libtomlplusplus-dev
)
# Testing: clang for the sanitizer and fuzz builds with llvm's symbolizer for their
# reports, GoogleTest, Google Benchmark, a private X server with the tools that drive
# and read it (xdotool; xwd from x11-apps; xwininfo from x11-utils), /usr/bin/time for
# the memory benchmarks, the AppStream validator for the metainfo file, and the two
# sound servers players use, with their recording tools and the session bus PipeWire's
# session manager wants (the real-server sound tests start private ones), and two
# headless Wayland compositors (sway; weston, whose headless back end offers no input
# seat) with wtype to type and grim to take screenshots.
test_packages=(
  clang libclang-rt-14-dev llvm libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev xvfb xauth xdotool x11-apps x11-utils imagemagick time appstream
  pulseaudio pulseaudio-utils pipewire pipewire-bin pipewire-pulse wireplumber dbus-daemon
  sway weston grim wtype
)

# The Debian package: debhelper (which brings the manual page tools), dpkg's own build
# tools and lintian to check the result.
deb_packages=(debhelper dpkg-dev lintian)

# The build tools, which the browser build needs too.
tool_packages=(cmake ninja-build make)

case "${1:-test}" in
  tools) packages=("${tool_packages[@]}") ;;
  play) packages=("${play_packages[@]}") ;;
  deb) packages=("${play_packages[@]}" "${deb_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [tools|play|test|deb]" >&2
    exit 2
    ;;
esac
# Packages a target asks for on top (scripts/setup-web.sh: the browser build's).
read -r -a extra_packages <<< "${LH_EXTRA_PACKAGES:-}"
packages+=("${extra_packages[@]}")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
