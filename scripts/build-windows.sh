#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows with Debian's MinGW-w64 and packs it as a zip and as a
# setup program (Debian's NSIS, packaging/zelmo-setup.nsi).
#   scripts/build-windows.sh           the libraries (cached), the game,
#                                      build-windows/zelmo-<version>-windows-x86_64.zip and
#                                      build-windows/zelmo-<version>-windows-x86_64-setup.exe
#   scripts/build-windows.sh --tests   the same, with the test programs in build-windows/
#   scripts/build-windows.sh --deps    only the libraries; prints their prefix
#
# The libraries come from Debian's own source packages, fetched with apt through a private
# deb-src list made from the URIs this machine's apt sources already use, checked against the
# Sources index, built static and kept in
#   ${ZELMO_WINDOWS_DEPS:-${XDG_CACHE_HOME:-~/.cache}/zelmo/windows-deps}/<versions and toolchain>
# so that later runs reuse them. Any failure stops with one line naming what failed.
set -euo pipefail
cd "$(dirname "$0")/.."
src_root=$PWD

mode=zip
case "${1:-}" in
    "") ;;
    --tests) mode=tests ;;
    --deps) mode=deps ;;
    *)
        echo "usage: scripts/build-windows.sh [--tests | --deps]" >&2
        exit 2
        ;;
esac

fail() {
    echo "build-windows: $*" >&2
    exit 1
}

./scripts/install-deps.sh windows

host=x86_64-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix
jobs=2
toolchain_file=$src_root/cmake/mingw-w64-x86_64.cmake

cache_root=${ZELMO_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/zelmo/windows-deps}
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" \
    "$cache_root/sources" || fail "cannot create the cache folder $cache_root"

# --- Private deb-src list ------------------------------------------------------------------
. /etc/os-release
release=${VERSION_CODENAME:?}
# openal-soft of this release has no downloadable files any more; the next release's orig
# tarball builds.
fallback_release=trixie

python3 - "$apt_dir/parts/zelmo-src.sources" "$release" "$fallback_release" <<'EOF' ||
import glob, re, sys

out, release, fallback = sys.argv[1:4]
entries = []  # (uris, suites, components, signed_by)

def add(types, uris, suites, comps, signed):
    if 'deb' not in types.split():
        return
    suites = [s for s in suites.split() if s == release or s.startswith(release + '-')]
    if suites:
        entries.append((uris, suites, comps, signed))

for path in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    for stanza in re.split(r'\n\s*\n', open(path).read()):
        fields, key = {}, None
        for line in stanza.splitlines():
            if line.startswith('#') or not line.strip():
                continue
            if line[0] in ' \t' and key:
                fields[key] += ' ' + line.strip()
                continue
            key, _, value = line.partition(':')
            key = key.strip().lower()
            fields[key] = value.strip()
        if fields.get('enabled', 'yes').lower() == 'no':
            continue
        add(fields.get('types', ''), fields.get('uris', ''), fields.get('suites', ''),
            fields.get('components', 'main'), fields.get('signed-by', ''))

for path in ['/etc/apt/sources.list'] + sorted(glob.glob('/etc/apt/sources.list.d/*.list')):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        line = line.split('#', 1)[0].strip()
        signed = ''
        m = re.match(r'^(\S+)\s+\[([^\]]*)\]\s+(.*)$', line)
        if m:
            opts = dict(o.split('=', 1) for o in m.group(2).split() if '=' in o)
            signed = opts.get('signed-by', '')
            line = m.group(1) + ' ' + m.group(3)
        parts = line.split()
        if len(parts) >= 4:
            add(parts[0], parts[1], parts[2], ' '.join(parts[3:]), signed)

if not entries:
    sys.exit(1)
with open(out, 'w') as f:
    for uris, suites, comps, signed in entries:
        if release in suites:
            suites = suites + [fallback]
        f.write('Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n' %
                (uris, ' '.join(suites), comps))
        if signed:
            f.write('Signed-By: %s\n' % signed)
        f.write('\n')
EOF
    fail "no Debian archive for $release found in the apt sources under /etc/apt"

apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o Dir::State::status=/dev/null -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" -qq update >"$apt_dir/update.log" 2>&1 ||
    fail "apt-get update of the source lists failed (see $apt_dir/update.log)"
