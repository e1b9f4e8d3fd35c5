#!/bin/sh
# Writes the help2man include of telimctl's manual page: a COMMANDS section with every
# command's help exactly as `telimctl help COMMAND` prints it.
# Usage: man-commands.sh TELIMCTL OUTPUT
set -eu
{
  echo "[COMMANDS]"
  echo ".nf"
  "$1" help --all | sed -e 's/\\/\\e/g' -e "s/^[.']/\\\\\\&&/"
  echo ".fi"
} >"$2"
