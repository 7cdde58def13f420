"""What a player sees when the game's data is missing or damaged at start-up.

One table of cases, each a working directory prepared from the built zelmo.dat: the game either
ends by itself with status 1 (it cannot go on without its font) or keeps its window, which is
then closed as a person would and must end with status 0. Every case checks the exit status, that
no signal ended the game, the exact messages of the log, and that no package file was changed.
"""

import collections
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

import zelmo_e2e as z

PACKAGE = "zelmo.dat"
FONT = "zelmo/Font-Face-B.ttf"
MAP = "zelmo/zelmo_map.xml"
TILESET = "zelmo/zelmo_tileset.png"
ENEMYSET = "zelmo/zelmo_enemyset.png"
META = "meta.xml"
EMPTY_ARCHIVE = b"VEKArchive" + bytes(6)

FONT_MESSAGE = (
    "Nie można wczytać czcionki „zelmo/Font-Face-B.ttf” ani z pakietu „zelmo.dat”, ani z katalogu gry."
)
# Log lines without their thread prefix ("THR n: ").
NO_FONT = "[ERROR, Zelmo] " + FONT_MESSAGE
NO_MAP = "[ERROR, Zelmo] Nie udało się wczytać mapy „zelmo/zelmo_map.xml”."
FAILED_PACKAGE = '[ERROR, ResManager] Failed to load package "zelmo.dat".'
INVALID_META = "[ERROR, ResManager] Invalid package meta"
# Every run ends its log with these two lines, whatever happened before, and has the logging
# thread's own line once.
DESTROYED = "[INFO, ResManager] Resource Manager destroyed!"
LAST_LINE = "Logging thread finished."
LOGGING_STARTED = "Logging started."

CRASH_SIGNS = ("terminate called", "Aborted", "core dumped", "Assertion failed", "Sanitizer", "runtime error:")

BACKGROUND = (119, 119, 119)
FACE = (204, 204, 204)
WHITE = (255, 255, 255)
WAVE_BUTTON_AREA = (1062, 6, 212, 26)
LIVES_AREA = (10, 728, 330, 36)
MAP_AREA = (0, 0, 1056, 720)
# Where the game without a map writes which file it could not load.
NO_MAP_TEXT_AREA = (0, 330, 1056, 60)
# The first stretch of the route, where the enemies come in.
ROUTE_START = (0, 2 * z.TILE, 6 * z.TILE, z.TILE)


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

    def __init__(self, test):
        self.folder = tempfile.mkdtemp(prefix="zelmo-e2e-data-")
        test.addCleanup(shutil.rmtree, self.folder)
        with open(os.path.join(ARGS.build_dir, PACKAGE), "rb") as f:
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
            shutil.copy(os.path.join(ARGS.build_dir, PACKAGE), target)
        else:
            subprocess.run([ARGS.vekpack, "create", target], check=True, capture_output=True)
        if remove:
            subprocess.run([ARGS.vekpack, "remove", target] + list(remove), check=True, capture_output=True)
        for i, (member, data) in enumerate(sorted((replace or {}).items())):
            source = self.write("member-%d" % i, data)
            subprocess.run([ARGS.vekpack, "add", target, "%s=%s" % (member, source)], check=True, capture_output=True)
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


def tileset_not_png(data):
    return {PACKAGE: data.repacked({TILESET: b"\x89PNG\r\n\x1a\n" + b"no picture follows" * 30})}


# What the game shows while it runs, for the cases where it keeps its window.


def shows_no_map(test, game, window):
    shot = z.Shot(window)
    test.assertEqual(shot.pixel(100, 100), BACKGROUND, "no map is drawn")
    test.assertGreater(shot.count(WHITE, *NO_MAP_TEXT_AREA), 100, "the message in the map area")
    test.assertEqual(shot.pixel(1150, 755), FACE, "the sidebar is there")


def no_map_buttons_still_work(test, game, window):
    shows_no_map(test, game, window)
    # The wave button offers a new game, which finds no map again; a shop entry latches; a click
    # on the map is harmless.
    looked_again = lambda: sum(line.endswith(NO_MAP) for _, line in game.lines("stderr")) == 2
    test.assertTrue(z.click_button(window, z.WAVE_BUTTON, done=looked_again), "no second look for the map")
    test.assertTrue(z.click_button(window, z.SHOP_ENTRIES[0]), "the shop entry did not take the click")
    test.assertTrue(z.looks_sunken(window, z.SHOP_ENTRIES[0]), "the shop entry did not latch")
    z.click_tile(window, 3, 1)