# apt-get update ends well, with warnings only, when the archive cannot be reached: without an
# index of this release (a fresh one or one kept from an earlier run) nothing can be fetched.
apt-get "${apt_opts[@]}" indextargets --format '$(RELEASE)' 'Identifier: Sources' |
    grep -x "$release" >/dev/null ||
    fail "cannot download the $release Sources index: $(grep -m 1 '^[WE]: ' "$apt_dir/update.log" ||
        echo "see $apt_dir/update.log")"

# Writes, for every source package named and for both releases, the newest version in that
# release (its -updates and -security suites included) as "REC name release version directory
# uri", followed by "FILE name release sha256 filename" per file of the package.
source_records() { # release fallback-release packages...
    local targets
    targets=$(apt-get "${apt_opts[@]}" indextargets --format '$(FILENAME) $(REPO_URI) $(RELEASE)' \
        'Identifier: Sources') || return 1
    python3 - "$targets" "$@" <<'EOF'
import subprocess, re, sys
from functools import cmp_to_key

targets, releases, packages = sys.argv[1], sys.argv[2:4], set(sys.argv[4:])

def newer(a, b):
    r = subprocess.run(['dpkg', '--compare-versions', a[0], 'gt', b[0]])
    return -1 if r.returncode == 0 else 1

found = {}
for line in targets.splitlines():
    path, uri, suite = line.split()
    release = next((r for r in releases if suite == r or suite.startswith(r + '-')), None)
    if release is None:
        continue
    # apt keeps the index compressed as it likes; its helper reads any form.
    text = subprocess.run(['/usr/lib/apt/apt-helper', 'cat-file', path], check=True,
                          capture_output=True).stdout.decode('utf-8', 'replace')
    for stanza in text.split('\n\n'):
        m = re.match(r'Package: (\S+)\n', stanza)
        if not m or m.group(1) not in packages:
            continue
        version = re.search(r'^Version: (.*)$', stanza, re.M).group(1)
        directory = re.search(r'^Directory: (.*)$', stanza, re.M).group(1)
        sums = re.search(r'^Checksums-Sha256:\n((?: .*\n?)*)', stanza, re.M)
        files = [l.split() for l in sums.group(1).splitlines() if l.strip()] if sums else []
        found.setdefault((m.group(1), release), []).append(
            (version, directory, uri.rstrip('/'), files))
for (package, release), candidates in sorted(found.items()):
    version, directory, uri, files = sorted(candidates, key=cmp_to_key(newer))[0]
    print('REC', package, release, version, directory, uri)
    for sha, size, name in files:
        print('FILE', package, release, sha, name)
EOF
}

# Downloads one file of a source package into the shared sources folder, checked against the
# Sources index's SHA-256; a file already there with the right sum is kept.
fetch_file() { # uri directory name sha256
    local dest=$cache_root/sources/$3
    if [ -f "$dest" ] && echo "$4  $dest" | sha256sum -c --status; then
        return 0
    fi
    rm -f "$dest"
    /usr/lib/apt/apt-helper "${apt_opts[@]}" download-file "$1/$2/$3" "$dest.part" \
        "SHA256:$4" >"$dest.log" 2>&1 || {
        rm -f "$dest.part"
        return 1
    }
    echo "$4  $dest.part" | sha256sum -c --status || {
        rm -f "$dest.part"
        echo "checksum mismatch" >>"$dest.log"
        return 1
    }
    mv "$dest.part" "$dest"
    rm -f "$dest.log"
}

# Fetches a source package's orig tarball, and with "debian" its Debian tarball too, and
# records version and file names in the associative arrays below.
declare -A pkg_version pkg_orig pkg_debian
fetch_package() { # name release [debian]
    local name=$1 rel=$2 tag version directory uri sha file orig="" debian=""
    read -r tag _ _ version directory uri < <(grep "^REC $name $rel " "$records") ||
        fail "source package $name not found in the $rel Sources index"
    while read -r tag _ _ sha file; do
        case "$file" in
            *.orig.tar.*[!c]) orig=$file ;;
            *.debian.tar.*)
                [ "${3:-}" = debian ] || continue
                debian=$file
                ;;
            *) continue ;;
        esac
        fetch_file "$uri" "$directory" "$file" "$sha" || return 1
    done < <(grep "^FILE $name $rel " "$records")
    [ -n "$orig" ] || fail "source package $name $version has no orig tarball"
    pkg_version[$name]=$version
    pkg_orig[$name]=$orig
    pkg_debian[$name]=$debian
}

