#!/usr/bin/env bash
# Installs the built tree and checks the result.
#
#   install_test.sh tree    BUILD SOURCE VERSION GUI [CONFIG]
#       cmake --install BUILD into a scratch prefix
#   install_test.sh deb     BUILD SOURCE VERSION GUI [CONFIG]
#       cpack -G DEB for BUILD, the package's control fields, the package unpacked with
#       dpkg-deb -x; exits 77 (skipped) where the Debian tools are missing. The package
#       is left as BUILD/packaging/checked.deb for the lintian mode.
#   install_test.sh lintian BUILD SOURCE VERSION GUI [CONFIG]
#       lintian on BUILD/packaging/checked.deb: no error, no warning; exits 77 (skipped)
#       where lintian is missing
#
# GUI is 1 when telim-config was built. The tree and deb modes check the layout under the
# prefix and run the installed programs with --version and --help, without a display.
# TELIM_CMAKE and TELIM_CPACK name the cmake and cpack to use (default: those on PATH),
# TELIM_MAINTAINER the maintainer the package must name.
set -euo pipefail

if [ $# -lt 5 ]; then
  echo "usage: $0 tree|deb|lintian BUILD SOURCE VERSION GUI [CONFIG]" >&2
  exit 2
fi
mode=$1 build=$2 source=$3 version=$4 gui=$5 config=${6:-}
programs=(telimctl telim-modem-sim)
[ "$gui" = 1 ] && programs+=(telim-config)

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

  # The link test's chart: a plugin the window loads from <prefix>/<libdir>/telim when the
  # chart is first shown; the window itself does not link Qt Charts.
  local plugins
  plugins=$(find "$prefix/lib" -path '*/telim/telim-linkchart.so' 2>/dev/null || true)
  if [ -z "$plugins" ]; then
    fail "the chart plugin telim-linkchart.so is not in lib/telim or lib/<arch>/telim"
  elif [ "$(wc -l <<<"$plugins")" != 1 ]; then
    fail "more than one chart plugin: $plugins"
  elif command -v readelf >/dev/null; then
    local symbols
    symbols=$(readelf -W --dyn-syms "$plugins")
    grep -q ' telim_link_chart_create_1$' <<<"$symbols" ||
      fail "the chart plugin does not export telim_link_chart_create_1"
    readelf -W -d "$prefix/bin/telim-config" | grep -qi 'Qt6Charts' &&
      fail "telim-config links Qt Charts, which only the chart plugin should"
  fi

  # Fixed-size icons: every size, each as large as its folder says.
  local size
  for size in 16 24 32 48 64 128 256; do
    local png=$prefix/share/icons/hicolor/${size}x${size}/apps/telim-config.png
    if [ ! -f "$png" ]; then
      fail "the ${size}x${size} icon is missing"
    elif [ "$(png_size "$png")" != "${size}x${size}" ]; then
      fail "the icon in ${size}x${size} is $(png_size "$png")"
    fi
  done
}

# The copyright file, the changelog and a manual page for each program, which must explain
# every option the program's --help lists.
check_documents() {
  local prefix=$1
  local doc=$prefix/share/doc/telim-config
  cmp -s "$source/packaging/copyright" "$doc/copyright" ||
    fail "share/doc/telim-config/copyright is missing or differs from packaging/copyright"
  if ! gzip -dc "$doc/changelog.gz" 2>/dev/null | cmp -s - "$source/packaging/changelog"; then
    fail "share/doc/telim-config/changelog.gz is missing or differs from packaging/changelog"
  fi
  head -n 1 "$source/packaging/changelog" | grep -qF "($version)" ||
    fail "the changelog's latest entry is not for version $version"

  if ! command -v help2man >/dev/null; then
    echo "note: help2man is not installed, the manual pages are not checked"
    return 0
  fi
  local program page option
  for program in "${programs[@]}"; do
    page=$prefix/share/man/man1/$program.1.gz
    if [ ! -f "$page" ]; then
      fail "the manual page share/man/man1/$program.1.gz is missing"
      continue
    fi
    gzip -dc "$page" | sed 's/\\-/-/g' >"$scratch/page.txt"
    grep -q "^\.SH NAME" "$scratch/page.txt" || fail "the manual page of $program has no NAME"
    while read -r option; do
      grep -qF -- "$option" "$scratch/page.txt" ||
        fail "the manual page of $program does not mention $option"
    done < <(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$program" --help |
      grep -oE -- '--[a-z][a-z-]+' | sort -u)
  done
}

