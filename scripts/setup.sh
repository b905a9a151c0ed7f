#!/bin/sh
# Installs what the build needs (Debian 12) and builds MorsiloStudio into build/.
# Sourced by run.sh and test.sh; safe to run again: it installs only what is missing.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${MORSILO_BUILD_DIR:-"$ROOT/build"}

missing=""
for pkg in $(grep -v '^#' "$ROOT/scripts/packages.txt"); do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $pkg"
    fi
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        SUDO=sudo
    fi
    $SUDO apt-get update -q
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi

# MORSILO_JOBS caps the parallel jobs on a shared machine; by default every core is used.
jobs=${MORSILO_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Warnings stop the build only for our own checks (test.sh sets this): a build for use never
# fails on one. Given on every run, so that the folder does not keep what the last run chose.
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORSILO_WARNINGS_AS_ERRORS="${MORSILO_WARNINGS_AS_ERRORS:-OFF}"
cmake --build "$BUILD_DIR" --parallel "$jobs"
