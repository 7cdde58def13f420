"""scripts/windows-setup.sh with a stand-in for makensis on the PATH: what it checks before
building (the build folder, the version) and says, what it hands makensis, and that a failed
build leaves no setup program, not even an earlier one."""

import os
import shutil
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "windows-setup.sh")
NSIS_SCRIPT = os.path.realpath(os.path.join(os.path.dirname(SCRIPT), "..", "packaging", "zelmo-setup.nsi"))

# Records its arguments, one to a line; writes the OUTFILE it is given, or, with MAKENSIS_FAIL,
# half of it and fails as makensis does.
FAKE_MAKENSIS = r"""#!/bin/bash
here=$(dirname "$0")
printf '%s\n' "$@" >"$here/args"
for arg; do
    case "$arg" in -DOUTFILE=*) out=${arg#-DOUTFILE=} ;; esac
done
if [ -n "${MAKENSIS_FAIL:-}" ]; then
    echo half >"$out"
    echo "Error: the script has a fault" >&2
    exit 1
fi
echo setup >"$out"
"""
BUILD_FILES = ("zelmo.exe", "zelmo.dat", "packaging/release.nsh", "packaging/zelmo.ico")


class WindowsSetupScript(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zelmo-windows-setup-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        tools = os.path.join(self.dir, "tools")
        os.mkdir(tools)
        with open(os.path.join(tools, "makensis"), "w") as f:
            f.write(FAKE_MAKENSIS)
        os.chmod(os.path.join(tools, "makensis"), 0o755)
        self.env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"])
        self.args_file = os.path.join(tools, "args")
        self.build = self.make_build("build", BUILD_FILES)
        self.output = os.path.join(self.dir, "out", "zelmo-setup.exe")
        os.mkdir(os.path.dirname(self.output))

    def make_build(self, name, files):
        build = os.path.join(self.dir, name)
        os.makedirs(os.path.join(build, "packaging"))
        for file in files:
            with open(os.path.join(build, file), "w") as f:
                f.write(file)
        return build

    def run_script(self, *args, **settings):
        env = dict(self.env, **settings)
        return subprocess.run([SCRIPT, *args], env=env, capture_output=True, text=True, timeout=60)

    def test_refusals(self):
        missing_icon = self.make_build("no-icon", BUILD_FILES[:-1])
        # (arguments, status, message)
        cases = [
            ((), 2, "usage: scripts/windows-setup.sh BUILD-FOLDER OUTPUT [VERSION]"),
            ((self.build, self.output, "0.1", "x"), 2, "usage: "),
            ((os.path.join(self.dir, "none"), self.output), 1, "windows-setup: no build folder "),
            ((missing_icon, self.output), 1,
             "windows-setup: %s/packaging/zelmo.ico is missing: build the game for Windows first" % missing_icon),
            ((self.build, os.path.join(self.dir, "none", "setup.exe")), 1, "windows-setup: no folder for "),
            ((self.build, self.output, "0.x"), 1, "a version is one to four numbers joined by dots, not '0.x'"),
            ((self.build, self.output, "1.2.3.4.5"), 1, "not '1.2.3.4.5'"),
            ((self.build, self.output, ""), 1, "not ''"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                result = self.run_script(*args)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(self.args_file), "makensis ran")
                self.assertFalse(os.path.exists(self.output))

    def test_what_makensis_is_given(self):
        for version in (None, "0.1"):
            with self.subTest(version=version):
                result = self.run_script(self.build, self.output, *([version] if version else []))
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(self.output) as f:
                    self.assertEqual(f.read(), "setup\n")
                self.assertFalse(os.path.exists(self.output + ".part"))
                with open(self.args_file) as f:
                    args = f.read().splitlines()
                expected = ["-INPUTCHARSET", "UTF8", "-V2", "-WX", "-DBUILD=" + os.path.realpath(self.build),
                            "-DOUTFILE=" + os.path.realpath(self.output) + ".part"]
                expected += ["-DVERSION=" + version] if version else []
                self.assertEqual(args, expected + [NSIS_SCRIPT])

    def test_failed_build_leaves_no_setup_program(self):
        with open(self.output, "w") as f:
            f.write("an earlier run's")
        result = self.run_script(self.build, self.output, MAKENSIS_FAIL="1")
        self.assertEqual(result.returncode, 1)
        self.assertIn("Error: the script has a fault", result.stderr)
        self.assertIn("windows-setup: makensis could not build %s" % os.path.realpath(self.output), result.stderr)
        self.assertEqual(os.listdir(os.path.dirname(self.output)), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
