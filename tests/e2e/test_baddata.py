"""What a player sees when the game's data is missing or damaged at start-up.

One table of cases, each a working directory prepared from the built zelmo.dat: the game either
ends by itself with status 1 (it cannot go on without its font) or keeps its window, which is
then closed as a person would and must end with status 0. Every case checks the exit status, that
no signal ended the game, the exact messages of the log, and that no package file was changed.
"""

import collections
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402
from baddata_packages import (  # noqa: E402
    EMPTY_ARCHIVE,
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
    meta_not_xml,
    no_package,
    tileset_not_png,
    truncated_directory,
    wrong_magic,
    zero_length,
)
from baddata_screens import (  # noqa: E402
    BACKGROUND,
    NO_MAP,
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
# Every run ends its log with these two lines, whatever happened before, and has the logging
# thread's own line once.
DESTROYED = "[INFO, ResManager] Resource Manager destroyed!"
LAST_LINE = "Logging thread finished."
PROFILE = "profile.xml"
LOGGING_STARTED = "Logging started."

CRASH_SIGNS = ("terminate called", "Aborted", "core dumped", "Assertion failed", "Sanitizer", "runtime error:")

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
    # The font is read from the loose file, as quietly as from the package.
    Case("font_only_as_a_loose_file", font_only_loose, 0, [], plays_a_wave),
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
        data = Data(self, ARGS.build_dir, ARGS.vekpack)
        files = case.make(data)
        game = z.Game(ARGS.zelmo, ARGS.build_dir, package=False)
        self.addCleanup(game.cleanup)
        before = {}
        for name, source in files.items():
            target = os.path.join(game.workdir, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy(source, target)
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

        left = sorted(
            os.path.relpath(os.path.join(folder, name), game.workdir)
            for folder, _, names in os.walk(game.workdir)
            for name in names
            if os.path.relpath(folder, game.workdir).split(os.sep)[0] != "logs"
        )
        # A game that reached a wave keeps the player's record, and nothing else.
        if PROFILE in left and PROFILE not in before:
            left.remove(PROFILE)
            with open(os.path.join(game.workdir, PROFILE)) as f:
                self.assertRegex(f.read(), r'^<profile best_wave="[0-9]+" games="[0-9]+" />\n$')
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
