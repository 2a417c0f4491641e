#!/bin/sh
# Installs the peers the interpreter benchmark compares against: Lua 5.4 (python3 is part of the
# project's set-up already).
set -e
if ! command -v lua5.4 >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    $SUDO apt-get install -y --no-install-recommends lua5.4
fi
lua5.4 -v