records=$apt_dir/records.txt
source_records "$release" "$fallback_release" freetype libogg libvorbis flac libsfml tinyxml \
    openal-soft >"$records" || fail "cannot read the Sources index in $apt_dir/lists"

# Upstream sources as Debian ships them; only TinyXML takes Debian's patches (fixes to its
# parser), the others' patches concern Debian's own packaging.
packages=(freetype libogg libvorbis flac libsfml)
for p in "${packages[@]}"; do
    fetch_package "$p" "$release" ||
        fail "cannot download source package $p (see $cache_root/sources/*.log)"
done
fetch_package tinyxml "$release" debian ||
    fail "cannot download source package tinyxml (see $cache_root/sources/*.log)"
if ! fetch_package openal-soft "$release"; then
    fetch_package openal-soft "$fallback_release" ||
        fail "cannot download source package openal-soft from $release or $fallback_release (see $cache_root/sources/*.log)"
fi
rm -f "$cache_root"/sources/*.log
packages+=(tinyxml openal-soft)

# --- Cache key: versions, toolchain and this recipe ----------------------------------------
gtest_version=$(dpkg-query -W -f='${Version}' libgtest-dev)
key_text=$(
    for p in "${packages[@]}"; do echo "$p ${pkg_version[$p]} ${pkg_orig[$p]} ${pkg_debian[$p]}"; done
    echo "googletest $gtest_version"
    $cxx --version | head -n1
    $cc --version | head -n1
    dpkg-query -W -f='${Version}\n' mingw-w64-x86-64-dev
    cmake --version | head -n1
    sed -n '/^# --- Recipe/,/^# --- End of recipe/p' "$0"
    cat "$toolchain_file"
)
key=$(sha256sum <<<"$key_text" | cut -c1-16)
prefix=$cache_root/$key

if [ ! -f "$prefix/.complete" ]; then
    # Through the compiler cache when it is installed, so that a new set of versions recompiles
    # only the libraries that changed; the cache does not take part in the key.
    if command -v ccache >/dev/null; then
        export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    fi
    work=$cache_root/$key.work.$$
    rm -rf "$work"
    mkdir -p "$work/prefix"
    trap 'rm -rf "$work"' EXIT
    start=$(date +%s)
    echo "Building the Windows libraries into $prefix (log: $work/<name>.log)" >&2

    unpack() { # name -> prints the source folder
        local name=$1 dir=$work/src/$1
        mkdir -p "$dir"
        tar -xf "$cache_root/sources/${pkg_orig[$name]}" -C "$dir" --strip-components=1 ||
            fail "cannot unpack ${pkg_orig[$name]}"
        if [ -n "${pkg_debian[$name]}" ]; then
            tar -xf "$cache_root/sources/${pkg_debian[$name]}" -C "$dir" ||
                fail "cannot unpack ${pkg_debian[$name]}"
            if [ -f "$dir/debian/patches/series" ]; then
                local patch
                while read -r patch _; do
                    case "$patch" in "" | \#*) continue ;; esac
                    patch -d "$dir" -p1 -s -N <"$dir/debian/patches/$patch" >/dev/null ||
                        fail "Debian patch $patch of $name does not apply"
                done <"$dir/debian/patches/series"
            fi
        fi
        echo "$dir"
    }

    # One line per library, so that the log shows where the time of a cold build goes.
    built() { # name start
        echo "$1 built in $(($(date +%s) - $2)) s" >&2
    }

    # With --target, builds only that target (and what it needs) instead of everything the
    # project defines by default.
    cmake_dep() { # name source-dir [--target target] cmake-args...
        local name=$1 dir=$2 lib_start target=()
        lib_start=$(date +%s)
        shift 2
        if [ "${1:-}" = --target ]; then
            target=(--target "$2")
            shift 2
        fi
        {
            cmake -S "$dir" -B "$work/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
                -DZELMO_WINDOWS_DEPS="$work/prefix" -DCMAKE_BUILD_TYPE=Release \
                -DCMAKE_INSTALL_PREFIX="$work/prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
                cmake --build "$work/build/$name" -j"$jobs" "${target[@]}" &&
                cmake --install "$work/build/$name"
        } >"$work/$name.log" 2>&1 || {
            tail -n 20 "$work/$name.log" >&2
            fail "building $name ${pkg_version[$name]:-} failed (log above)"
        }
        built "$name" "$lib_start"
    }

# --- Recipe (a change here rebuilds the libraries) -----------------------------------------
# Only what the game, its tests and the zip link: no programs, examples, tests or documents of
# the libraries, and none of their optional parts the game cannot reach.

    d=$(unpack freetype)
    # Font drivers: TrueType and CFF/OpenType (with the PostScript helpers CFF needs) and the
    # autofitter, which SFML's glyph loading forces; the smooth and monochrome renderers. The
    # bitmap, Type 1, CID, Type 42, PFR and Windows FNT drivers, the SDF and SVG renderers, the
    # glyph cache and the LZW and bzip2 streams (used by the PCF driver only) are left out. The
    # gzip stream stays: the sfnt module unpacks WOFF fonts with it.
    sed -i -E '\#^  src/(bdf|bzip2|cache|cid|lzw|pcf|pfr|sdf|svg|type1|type42|winfonts)/#d' \
        "$d/CMakeLists.txt"
    sed -i -E '/ (t1|t1cid|pfr|t42|winfnt|pcf|bdf)_driver_class|sdf_renderer_class|svg_renderer_class/d' \
        "$d/include/freetype/config/ftmodule.h"
    cmake_dep freetype "$d" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

    d=$(unpack libogg)
    cmake_dep libogg "$d" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF

    d=$(unpack libvorbis)
    cmake_dep libvorbis "$d" -DBUILD_TESTING=OFF

    d=$(unpack flac)
    # The library alone: its project also builds a benchmark and helper libraries of its programs.
    cmake_dep flac "$d" --target FLAC -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
        -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF \
        -DWITH_STACK_PROTECTOR=OFF

    d=$(unpack openal-soft)
    # CMake 3.25 has no BUILD_LOCAL_INTERFACE; the library's own build needs only the plain form.
    sed -i 's/BUILD_LOCAL_INTERFACE/BUILD_INTERFACE/g' "$d/CMakeLists.txt"
    # Installing the static library's export set fails on an internal target; the library and
    # its headers are copied below instead. The legacy EAX extension is left out: SFML does not
    # ask for it. The backends stay those of Windows (WASAPI, DirectSound, WinMM) and the null and
    # wave writers.
    cmake_dep openal-soft "$d" -DLIBTYPE=STATIC -DALSOFT_EAX=OFF -DALSOFT_UPDATE_BUILD_VERSION=OFF \
        -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF -DALSOFT_INSTALL=OFF -DALSOFT_INSTALL_CONFIG=OFF \
        -DALSOFT_INSTALL_HRTF_DATA=OFF -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF \
        -DALSOFT_INSTALL_EXAMPLES=OFF -DALSOFT_INSTALL_UTILS=OFF -DALSOFT_NO_CONFIG_UTIL=ON \
        -DALSOFT_BACKEND_PIPEWIRE=OFF -DALSOFT_BACKEND_PULSEAUDIO=OFF -DALSOFT_BACKEND_JACK=OFF \
        -DALSOFT_BACKEND_SDL2=OFF -DALSOFT_BACKEND_PORTAUDIO=OFF
    mkdir -p "$work/prefix/include/AL" "$work/prefix/lib"
    cp "$d"/include/AL/*.h "$work/prefix/include/AL/"
    cp "$work/build/openal-soft/libOpenAL32.a" "$work/prefix/lib/libOpenAL32.a"
    ln -s libOpenAL32.a "$work/prefix/lib/libopenal32.a"

    d=$(unpack libsfml)
    # The +dfsg tarball lacks the prebuilt Windows libraries that SFML's install step copies.
    mkdir -p "$d/extlibs/bin/x64" "$d/extlibs/libs-mingw/x64"
    cmake_dep libsfml "$d" -DSFML_USE_STATIC_STD_LIBS=ON -DSFML_BUILD_NETWORK=OFF \
        -DSFML_BUILD_EXAMPLES=OFF -DSFML_BUILD_DOCUMENTATION=OFF -DSFML_USE_SYSTEM_DEPS=ON \
        -DCMAKE_CXX_FLAGS="-DAL_LIBTYPE_STATIC" -DCMAKE_C_FLAGS="-DAL_LIBTYPE_STATIC"

    # TinyXML has no build system of its own; Debian builds it without TIXML_USE_STL too.
    d=$(unpack tinyxml)
    tinyxml_start=$(date +%s)
    {
        mkdir -p "$work/build/tinyxml" "$work/prefix/include" "$work/prefix/lib/pkgconfig" &&
            for f in tinyxml tinystr tinyxmlerror tinyxmlparser; do
                $cxx -O2 -c "$d/$f.cpp" -o "$work/build/tinyxml/$f.o" || exit 1
            done &&
            $host-ar rcs "$work/prefix/lib/libtinyxml.a" "$work/build/tinyxml"/*.o &&
            cp "$d/tinyxml.h" "$d/tinystr.h" "$work/prefix/include/" &&
            printf '%s\n' "prefix=$prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' \
                '' 'Name: TinyXml' 'Description: simple, small, C++ XML parser' \
                "Version: 2.6.2" 'Libs: -L${libdir} -ltinyxml' 'Cflags: -I${includedir}' \
                >"$work/prefix/lib/pkgconfig/tinyxml.pc"
    } >"$work/tinyxml.log" 2>&1 || fail "building tinyxml ${pkg_version[tinyxml]} failed (see $work/tinyxml.log)"
    built tinyxml "$tinyxml_start"

    # The tests use GoogleTest alone, not its mocking library.
    cmake_dep googletest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
        -Dgtest_disable_pthreads=OFF

    # SFML's package configuration asks for the system's GL library as OpenGL32; MinGW names it
    # in lower case, which a Linux file system tells apart.
    ln -s "/usr/$host/lib/libopengl32.a" "$work/prefix/lib/libOpenGL32.a" ||
        fail "cannot link MinGW's libopengl32.a into the libraries' folder"
# --- End of recipe -------------------------------------------------------------------------

    printf '%s\n' "$key_text" >"$work/prefix/VERSIONS"
    # pkg-config files name the prefix they were installed to; point them at the final one.
    grep -rl "$work/prefix" "$work/prefix" --include='*.pc' --include='*.cmake' |
        xargs -r sed -i "s|$work/prefix|$prefix|g"
    rm -rf "$prefix"
    mv "$work/prefix" "$prefix"
    touch "$prefix/.complete"
    rm -rf "$work"
    trap - EXIT
    echo "Windows libraries built in $(($(date +%s) - start)) s" >&2
fi

if [ "$mode" = deps ]; then
    echo "$prefix"
    exit 0
fi

# --- The game ------------------------------------------------------------------------------
# The project's own build sets its compiler cache up itself.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
builddir=build-windows
version=$(sed -n 's/^project(Zelmo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip_name=zelmo-$version-windows-x86_64
zip=$builddir/$zip_name.zip
setup=$builddir/$zip_name-setup.exe
# A zip or setup program of an earlier run would look like this run's should this one fail.
rm -f "$zip" "$setup"
tests=OFF
[ "$mode" = tests ] && tests=ON
# A build folder configured against other libraries starts afresh: its cache names their files.
fresh=()
if [ -f "$builddir/CMakeCache.txt" ] &&
    ! grep -qxF "ZELMO_WINDOWS_DEPS:UNINITIALIZED=$prefix" "$builddir/CMakeCache.txt" &&
    ! grep -qxF "ZELMO_WINDOWS_DEPS:PATH=$prefix" "$builddir/CMakeCache.txt"; then
    fresh=(--fresh)
fi
cmake "${fresh[@]}" -S . -B "$builddir" -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DZELMO_WINDOWS_DEPS="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DZELMO_BUILD_TESTS=$tests -DZELMO_BUILD_BENCH=OFF >/dev/null ||
    fail "configuring $builddir failed"
cmake --build "$builddir" -j"$jobs" || fail "building the game for Windows failed"

stage=$builddir/package/$zip_name
rm -rf "$builddir/package"
mkdir -p "$stage/logs" "$stage/maps"
cp "$builddir/zelmo.exe" "$builddir/zelmo.dat" "$builddir/packaging/README.txt" \
    "$builddir/packaging/Font-Face-B.LICENSE.txt" "$stage/" ||
    fail "cannot stage the zip's files in $stage"
# The logger writes into logs/ and the game reads the player's maps from maps/; an empty folder
# in a zip needs an entry of its own.
(cd "$builddir/package" && zip -q -r -X "../$zip_name.zip.part" "$zip_name") || {
    rm -f "$zip.part"
    fail "cannot write $zip"
}
mv "$zip.part" "$zip"
rm -rf "$builddir/package"
./scripts/windows-setup.sh "$builddir" "$setup"
echo "$zip"
echo "$setup"
