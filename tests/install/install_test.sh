#!/usr/bin/env bash
# Installs the built tree and checks the result.
#
#   install_test.sh tree BUILD SOURCE VERSION GUI PNGS [CONFIG]
#       cmake --install BUILD into a scratch prefix
#   install_test.sh deb  BUILD SOURCE VERSION GUI PNGS [CONFIG]
#       cpack -G DEB for BUILD, the package's control fields, the package unpacked with
#       dpkg-deb -x; exits 77 (skipped) where the Debian tools are missing
#
# GUI is 1 when telim-config was built, PNGS 1 when the PNG icons were drawn. Both modes
# check the layout under the prefix and run the installed programs with --version.
# TELIM_CMAKE and TELIM_CPACK name the cmake and cpack to use (default: those on PATH).
set -euo pipefail

if [ $# -lt 6 ]; then
  echo "usage: $0 tree|deb BUILD SOURCE VERSION GUI PNGS [CONFIG]" >&2
  exit 2
fi
mode=$1 build=$2 source=$3 version=$4 gui=$5 pngs=$6 config=${7:-}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/telim-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Runs a command quietly; on failure shows its output and stops.
run_logged() {
  local log=$scratch/log.txt
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "FAIL: $* ended with an error" >&2
    exit 1
  fi
}

# The width and height a PNG file states in its header, as "WxH".
png_size() {
  local signature
  signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  if [ "$signature" != 89504e470d0a1a0a ]; then
    echo "not-a-png"
    return
  fi
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}

# The value of KEY in a .desktop file.
desktop_value() {
  sed -n "s/^$2=//p" "$1" | head -n 1
}

# Checks the files under an installation prefix ($1, e.g. .../usr).
check_layout() {
  local prefix=$1
  local program
  for program in telimctl telim-modem-sim; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
  done
  if [ "$gui" = 1 ]; then
    [ -x "$prefix/bin/telim-config" ] || fail "bin/telim-config is missing or not executable"
  elif [ -e "$prefix/bin/telim-config" ]; then
    fail "bin/telim-config is installed by a build without the window"
  fi

  # Every help page, unchanged.
  local page count=0
  for page in "$source"/docs/help/*; do
    count=$((count + 1))
    local installed=$prefix/share/telim/help/${page##*/}
    if [ ! -f "$installed" ]; then
      fail "help page share/telim/help/${page##*/} is missing"
    elif ! cmp -s "$page" "$installed"; then
      fail "help page share/telim/help/${page##*/} differs from docs/help"
    fi
  done
  [ "$count" -gt 0 ] || fail "docs/help has no pages to compare with"

  [ "$gui" = 1 ] || return 0

  # The menu entry starts a program that is there and names an icon that is there.
  local desktop=$prefix/share/applications/telim-config.desktop
  if [ ! -f "$desktop" ]; then
    fail "share/applications/telim-config.desktop is missing"
  else
    local exec icon
    exec=$(desktop_value "$desktop" Exec)
    icon=$(desktop_value "$desktop" Icon)
    [ -x "$prefix/bin/${exec%% *}" ] || fail "the menu entry runs \"$exec\", which is not in bin/"
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
      fail "the menu entry's icon \"$icon\" is not in share/icons/hicolor/scalable/apps"
    if command -v desktop-file-validate >/dev/null; then
      desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the menu entry"
    fi
  fi
  cmp -s "$source/packaging/telim-config.svg" \
    "$prefix/share/icons/hicolor/scalable/apps/telim-config.svg" ||
    fail "share/icons/hicolor/scalable/apps/telim-config.svg is missing or differs"

  # Fixed-size icons: each as large as its folder says, and the 48x48 one menus expect.
  local png found=0
  for png in "$prefix"/share/icons/hicolor/*x*/apps/telim-config.png; do
    [ -e "$png" ] || continue
    found=$((found + 1))
    local folder=${png%/apps/*}
    folder=${folder##*/}
    local size
    size=$(png_size "$png")
    [ "$size" = "$folder" ] || fail "icon in $folder is $size"
  done
  if [ "$pngs" = 1 ]; then
    [ -f "$prefix/share/icons/hicolor/48x48/apps/telim-config.png" ] ||
      fail "the 48x48 icon is missing"
  elif [ "$found" -gt 0 ]; then
    fail "PNG icons installed by a build that drew none"
  fi
}

