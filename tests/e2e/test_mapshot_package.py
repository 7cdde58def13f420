"""zelmo-mapshot where its zelmo.dat cannot be used, or comes without its metadata.

A package that is missing, a symbolic link to nothing or a folder ends the tool with status 1 and
one line naming the package and the reason; nothing is created in the folder or where the link
points. A package without its meta.xml, which loads the map before its tileset, draws the map with its
pictures all the same.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

PACKAGE = "zelmo.dat"
TILE = 48
WHITE = (255, 255, 255)


def snapshot(folder):
    """Every entry below folder: a file's bytes, a link's target, a folder's mark."""
    found = {}
    for root, folders, names in os.walk(folder):
        for name in folders + names:
            path = os.path.join(root, name)
            if os.path.islink(path):
                found[os.path.relpath(path, folder)] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                found[os.path.relpath(path, folder)] = ("folder",)
            else:
                with open(path, "rb") as f:
                    found[os.path.relpath(path, folder)] = ("file", f.read())
    return found


class MapshotPackage(unittest.TestCase):
    def folder(self):
        path = tempfile.mkdtemp(prefix="zelmo-e2e-mapshot-")
        self.addCleanup(shutil.rmtree, path)
        return path

    def run_mapshot(self, work):
        return subprocess.run([ARGS.mapshot, "shot.png"], cwd=work, capture_output=True, text=True, timeout=120)

    def test_an_unusable_package_is_named_with_its_reason(self):
        def nothing(work, outside):
            pass

        def dangling_link(work, outside):
            os.symlink(os.path.join(outside, "elsewhere.dat"), os.path.join(work, PACKAGE))

        def folder(work, outside):
            os.mkdir(os.path.join(work, PACKAGE))

        cases = [
            (nothing, "no such file"),
            (dangling_link, "a symbolic link to a file that does not exist"),
            (folder, "not a regular file"),
        ]
        for prepare, reason in cases:
            with self.subTest(prepare.__name__):
                work, outside = self.folder(), self.folder()
                prepare(work, outside)
                before = snapshot(work)
                done = self.run_mapshot(work)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stderr, "zelmo-mapshot: cannot read package %s: %s\n" % (PACKAGE, reason))
                self.assertEqual(done.stdout, "")
                self.assertEqual(snapshot(work), before, "the folder is unchanged")
                self.assertEqual(os.listdir(outside), [], "nothing is created where the link points")

    def test_a_package_without_metadata_draws_its_map_with_its_pictures(self):
        work = self.folder()
        shutil.copy(os.path.join(ARGS.build_dir, PACKAGE), os.path.join(work, PACKAGE))
        subprocess.run([ARGS.vekpack, "remove", os.path.join(work, PACKAGE), "meta.xml"], check=True)
        done = self.run_mapshot(work)
        self.assertEqual(done.returncode, 0, done.stderr)
        warnings = [line for line in done.stderr.splitlines() if "[WARNING, " in line]
        self.assertEqual(warnings, [])
        # The map's directory entry comes before its tileset's: read first, it takes the picture
        # once the package has loaded. Its top row of tiles (no tower or enemy there) is not white.
        with Image.open(os.path.join(work, "shot.png")) as shot:
            top_row = shot.convert("RGB").crop((0, 0, shot.width, TILE))
            white = sum(1 for pixel in top_row.getdata() if pixel == WHITE)
            self.assertLess(white, top_row.width * top_row.height // 10)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--mapshot", required=True)
    parser.add_argument("--vekpack", required=True)
    parser.add_argument("--build-dir", required=True)
    ARGS, rest = parser.parse_known_args(sys.argv[1:])
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