def start_wave(test, game, window):
    started = lambda: game.line_time("New wave: hp: 55") is not None
    test.assertTrue(z.click_button(window, z.WAVE_BUTTON, done=started), "stdout: %s" % game.lines())


def grass(pixel):
    r, g, b = pixel
    return g > r and g > b


def plays_a_wave(test, game, window):
    """The map is drawn and a wave comes in, its enemies drawn without their picture."""
    test.assertTrue(grass(z.Shot(window).pixel(100, 300)), "the map is drawn")
    bare = z.area(window, ROUTE_START)
    start_wave(test, game, window)
    seen, _ = z.wait_for_area(window, ROUTE_START, changed_from=bare, timeout=10)
    test.assertIsNotNone(seen, "no enemy came")


def every_enemy_arrives_at_once(test, game, window):
    """Without an end tile every enemy arrives on the tile where it enters: the lives drop, the
    lives run out while the wave still runs, and a new game brings them back."""
    lives_10 = z.area(window, LIVES_AREA)
    start_wave(test, game, window)
    seen, _ = z.wait_for_area(window, LIVES_AREA, changed_from=lives_10, timeout=5)
    test.assertIsNotNone(seen, "no life was lost")
    # Disabled while the wave runs; once the lives are gone it offers a new game.
    test.assertTrue(z.wait_until(lambda: not z.looks_enabled(window, z.WAVE_BUTTON), 5), "enabled while the wave runs")
    running = z.area(window, WAVE_BUTTON_AREA)
    seen, _ = z.wait_for_steady_area(window, WAVE_BUTTON_AREA, changed_from=running, timeout=15)
    test.assertIsNotNone(seen, "the wave button did not change when the lives ran out")
    test.assertTrue(z.looks_enabled(window, z.WAVE_BUTTON), "the wave button does not offer a new game")
    lives_back = lambda: z.area(window, LIVES_AREA) == lives_10
    test.assertTrue(z.click_button(window, z.WAVE_BUTTON, done=lives_back), "a new game did not bring the lives back")