# Runs the installed programs without any display: each names itself and the project's
# version, and prints its help. The window, started without a display, says so in one
# line and ends with an error instead of aborting.
check_versions() {
  local prefix=$1
  local program out status
  local bare=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
  for program in "${programs[@]}"; do
    [ -x "$prefix/bin/$program" ] || continue
    if ! out=$("${bare[@]}" "$prefix/bin/$program" --version 2>"$scratch/stderr.txt"); then
      fail "$program --version failed: $out $(cat "$scratch/stderr.txt")"
    elif [ "$out" != "$program $version" ]; then
      fail "$program --version printed \"$out\", expected \"$program $version\""
    fi
    if ! out=$("${bare[@]}" "$prefix/bin/$program" --help 2>&1); then
      fail "$program --help failed: $out"
    elif ! grep -q -- "--version" <<<"$out"; then
      fail "$program --help does not list --version: $out"
    fi
  done
  [ "$gui" = 1 ] || return 0
  status=0
  out=$("${bare[@]}" TELIM_INSTANCE_DIR="$scratch" "$prefix/bin/telim-config" 2>&1) || status=$?
  if [ "$status" = 0 ] || [ "$status" -ge 128 ]; then
    fail "telim-config without a display ended with status $status: $out"
  elif [ "$(wc -l <<<"$out")" != 1 ] || ! grep -q "display" <<<"$out"; then
    fail "telim-config without a display did not say so in one line: $out"
  fi
}

case $mode in
tree)
  args=(--install "$build" --prefix "$scratch/usr")
  [ -n "$config" ] && args+=(--config "$config")
  run_logged "${TELIM_CMAKE:-cmake}" "${args[@]}"
  check_layout "$scratch/usr"
  check_documents "$scratch/usr"
  check_versions "$scratch/usr"
  ;;

deb)
  for tool in dpkg-deb dpkg-shlibdeps file readelf; do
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
  [ "$(field Maintainer)" = "${TELIM_MAINTAINER:-}" ] ||
    fail "Maintainer is \"$(field Maintainer)\", expected \"${TELIM_MAINTAINER:-}\""
  grep -qE '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<<"$(field Maintainer)" ||
    fail "Maintainer \"$(field Maintainer)\" is not \"Name <address>\""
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
  [ "$gui" = 1 ] && wanted+=(libqt6core6 libqt6widgets6 libqt6serialport6 libqt6charts6 qt6-qpa-plugins)
  names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
  for package in "${wanted[@]}"; do
    grep -Fxq "$package" <<<"$names" || fail "Depends does not name $package"
  done

  root=$scratch/root
  run_logged dpkg-deb -x "$deb" "$root"

  # Everything lies under /usr, in the folders this package owns or shares.
  strays=$(cd "$root" && find . ! -type d |
    { grep -Ev '^\./usr/(bin/[^/]+|lib/([^/]+/)?telim/telim-linkchart\.so|share/(applications|icons/hicolor|telim)/.+|share/doc/telim-config/(copyright|changelog\.gz)|share/man/man1/[^/]+\.1\.gz|share/lintian/overrides/telim-config)$' || true; })
  [ -z "$strays" ] || fail "files outside the expected folders:"$'\n'"$strays"

  # The programs and the chart plugin.
  elves=("$root"/usr/bin/*)
  while IFS= read -r plugin; do
    elves+=("$plugin")
  done < <(find "$root/usr/lib" -name telim-linkchart.so 2>/dev/null)

  # Hardened: position-independent, full RELRO (read-only relocations resolved at
  # start-up), stack protector and checked string and memory calls.
  for binary in "${elves[@]}"; do
    name=${binary##*/}
    # Read whole first: grep -q would end a pipe early.
    elf=$(readelf -W -h -l -d --dyn-syms "$binary")
    grep -q 'Type: *DYN' <<<"$elf" || fail "$name is not position-independent"
    grep -q GNU_RELRO <<<"$elf" || fail "$name has no RELRO segment"
    grep -q BIND_NOW <<<"$elf" || fail "$name is not linked with BIND_NOW"
    grep -q __stack_chk_fail <<<"$elf" || fail "$name has no stack protector"
    grep -qE '__[a-z]+_chk' <<<"$elf" || fail "$name has no checked calls"
  done

  # Stripped: debug information stays out of the package.
  for binary in "${elves[@]}"; do
    if file -b "$binary" | grep -q 'not stripped\|with debug_info'; then
      fail "${binary##*/} is not stripped"
    fi
  done

  check_layout "$root/usr"
  check_documents "$root/usr"
  check_versions "$root/usr"
  mkdir -p "$build/packaging"
  cp "$deb" "$build/packaging/checked.deb"
  ;;

lintian)
  if ! command -v lintian >/dev/null; then
    echo "SKIP: lintian is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
  deb=$build/packaging/checked.deb
  [ -f "$deb" ] || { echo "FAIL: no package to check: $deb (the deb mode makes it)" >&2; exit 1; }
  # Every tag lintian finds is shown; errors and warnings fail. Overridden tags (with
  # their reasons, in packaging/lintian-overrides) are shown too.
  status=0
  lintian --fail-on error,warning --display-info --show-overrides "$deb" >"$scratch/lintian.txt" 2>&1 || status=$?
  cat "$scratch/lintian.txt"
  [ "$status" = 0 ] || fail "lintian found errors or warnings (status $status)"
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
