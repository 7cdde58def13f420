"""The command line's maps: --list-maps lists every map without a window or a display, and --map
starts the first game on the chosen one or says why it cannot."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402
from test_mapshot_package import snapshot  # noqa: E402

SHIPPED = [
    "zelmo/zelmo_map.xml\tDolina Zelmo\t22x15\troute 92\tbest 7",
    "zelmo/maps/slimak.xml\tŚlimak\t22x15\troute 146\tbest 0",
    "zelmo/maps/serpentyna.xml\tWężowa dolina\t22x15\troute 148\tbest 0",
    "zelmo/maps/dwa_przejscia.xml\tDwa przejścia\t22x15\troute 100\tbest 0",
    "zelmo/maps/rownina.xml\tWielka równina\t36x24\troute 240\tbest 0",
    "zelmo/maps/zygzak.xml\tZygzak\t22x15\troute 34\tbest 0",
    "zelmo/maps/prosta.xml\tProsta droga\t22x15\troute 22\tbest 0",
]


def map_xml(rows, name=None):
    named = ' name="%s"' % name if name is not None else ""
    return (
        '<VEK24HZELMOMap%s width="%d" height="%d"><types>'
        '<def id="#" tex_x="0"/><def id="S" tex_x="3" passable="1" start="1"/>'
        '<def id="E" tex_x="4" passable="1" end="1"/><def id="-" tex_x="2" passable="1"/>'
        "</types><map>\n%s\n</map></VEK24HZELMOMap>\n" % (named, len(rows[0]), len(rows), "\n".join(rows))
    )


GOOD = map_xml(["#####", "S---E", "#####"], name="Moja&#9;mapa")
NO_ROUTE = map_xml(["#####", "S-#-E", "#####"])


class MapsFolder(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="zelmo-e2e-maps-")
        self.addCleanup(shutil.rmtree, self.work)
        os.mkdir(os.path.join(self.work, "logs"))
        shutil.copy(os.path.join(ARGS.build_dir, "zelmo.dat"), os.path.join(self.work, "zelmo.dat"))
        with open(os.path.join(self.work, "profile.xml"), "w") as f:
            f.write('<profile best_wave="7" games="3"/>\n')
        maps = os.path.join(self.work, "maps")
        os.mkdir(maps)
        for name, text in (("moja.xml", GOOD), ("bez_drogi.xml", NO_ROUTE), ("notatki.txt", GOOD)):
            with open(os.path.join(maps, name), "w") as f:
                f.write(text)
        os.mkdir(os.path.join(maps, "folder.xml"))

    def run_game(self, args, display=True):
        env = dict(os.environ)
        if not display:
            env.pop("DISPLAY", None)
        return subprocess.run([ARGS.zelmo] + args, cwd=self.work, env=env, capture_output=True, text=True, timeout=60)

    def test_list_maps_needs_no_display_and_changes_nothing(self):
        before = snapshot(self.work)
        done = self.run_game(["--list-maps"], display=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "")
        player = [
            "maps/bez_drogi.xml\tbez_drogi\tunplayable: start tile (0, 1) has no route to an end tile; "
            "enemies entering there count as arrived at once",
            "maps/folder.xml\tfolder\tunplayable: a folder, not a map file",
            "maps/moja.xml\tMoja\\x09mapa\t5x3\troute 5\tbest 0",
        ]
        self.assertEqual(done.stdout.splitlines(), SHIPPED + player)
        self.assertEqual(snapshot(self.work), before)

    def test_a_damaged_profile_is_left_as_it_is(self):
        with open(os.path.join(self.work, "profile.xml"), "w") as f:
            f.write("<profile")
        done = self.run_game(["--list-maps"], display=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.splitlines()[0], SHIPPED[0].replace("best 7", "best 0"))
        self.assertEqual(sorted(os.listdir(self.work)), ["logs", "maps", "profile.xml", "zelmo.dat"])

    def test_maps_that_cannot_be_started(self):
        cases = [
            (["--map", "nic.xml"], False, 2, "zelmo: no map nic.xml: neither a map id of --list-maps nor a file\n"),
            (["--map", "maps/inna.xml"], False, 2,
             "zelmo: no map maps/inna.xml: neither a map id of --list-maps nor a file\n"),
            (["--map", "maps/bez_drogi.xml"], True, 1,
             "zelmo: map maps/bez_drogi.xml cannot be played: start tile (0, 1) has no route to an end tile; "
             "enemies entering there count as arrived at once\n"),
            (["--map", "maps/folder.xml"], True, 1, "zelmo: map maps/folder.xml cannot be played: a folder, "
             "not a map file\n"),
        ]
        for args, display, status, err in cases:
            with self.subTest(args=args):
                done = self.run_game(args, display=display)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(done.stderr, err)
                self.assertEqual(done.stdout, "")
        done = self.run_game(["--list-maps", "--map", "maps/moja.xml"], display=False)
        self.assertEqual(done.returncode, 2)
        self.assertTrue(done.stderr.startswith("zelmo: --list-maps takes no --map\n"), done.stderr)

    def test_the_first_game_on_a_chosen_map(self):
        # Tile (10, 7) is grass on the game's first map and road on Prosta droga; a file named by
        # its path is played too. Neither keeps a record, as the log says.
        shutil.copy(os.path.join(self.work, "maps", "moja.xml"), os.path.join(self.work, "plik"))
        cases = [
            ([], None),
            (["--map", "zelmo/maps/prosta.xml"],
             "Map zelmo/maps/prosta.xml chosen on the command line; the record of its games is not kept."),
            (["--map", os.path.join(self.work, "plik")],
             "Map %s chosen on the command line; the record of its games is not kept." % os.path.join(self.work, "plik")),
        ]
        shots = {}
        for args, line in cases:
            with self.subTest(args=args), z.Game(ARGS.zelmo, ARGS.build_dir, args=args) as game:
                window = game.find_window()
                z.wait_for_pixel(window, 5, 722, z.STATUS_BACKGROUND)
                shots[tuple(args)] = z.pixel(window, 10 * 48 + 24, 7 * 48 + 24)
                z.close_window(window)
                self.assertEqual(game.wait(), 0, game.stderr)
                lines = game.log_lines()
                if line:
                    self.assertTrue(any(entry.endswith(line) for entry in lines), lines)
                else:
                    self.assertFalse(any("Map " in entry for entry in lines), lines)
        first = shots[()]
        self.assertNotEqual(shots[("--map", "zelmo/maps/prosta.xml")], first)


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    unittest.main(argv=[sys.argv[0]] + rest)