# Runs the installed programs; each must name itself and the project's version.
check_versions() {
  local prefix=$1
  local programs=(telimctl telim-modem-sim)
  [ "$gui" = 1 ] && programs+=(telim-config)
  local program out
  for program in "${programs[@]}"; do
    [ -x "$prefix/bin/$program" ] || continue
    # Only standard output: Qt may warn about the environment on standard error.
    if ! out=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/$program" --version 2>"$scratch/stderr.txt"); then
      fail "$program --version failed: $out $(cat "$scratch/stderr.txt")"
    elif [ "$out" != "$program $version" ]; then
      fail "$program --version printed \"$out\", expected \"$program $version\""
    fi
  done
}

case $mode in
tree)
  args=(--install "$build" --prefix "$scratch/usr")
  [ -n "$config" ] && args+=(--config "$config")
  run_logged "${TELIM_CMAKE:-cmake}" "${args[@]}"
  check_layout "$scratch/usr"
  check_versions "$scratch/usr"
  ;;

deb)
  for tool in dpkg-deb dpkg-shlibdeps file; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (packages dpkg-dev and file)"
      exit 77
    fi
  done
  args=(--config "$build/CPackConfig.cmake" -G DEB -B "$scratch/pkg")
  [ -n "$config" ] && args+=(-C "$config")
  run_logged "${TELIM_CPACK:-cpack}" "${args[@]}"

  arch=$(dpkg --print-architecture)
  deb=$scratch/pkg/telim-config_${version}_${arch}.deb
  if [ ! -f "$deb" ]; then
    echo "FAIL: cpack made no $(basename "$deb"); it made:" >&2
    ls "$scratch/pkg" >&2
    exit 1
  fi
  echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = telim-config ] || fail "Package is \"$(field Package)\""
  [ "$(field Version)" = "$version" ] || fail "Version is \"$(field Version)\""
  [ "$(field Architecture)" = "$arch" ] || fail "Architecture is \"$(field Architecture)\""
  [ "$(field Section)" = electronics ] || fail "Section is \"$(field Section)\""
  [ "$(field Maintainer)" = "Telim project" ] || fail "Maintainer is \"$(field Maintainer)\""
  # A summary line, then a long text that does not start by repeating it.
  summary=$(field Description | sed -n 1p)
  [ -n "$summary" ] || fail "the package has no summary line"
  [ "$(field Description | sed -n '2{s/^ *//;p}')" != "$summary" ] ||
    fail "the description repeats its summary line"
  [ "$(field Description | wc -l)" -gt 2 ] || fail "the package has no long description"

  # The dependencies come from the linked libraries (dpkg-shlibdeps), plus Qt's window
  # plugins, which no binary links.
  depends=$(field Depends)
  echo "depends: $depends"
  wanted=(libc6 libstdc++6)
  [ "$gui" = 1 ] && wanted+=(libqt6core6 libqt6widgets6 libqt6serialport6 qt6-qpa-plugins)
  names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
  for package in "${wanted[@]}"; do
    grep -Fxq "$package" <<<"$names" || fail "Depends does not name $package"
  done

  root=$scratch/root
  run_logged dpkg-deb -x "$deb" "$root"

  # Everything lies under /usr, in the folders this package owns or shares.
  strays=$(cd "$root" && find . ! -type d |
    { grep -Ev '^\./usr/(bin/[^/]+|share/(applications|icons/hicolor|telim)/.+)$' || true; })
  [ -z "$strays" ] || fail "files outside the expected folders:"$'\n'"$strays"

  # Stripped programs: debug information stays out of the package.
  for binary in "$root"/usr/bin/*; do
    if file -b "$binary" | grep -q 'not stripped\|with debug_info'; then
      fail "${binary##*/} is not stripped"
    fi
  done

  check_layout "$root/usr"
  check_versions "$root/usr"
  ;;

*)
  echo "unknown mode \"$mode\" (tree or deb)" >&2
  exit 2
  ;;
esac

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install $mode: all checks passed"
