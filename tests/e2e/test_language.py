"""The game's language: chosen from --lang or the locale, its catalog read from the package, and a
damaged catalog refused whole."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402


class Language(unittest.TestCase):
    def run_game(self, args=(), env=None, package=None):
        """The window's title and the log's lines of a game closed once its window shows."""
        with z.Game(ARGS.zelmo, ARGS.build_dir, package=package, args=args, env=env) as game:
            window = game.find_window()
            title = z.window_title(window)
            z.close_window(window)
            status = game.wait()
            self.assertEqual(status, 0, "exit status %d; stderr:\n%s" % (status, game.stderr))
            return title, [line.split(": ", 1)[1] for line in game.log_lines() if ": " in line]

    def test_the_locale_or_lang_chooses_and_the_log_says_how(self):
        cases = [
            ((), {}, z.WINDOW_TITLE, "Language: pl (from LC_ALL=C)."),
            ((), {"LC_ALL": "", "LANG": "en_US.UTF-8", "LANGUAGE": ""}, z.ENGLISH_WINDOW_TITLE,
             "Language: en (from LANG=en_US.UTF-8)."),
            ((), {"LC_ALL": "de_DE.UTF-8", "LANGUAGE": "fr:en_GB"}, z.ENGLISH_WINDOW_TITLE,
             "Language: en (from LANGUAGE=fr:en_GB), no catalog for fr."),
            ((), {"LC_ALL": "C", "LANGUAGE": "en"}, z.WINDOW_TITLE, "Language: pl (from LC_ALL=C)."),
            (("--lang", "en_GB"), {}, z.ENGLISH_WINDOW_TITLE, "Language: en (from --lang)."),
            (("--lang", "pl"), {"LC_ALL": "en_US.UTF-8"}, z.WINDOW_TITLE, "Language: pl (from --lang)."),
        ]
        for args, env, title, line in cases:
            with self.subTest(args=args, env=env):
                shown, lines = self.run_game(args, env)
                self.assertEqual(shown, title)
                self.assertEqual([text for text in lines if text.startswith("Language: ")], [line])

    def test_an_unknown_lang_is_a_usage_error_naming_the_languages(self):
        with z.Game(ARGS.zelmo, ARGS.build_dir, args=("--lang", "xx_YY")) as game:
            self.assertEqual(game.wait(), 2)
            self.assertIn("zelmo: unknown language 'xx_YY' for --lang (this build has pl, en)\n", game.stderr)

    def test_a_catalog_that_drops_a_placeholder_leaves_the_game_polish(self):
        folder = tempfile.mkdtemp(prefix="zelmo-e2e-language-")
        self.addCleanup(shutil.rmtree, folder)
        with open(os.path.join(ARGS.build_dir, "assets", "lang", "en.mo"), "rb") as f:
            catalog = f.read()
        wrong = catalog.replace(b"Unexpected error: %1$ls", b"Unexpected error: !!!!!")
        self.assertNotEqual(wrong, catalog)
        with open(os.path.join(folder, "en.mo"), "wb") as f:
            f.write(wrong)
        package = os.path.join(folder, "zelmo.dat")
        shutil.copy(os.path.join(ARGS.build_dir, "zelmo.dat"), package)
        subprocess.run([ARGS.vekpack, "add", package, "zelmo/lang/en.mo=" + os.path.join(folder, "en.mo")],
                       check=True, capture_output=True)
        title, lines = self.run_game(("--lang", "en"), package=package)
        self.assertEqual(title, z.WINDOW_TITLE)
        refusals = [text for text in lines if "Catalog" in text]
        self.assertEqual(len(refusals), 1, lines)
        self.assertRegex(refusals[0], r'^\[ERROR, Zelmo\] Catalog "zelmo/lang/en.mo" refused: entry \d+ '
                         r'\("Nieoczekiwany błąd: %1\$ls"\): the translation drops %1\$ls; the texts stay in the '
                         r'source language \(pl\)\.$')


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    if not ARGS.vekpack:
        ARGS.vekpack = os.path.join(ARGS.build_dir, "tools", "vekpack", "vekpack")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
