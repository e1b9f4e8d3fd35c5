#!/usr/bin/env bash
# Installs what the build, the tests, the window and the package step need, from Debian's
# packages, on a minimal Debian 12 system (nothing assumed but Debian, git and root or sudo).
# Does nothing when everything is there already.
set -euo pipefail

packages=(
  # The build: compiler, build tools, test and benchmark libraries.
  cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
  # JSON for telimctl: what its commands print and what import reads; TOML for the network
  # plan.
  nlohmann-json3-dev libtomlplusplus-dev
  # The checks of the code: formatting and clang-tidy.
  clang-format clang-tidy
  # Fuzzing (scripts/fuzz.sh): clang, libFuzzer's runtime (none of clang's dependencies) and
  # llvm-symbolizer for the stacks of what it finds.
  clang libclang-rt-14-dev llvm
  # Qt. Charts needs the OpenGL module, which its package only recommends; the window
  # needs the window-system plugins (xcb), which Qt's packages only recommend too.
  qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins
  # The tests: the command-line checks, a virtual display, keystrokes, AT-SPI and a
  # screen reader.
  python3 xvfb xauth xdotool at-spi2-core python3-pyatspi dbus-x11 orca
  # The serial neighbours test (tests/e2e/serial-neighbours): the port's locks checked
  # against the serial programs a technician may run beside ours, each honouring another
  # lock (picocom flock, minicom the lock file, pyserial flock with exclusive=True).
  picocom minicom python3-serial
  # The commissioning report's tests read its PDF back as a customer's viewer would.
  poppler-utils
  # The package step and its checks: dependencies, manual pages, lintian, the menu entry.
  dpkg-dev file help2man lintian desktop-file-utils
)
[ "${TELIM_WITH_GUI_TOOLS:-0}" = 1 ] && packages+=(imagemagick)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" != 0 ]; then
  if command -v sudo >/dev/null; then SUDO=sudo; else
    echo "Missing packages (${missing[*]}) and not root: install them and run again." >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
