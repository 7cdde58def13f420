#!/usr/bin/env bash
# Installs the Debian packages one kind of work needs:
#   scripts/install-deps.sh play     building the game and playing it
#   scripts/install-deps.sh test     the above, and what the tests, the benchmarks (the suite
#                                    builds them too), the test display and the installed-package
#                                    test (the package group) need, and the compiler cache
#   scripts/install-deps.sh bench    the test group, and perf for profiling the game (the
#                                    findings are in docs/performance.md)
#   scripts/install-deps.sh fuzz     the above, and clang with libFuzzer
#   scripts/install-deps.sh windows  the test group, and the MinGW-w64 cross compilers, Wine,
#                                    zip, NSIS and icoutils (the setup program, the exe's icon),
#                                    the locale sources (the setup program's Polish test) and
#                                    what fetching and building the Windows dependencies from
#                                    Debian's source packages needs
#   scripts/install-deps.sh package  building the game, making its .deb (scripts/package.sh) and
#                                    checking it with lintian
# Installs nothing when everything is present; as a non-root user it only prints the command.
set -euo pipefail

# gettext compiles the translations (po/*.po) into the data package.
play=(cmake g++ make pkg-config libsfml-dev libtinyxml-dev libx11-dev libxcb1-dev libxrandr-dev gettext)
test=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-xkb-utils imagemagick python3
  python3-xlib python3-pil python3-psutil fonts-dejavu-core desktop-file-utils appstream ccache)
# CPack finds the .deb's dependencies with dpkg-shlibdeps; lintian is Debian's package checker.
package=(dpkg-dev file lintian)
bench=(linux-perf)
# libFuzzer and the sanitizer runtimes of clang are only recommended by clang itself.
fuzz=(clang libclang-rt-14-dev)
# The posix thread model gives std::thread; zlib comes prebuilt for MinGW; the libraries
# built from source packages need dpkg-dev (dpkg-source) and the archive tools. makensis builds
# the setup program, icotool the icon, wrestool reads resources back; the setup program's test
# makes a Polish locale of its own from the sources in locales.
windows=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev wine64 zip unzip dpkg-dev xz-utils bzip2 ca-certificates nsis icoutils locales)

case "${1:-}" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}" "${package[@]}") ;;
  bench) packages=("${play[@]}" "${test[@]}" "${package[@]}" "${bench[@]}") ;;
  fuzz) packages=("${play[@]}" "${test[@]}" "${package[@]}" "${fuzz[@]}") ;;
  windows) packages=("${play[@]}" "${test[@]}" "${package[@]}" "${windows[@]}") ;;
  package) packages=("${play[@]}" "${package[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh play|test|bench|fuzz|windows|package" >&2
    exit 2
    ;;
esac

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
