"""What a player sees when the game's data is missing or damaged at start-up.

One table of cases, each a working directory prepared from the built zelmo.dat: the game either
ends by itself with status 1 (it cannot go on without its font) or keeps its window, which is
then closed as a person would and must end with status 0. Every case checks the exit status, that
no signal ended the game, the exact messages of the log, and that nothing in the game's folder
(its logs aside) was created or changed, nor anything where a link named zelmo.dat points.
"""

import collections
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402
from baddata_packages import (  # noqa: E402
    ENEMYSET,
    MAP,
    PACKAGE,
    Data,
    bad_crc,
    count_beyond_directory,
    count_beyond_file,
    cyclic_extern,
    font_not_a_font,
    font_only_loose,
    map_missing,
    map_not_xml,
    map_width_zero,
    map_without_end,
    meta_bad_crc,
    meta_not_xml,
    meta_removed,
    no_package,
    tileset_not_png,
    truncated_directory,
    wrong_magic,
    zero_length,
)
from baddata_screens import (  # noqa: E402
    BACKGROUND,
    NO_MAP,
    draws_map_with_its_pictures,
    draws_map_without_picture,
    every_enemy_arrives_at_once,
    no_map_buttons_still_work,
    plays_a_wave,
    shows_no_map,
)

FONT_MESSAGE = (
    "Nie można wczytać czcionki „zelmo/Font-Face-B.ttf” ani z pakietu „zelmo.dat”, ani z katalogu gry."
)
# Log lines without their thread prefix ("THR n: ").
NO_FONT = "[ERROR, Zelmo] " + FONT_MESSAGE
FAILED_PACKAGE = '[ERROR, ResManager] Failed to load package "zelmo.dat".'
INVALID_META = "[ERROR, ResManager] Invalid package meta"
TILESET_NOT_LOADED = (
    '[WARNING, Zelmo] The map is drawn without pictures: its tileset "zelmo/zelmo_tileset.png" cannot be '
    "loaded, neither from the package nor as a file in the game's folder."
)
# Every run ends its log with these two lines, whatever happened before, and has the logging
# thread's own line once.
DESTROYED = "[INFO, ResManager] Resource Manager destroyed!"
LAST_LINE = "Logging thread finished."
PROFILE = "profile.xml"
LOGGING_STARTED = "Logging started."

CRASH_SIGNS = ("terminate called", "Aborted", "core dumped", "Assertion failed", "Sanitizer", "runtime error:")

Case = collections.namedtuple("Case", "name make status log check prepare")
Case.__new__.__defaults__ = (None, None)


def unreadable(reason):
    """The lines of a package that cannot be read for the reason given, and of the font then."""
    return ['[ERROR, ResManager] Cannot read package "zelmo.dat": %s.' % reason, FAILED_PACKAGE, NO_FONT]


def dangling_link(workdir, outside):
    """zelmo.dat is a symbolic link to a file that does not exist, outside the game's folder."""
    os.symlink(os.path.join(outside, "elsewhere.dat"), os.path.join(workdir, PACKAGE))


def package_folder(workdir, outside):
    os.mkdir(os.path.join(workdir, PACKAGE))


def snapshot(folder):
    """Everything below folder but its logs: each file's bytes, each link's target, each folder."""
    found = {}
    for root, folders, names in os.walk(folder):
        if root == folder and "logs" in folders:
            folders.remove("logs")
        for name in folders + names:
            path = os.path.join(root, name)
            key = os.path.relpath(path, folder)
            if os.path.islink(path):
                found[key] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                found[key] = ("folder",)
            else:
                with open(path, "rb") as f:
                    found[key] = ("file", f.read())
    return found


CASES = [
    # No package at all: nothing is created in its place, the log says why, and there is no font.
    Case("no_package", no_package, 1, unreadable("no such file")),
    Case("package_a_dangling_link", no_package, 1, unreadable("a symbolic link to a file that does not exist"),
         prepare=dangling_link),
    Case("package_a_folder", no_package, 1, unreadable("not a regular file"), prepare=package_folder),
    Case("zero_length_package", zero_length, 1, unreadable("not an archive")),
    Case("wrong_magic", wrong_magic, 1, unreadable("not an archive")),
    Case("truncated_directory", truncated_directory, 1, unreadable("damaged directory")),
    Case("entry_count_beyond_the_file", count_beyond_file, 1, unreadable("damaged directory")),
    Case("entry_count_beyond_the_directory", count_beyond_directory, 1, unreadable("damaged directory")),
    Case(
        "member_with_a_bad_crc",
        bad_crc,
        0,
        [
            '[WARNING, ResManager] Archive::get("%s", ..) failed!' % ENEMYSET,
            '[WARNING, ResManager] Member "%s" of "zelmo.dat": CRC mismatch.' % ENEMYSET,
        ],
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
    # asks for the map again, but says only once that there is none.
    Case(
        "map_missing",
        map_missing,
        0,
        [
            '[WARNING, ResManager] Archive::get("%s", ..) failed!' % MAP,
            '[WARNING, ResManager] Member "%s" of "zelmo.dat": no such member.' % MAP,
            NO_MAP,
        ],
        no_map_buttons_still_work,
    ),
    Case("map_without_end_tile", map_without_end, 0, [], every_enemy_arrives_at_once),
    Case("font_not_a_font", font_not_a_font, 1, [NO_FONT]),
    # The font is read from the loose file, as quietly as from the package.
    Case("font_only_as_a_loose_file", font_only_loose, 0, [], plays_a_wave),
    Case("tileset_not_png", tileset_not_png, 0, [TILESET_NOT_LOADED], draws_map_without_picture),
    # Without its metadata, or with metadata failing its check, the package loads its members in
    # the order of its directory, where the map comes before its tileset: the map takes it when
    # the game starts.
    Case("meta_removed", meta_removed, 0, [], draws_map_with_its_pictures),
    Case(
        "meta_with_a_bad_crc",
        meta_bad_crc,
        0,
        [
            '[WARNING, ResManager] Package meta "meta.xml" of "zelmo.dat": CRC mismatch; the members load in '
            "directory order, without their descriptions.",
        ],
        draws_map_with_its_pictures,
    ),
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
        data = Data(self, ARGS.build_dir, ARGS.vekpack)
        files = case.make(data)
        game = z.Game(ARGS.zelmo, ARGS.build_dir, package=False)
        self.addCleanup(game.cleanup)
        for name, source in files.items():
            target = os.path.join(game.workdir, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy(source, target)
        outside = data.path("outside")
        os.mkdir(outside)
        if case.prepare:
            case.prepare(game.workdir, outside)
        before = snapshot(game.workdir)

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

        after = snapshot(game.workdir)
        # A game that reached a wave keeps the player's record, and nothing else but the empty lock
        # file that its writes take.
        if PROFILE in after and PROFILE not in before:
            self.assertRegex(after.pop(PROFILE)[1].decode(), r'^<profile best_wave="[0-9]+" games="[0-9]+" />\n$')
            self.assertEqual(after.pop(PROFILE + ".lock")[1], b"")
        self.assertEqual(sorted(after), sorted(before), "what the game's directory holds")
        for name, expected in before.items():
            self.assertTrue(after[name] == expected, "%s was changed" % name)
        self.assertEqual(os.listdir(outside), [], "nothing is created where a link points")


def _add_cases():
    for number, case in enumerate(CASES, 1):

        def test(self, case=case):
            self.run_case(case)

        test.__name__ = "test_%02d_%s" % (number, case.name)
        setattr(BadData, test.__name__, test)


_add_cases()


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