def draws_map_without_picture(test, game, window):
    shot = z.Shot(window)
    # The tiles are drawn in their vertices' plain white; nothing of the terrain shows.
    test.assertEqual(shot.pixel(100, 300), WHITE)
    test.assertGreater(shot.count(WHITE, 0, 0, 1056, 48), 1056 * 48 * 9 // 10)
    test.assertEqual(shot.pixel(1150, 755), FACE, "the sidebar is there")
    test.assertEqual(shot.pixel(5, 722), BACKGROUND, "the status row is there")


Case = collections.namedtuple("Case", "name make status log check left")
Case.__new__.__defaults__ = (None, None)



def unreadable(reason):
    """The lines of a package that cannot be read for the reason given, and of the font then."""
    return ['[ERROR, ResManager] Cannot read package "zelmo.dat": %s.' % reason, FAILED_PACKAGE, NO_FONT]


CASES = [
    # No package at all: an empty archive is left in its place, and there is no font.
    Case("no_package", no_package, 1, [NO_FONT], left={PACKAGE: EMPTY_ARCHIVE}),
    Case("zero_length_package", zero_length, 1, unreadable("not an archive")),
    Case("wrong_magic", wrong_magic, 1, unreadable("not an archive")),
    Case("truncated_directory", truncated_directory, 1, unreadable("damaged directory")),
    Case("entry_count_beyond_the_file", count_beyond_file, 1, unreadable("damaged directory")),
    Case("entry_count_beyond_the_directory", count_beyond_directory, 1, unreadable("damaged directory")),
    Case(
        "member_with_a_bad_crc",
        bad_crc,
        0,
        ['[WARNING, ResManager] Archive::get("%s", ..) failed!' % ENEMYSET],
        plays_a_wave,
    ),
    Case("meta_not_xml", meta_not_xml, 1, [INVALID_META, FAILED_PACKAGE, NO_FONT]),
    Case(
        "cyclic_extern",
        cyclic_extern,
        1,
        [
            "[INFO, ResManager] extern package: other.dat",
            "[INFO, ResManager] extern package: zelmo.dat",
            "[ERROR, ResManager] Cyclic package dependencies.",
            '[ERROR, ResManager] Failed to load required package "other.dat".',
            FAILED_PACKAGE,
            NO_FONT,
        ],
    ),
    Case("map_not_xml", map_not_xml, 0, [NO_MAP], shows_no_map),
    Case("map_width_zero", map_width_zero, 0, [NO_MAP], shows_no_map),
    # The package's description still names the map, so the loader asks for it; each new game
    # asks for the map again and says again that there is none.
    Case(
        "map_missing",
        map_missing,
        0,
        ['[WARNING, ResManager] Archive::get("%s", ..) failed!' % MAP, NO_MAP, NO_MAP],
        no_map_buttons_still_work,
    ),
    Case("map_without_end_tile", map_without_end, 0, [], every_enemy_arrives_at_once),
    Case("font_not_a_font", font_not_a_font, 1, [NO_FONT]),
    Case("tileset_not_png", tileset_not_png, 0, [], draws_map_without_picture),
]


def messages(lines):
    """The channel messages of a log ("[LEVEL, Channel] text"), without the thread prefix and the
    resource manager's farewell."""
    found = []
    for line in lines:
        _, sep, text = line.partition(": ")
        if line.startswith("THR ") and sep and text.startswith("[") and text != DESTROYED:
            found.append(text)
    return found


class BadData(unittest.TestCase):
    def run_case(self, case):
        data = Data(self)
        files = case.make(data)
        game = z.Game(ARGS.zelmo, ARGS.build_dir, package=False)
        self.addCleanup(game.cleanup)
        before = {}
        for name, source in files.items():
            shutil.copy(source, os.path.join(game.workdir, name))
            with open(source, "rb") as f:
                before[name] = f.read()
        before.update(case.left or {})

        game.start()
        if case.status == 0:
            window = game.find_window()
            # The first frame is up when the status row's background shows.
            self.assertEqual(z.wait_for_pixel(window, 5, 722, BACKGROUND), BACKGROUND)
            case.check(self, game, window)
            z.close_window(window)
        status = game.wait(timeout=30)

        self.assertGreaterEqual(status, 0, "ended by signal %d; stderr:\n%s" % (-status, game.stderr))
        self.assertEqual(status, case.status, "stderr:\n%s" % game.stderr)
        for sign in CRASH_SIGNS:
            self.assertNotIn(sign, game.stderr)
        # The fatal message also goes to standard error, once, on a line of its own.
        fatal = [line for line in game.stderr.splitlines() if line.startswith("zelmo: ")]
        self.assertEqual(fatal, ["zelmo: " + FONT_MESSAGE] if NO_FONT in case.log else [])

        lines = game.log_lines()
        self.assertEqual(messages(lines), case.log, "\n".join(lines))
        # The logging thread queues "Logging started." when it opens the file, behind every line
        # already waiting; a short run on a busy machine has queued all of its lines by then.
        started = [line for line in lines if line.endswith(": " + LOGGING_STARTED)]
        self.assertEqual(len(started), 1, "\n".join(lines))
        rest = [line for line in lines if line not in started]
        self.assertEqual(rest[-1], LAST_LINE)
        self.assertTrue(rest[-2].endswith(": " + DESTROYED), lines[-3:])

        left = sorted(name for name in os.listdir(game.workdir) if name != "logs")
        self.assertEqual(left, sorted(before), "files in the game's directory")
        for name, expected in before.items():
            with open(os.path.join(game.workdir, name), "rb") as f:
                self.assertTrue(f.read() == expected, "%s was changed" % name)
        if case.left:
            listed = subprocess.run(
                [ARGS.vekpack, "verify", os.path.join(game.workdir, PACKAGE)], capture_output=True, text=True
            )
            self.assertEqual(listed.returncode, 0, listed.stderr)


def _add_cases():
    for number, case in enumerate(CASES, 1):

        def test(self, case=case):
            self.run_case(case)

        test.__name__ = "test_%02d_%s" % (number, case.name)
        setattr(BadData, test.__name__, test)


_add_cases()


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    if not ARGS.build_dir:
        ARGS.build_dir = os.path.dirname(os.path.abspath(ARGS.zelmo))
    if not ARGS.vekpack:
        ARGS.vekpack = os.path.join(ARGS.build_dir, "tools", "vekpack", "vekpack")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
