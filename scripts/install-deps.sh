#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Installs nothing when everything is present; as a non-root user it only prints the command.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsfml-dev libtinyxml-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick python3 python3-xlib fonts-dejavu-core
)
if [ "${ZELMO_FUZZ:-0}" = 1 ]; then
  # libFuzzer and the sanitizer runtimes of clang are only recommended by clang itself.
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
