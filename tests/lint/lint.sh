#!/usr/bin/env bash
# Checks of the code itself.
#   lint.sh format SOURCE           clang-format: every C++ file is formatted as .clang-format says
#   lint.sh tidy SOURCE BUILD       clang-tidy with .clang-tidy over the Qt-free layers and the
#                                   command-line programs (BUILD has compile_commands.json)
#   lint.sh layers SOURCE           no layer includes a layer above it, no Qt-free one Qt
# Exits 77 (skipped) when the tool is missing.
set -euo pipefail
mode=$1
source=$2
cd "$source"
git rev-parse --git-dir >/dev/null 2>&1 || { echo "SKIP: not a git checkout (the files come from git ls-files)"; exit 77; }

case $mode in
format)
  command -v clang-format >/dev/null || { echo "SKIP: clang-format is not installed"; exit 77; }
  # In batches on every core; a file that is not formatted is named in the diagnostics
  # ("FILE:LINE:COLUMN: error: code should be clang-formatted").
  report=$(git ls-files -z '*.cpp' '*.h' |
    xargs -0 -P "$(nproc)" -n 25 clang-format --dry-run --Werror 2>&1 >/dev/null) || true
  bad=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u || true)
  if [ -n "$bad" ]; then
    echo "not formatted as .clang-format says (run clang-format -i on them):"
    sed 's/^/  /' <<<"$bad"
    exit 1
  fi
  echo "every C++ file is formatted"
  ;;
tidy)
  build=$3
  command -v clang-tidy >/dev/null || { echo "SKIP: clang-tidy is not installed"; exit 77; }
  [ -f "$build/compile_commands.json" ] || { echo "FAIL: no $build/compile_commands.json"; exit 1; }
  status=0
  git ls-files 'src/model/*.cpp' 'src/device/*.cpp' 'src/files/*.cpp' 'src/service/*.cpp' 'src/engine/*.cpp' \
    'src/procedures/*.cpp' 'src/forms/*.cpp' 'src/sim/*.cpp' 'src/cli/*.cpp' 'tools/telimctl/*.cpp' 'tools/modem-sim/*.cpp' |
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null || status=$?
  [ "$status" = 0 ] && echo "clang-tidy found nothing"
  exit $status
  ;;
layers)
  # What each folder may include, besides itself and the standard library. The Qt-free
  # layers never include Qt.
  git ls-files 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' |
    xargs grep -nE '^#include ("[a-z-]+/|<Q)' /dev/null |
    awk -F: '
      BEGIN {
        allowed["src/model"] = " model "
        allowed["src/device"] = " device model "
        allowed["src/files"] = " files model "
        allowed["src/service"] = " service files model "
        allowed["src/engine"] = " engine files device model "
        allowed["src/procedures"] = " procedures device model "
        allowed["src/forms"] = " forms procedures service engine files device model "
        allowed["src/sim"] = " sim files device model "
        allowed["src/cli"] = " cli forms procedures service engine files device model "
        allowed["tools/modem-sim"] = " sim files device model "
        allowed["tools/telimctl"] = " cli report forms procedures service engine files device model "
        allowed["src/report"] = " report forms procedures service engine files device model "
        allowed["src/qt"] = " qt forms procedures service engine files device model "
        allowed["src/app"] = " app qt report cli forms procedures service engine files device model "
        qt["src/qt"] = 1; qt["src/app"] = 1; qt["src/report"] = 1
      }
      {
        file = $1; line = $2; text = $0; sub(/^[^:]*:[^:]*:/, "", text)
        folder = file; sub(/\/[^\/]*$/, "", folder)
        if (!(folder in allowed)) next
        if (text ~ /^#include <Q/) {
          if (!(folder in qt)) { print file ":" line ": a Qt-free layer includes Qt"; bad = 1 }
          next
        }
        layer = text; sub(/^#include "/, "", layer); sub(/\/.*/, "", layer)
        if (index(allowed[folder], " " layer " ") == 0) {
          print file ":" line ": " folder " may not include " layer "/ (" text ")"; bad = 1
        }
      }
      END {
        if (bad) exit 1
        print "every include keeps to the layers"
      }'
  ;;
*)
  echo "usage: $0 format|tidy|layers SOURCE [BUILD]" >&2
  exit 2
  ;;
esac
