"""Damaged copies of the built data package, made from its bytes or with vekpack: each way to
damage it gives the files to put into the game's directory."""

import os
import shutil
import struct
import subprocess
import tempfile

PACKAGE = "zelmo.dat"
FONT = "zelmo/Font-Face-B.ttf"
MAP = "zelmo/zelmo_map.xml"
TILESET = "zelmo/zelmo_tileset.png"
ENEMYSET = "zelmo/zelmo_enemyset.png"
META = "meta.xml"


def directory(data):
    """The entries (name, offset, size, crc) of an archive and the start of its data area."""
    count = struct.unpack_from("<I", data, 10)[0]
    position, entries = 16, []
    for _ in range(count):
        end = data.index(b"\0", position)
        offset, size, crc = struct.unpack_from("<III", data, end + 1)
        entries.append((data[position:end].decode(), offset, size, crc))
        position = end + 13
    return entries, position


def meta_xml(externs=(), keep_res=True):
    """A package description requiring the given packages, with the shipped res elements."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<VEK>", "  <PackageMeta>"]
    lines += ['    <extern package="%s"/>' % name for name in externs]
    if keep_res:
        lines += [
            '    <res file="%s"/>' % FONT,
            '    <res file="%s" smooth="0"/>' % TILESET,
            '    <res file="%s" smooth="0"/>' % ENEMYSET,
            '    <res file="%s" deps="%s"/>' % (MAP, TILESET),
        ]
    lines += ["  </PackageMeta>", "</VEK>", ""]
    return "\n".join(lines).encode()


class Data:
    """Bad packages for one case, made in a folder of their own from the built zelmo.dat."""

    def __init__(self, test, build_dir, vekpack):
        self.folder = tempfile.mkdtemp(prefix="zelmo-e2e-data-")
        test.addCleanup(shutil.rmtree, self.folder)
        self.built = os.path.join(build_dir, PACKAGE)
        self.vekpack = vekpack
        with open(self.built, "rb") as f:
            self.shipped = f.read()

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def member(self, name):
        entries, start = directory(self.shipped)
        for member, offset, size, _ in entries:
            if member == name:
                return self.shipped[start + offset : start + offset + size]
        raise AssertionError("the built package has no %s" % name)

    def edited(self, edit):
        """The built package with its bytes changed by edit(bytearray)."""
        data = bytearray(self.shipped)
        edit(data)
        return self.write(PACKAGE, bytes(data))

    def repacked(self, replace=None, remove=(), name=PACKAGE, base=True):
        """The built package (or a new empty one) with members replaced or removed by vekpack."""
        target = self.path(name)
        if base:
            shutil.copy(self.built, target)
        else:
            subprocess.run([self.vekpack, "create", target], check=True, capture_output=True)
        if remove:
            subprocess.run([self.vekpack, "remove", target] + list(remove), check=True, capture_output=True)
        for i, (member, data) in enumerate(sorted((replace or {}).items())):
            source = self.write("member-%d" % i, data)
            subprocess.run([self.vekpack, "add", target, "%s=%s" % (member, source)], check=True, capture_output=True)
        return target


# Ways to damage the built package, each giving the files to put into the game's directory
# (name -> path of the file to copy; a missing zelmo.dat is simply left out).


def no_package(data):
    return {}


def zero_length(data):
    return {PACKAGE: data.write(PACKAGE, b"")}


def wrong_magic(data):
    return {PACKAGE: data.edited(lambda d: d.__setitem__(slice(0, 10), b"NOTANARCHV"))}


def truncated_directory(data):
    # Cut in the middle of the last entry's numbers: the count still fits the file's size, so
    # the reader gets as far as the entry itself.
    _, start = directory(data.shipped)
    return {PACKAGE: data.write(PACKAGE, data.shipped[: start - 6])}


def count_beyond_file(data):
    return {PACKAGE: data.edited(lambda d: struct.pack_into("<I", d, 10, 0xFFFFFFFF))}


def count_beyond_directory(data):
    # As many entries as the file's size could hold: the reader walks the members' bytes as if
    # they were names and numbers until the directory cannot be right.
    return {PACKAGE: data.edited(lambda d: struct.pack_into("<I", d, 10, (len(d) - 16) // 13))}


def bad_crc(data):
    entries, start = directory(data.shipped)
    offset, size = [(o, s) for name, o, s, _ in entries if name == ENEMYSET][0]

    def flip(d):
        d[start + offset + size // 2] ^= 0xFF

    return {PACKAGE: data.edited(flip)}


def meta_removed(data):
    return {PACKAGE: data.repacked(remove=[META])}


def meta_bad_crc(data):
    entries, start = directory(data.shipped)
    offset, size = [(o, s) for name, o, s, _ in entries if name == META][0]

    def flip(d):
        d[start + offset + size // 2] ^= 0x01

    return {PACKAGE: data.edited(flip)}


def meta_not_xml(data):
    return {PACKAGE: data.repacked({META: b"<VEK><PackageMeta>this is not XML</VEK"})}


def cyclic_extern(data):
    return {
        PACKAGE: data.repacked({META: meta_xml(externs=["other.dat"])}),
        "other.dat": data.repacked({META: meta_xml(externs=[PACKAGE], keep_res=False)}, name="other.dat", base=False),
    }


def map_not_xml(data):
    return {PACKAGE: data.repacked({MAP: b"VEK24HZELMOMap width=22 height=15\n" + b"S----E\n" * 15})}


def map_width_zero(data):
    text = data.member(MAP)
    if b'width="22"' not in text:
        raise AssertionError("the shipped map is no longer 22 tiles wide")
    return {PACKAGE: data.repacked({MAP: text.replace(b'width="22"', b'width="0"')})}


def map_without_end(data):
    text = data.member(MAP)
    end_type = b'<def id="E" tex_x="4" passable="1" end="1"/>'
    if end_type not in text:
        raise AssertionError("the shipped map declares its end tile differently")
    return {PACKAGE: data.repacked({MAP: text.replace(end_type, b'<def id="E" tex_x="4" passable="1"/>')})}


def map_missing(data):
    return {PACKAGE: data.repacked(remove=[MAP])}


def font_not_a_font(data):
    return {PACKAGE: data.repacked({FONT: b"This is not a font, only some text in its place.\n" * 40})}


def font_only_loose(data):
    """The package without its font, and the font as a loose file where the game also looks."""
    loose = data.write("Font-Face-B.ttf", data.member(FONT))
    return {PACKAGE: data.repacked(remove=[FONT]), FONT: loose}


def tileset_not_png(data):
    return {PACKAGE: data.repacked({TILESET: b"\x89PNG\r\n\x1a\n" + b"no picture follows" * 30})}
