"""scripts/wine-run.sh with a stand-in for Wine's loader (ZELMO_WINE): which failed starts it makes
again and which it passes on, and that it passes the program's input, output and status through
unchanged, streams standard error, and leaves nothing behind."""

import contextlib
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "wine-run.sh")
LAYOUT_FAILURE = "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018"

# The stand-in: its first FAILS starts print FIRST_LINE on standard error and end with FAIL_STATUS,
# as Wine does when it cannot lay out the process; later starts are the program. Each start is
# counted in the file "starts".
FAKE_WINE = r"""#!/bin/bash
here=$(dirname "$0")
n=$(cat "$here/starts" 2>/dev/null || echo 0)
echo $((n + 1)) >"$here/starts"
if [ "$n" -lt "${FAILS:-0}" ]; then
    printf '%s\n' "$FIRST_LINE" >&2
    exit "${FAIL_STATUS:-1}"
fi
case "${BEHAVIOUR:-}" in
echo-input) read -r line; echo "read: $line" ;;
stream) echo "ready" >&2; read -r line; echo "after: $line" ;;
holder) sleep 30 & ;;
esac
echo "program $*"
[ -z "${PROGRAM_STDERR:-}" ] || printf '%b' "$PROGRAM_STDERR" >&2
exit "${PROGRAM_STATUS:-0}"
"""


class WineRun(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zelmo-wine-run-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.wine = os.path.join(self.dir, "wine64")
        with open(self.wine, "w") as f:
            f.write(FAKE_WINE)
        os.chmod(self.wine, 0o755)
        self.prefix = os.path.join(self.dir, "prefix")
        os.mkdir(self.prefix)
        open(os.path.join(self.prefix, ".zelmo-ready"), "w").close()
        self.tmp = os.path.join(self.dir, "tmp")
        os.mkdir(self.tmp)

    def env(self, **settings):
        env = dict(os.environ, ZELMO_WINE=self.wine, ZELMO_WINEPREFIX=self.prefix, TMPDIR=self.tmp)
        env.update({k: str(v) for k, v in settings.items()})
        return env

    def starts(self):
        with open(os.path.join(self.dir, "starts")) as f:
            return int(f.read())

    def run_runner(self, stdin_text=None, **settings):
        return subprocess.run(
            [RUNNER, "prog.exe", "a b", "c"], env=self.env(**settings), input=stdin_text,
            capture_output=True, text=True, timeout=60,
        )

    def test_which_failed_starts_are_made_again(self):
        retry_note = "wine-run: Wine could not lay out prog.exe before it ran"
        # (failed starts, their first line, their status, the program's status,
        #  starts made, status seen, retries said)
        cases = [
            (0, LAYOUT_FAILURE, 1, 0, 1, 0, 0),
            (1, LAYOUT_FAILURE, 1, 0, 2, 0, 1),
            (2, LAYOUT_FAILURE, 1, 7, 3, 7, 2),
            (3, LAYOUT_FAILURE, 1, 0, 3, 1, 2),  # three starts at most
            (1, "boom", 1, 0, 1, 1, 0),  # a failure of the program's own
            (1, LAYOUT_FAILURE, 2, 0, 1, 2, 0),  # the line alone is not enough
        ]
        for fails, first_line, fail_status, program_status, starts, status, retries in cases:
            with self.subTest(fails=fails, first_line=first_line, fail_status=fail_status):
                with contextlib.suppress(FileNotFoundError):
                    os.remove(os.path.join(self.dir, "starts"))
                result = self.run_runner(
                    FAILS=fails, FIRST_LINE=first_line, FAIL_STATUS=fail_status, PROGRAM_STATUS=program_status
                )
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(self.starts(), starts)
                self.assertEqual(result.stderr.count(retry_note), retries, result.stderr)
                self.assertEqual(result.stdout, "program prog.exe a b c\n" if starts > fails else "")
                self.assertEqual(result.stderr.count(first_line), min(fails, starts), result.stderr)

    def test_the_failure_text_later_in_the_programs_own_output_is_not_a_failed_start(self):
        result = self.run_runner(PROGRAM_STATUS=1, PROGRAM_STDERR="first\n%s\n" % LAYOUT_FAILURE)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(self.starts(), 1)
        self.assertEqual(result.stderr, "first\n%s\n" % LAYOUT_FAILURE)

    def test_input_reaches_the_program_and_its_output_comes_back_unchanged(self):
        result = self.run_runner(
            stdin_text="a line\n", BEHAVIOUR="echo-input", PROGRAM_STATUS=3, PROGRAM_STDERR="no newline at the end"
        )
        self.assertEqual(result.returncode, 3)
        self.assertEqual(result.stdout, "read: a line\nprogram prog.exe a b c\n")
        self.assertEqual(result.stderr, "no newline at the end")

    def test_standard_error_is_passed_on_while_the_program_runs(self):
        process = subprocess.Popen(
            [RUNNER, "prog.exe"], env=self.env(BEHAVIOUR="stream"), stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
        )
        try:
            ready, _, _ = select.select([process.stderr], [], [], 20)
            self.assertTrue(ready, "the program's first line on standard error was held back")
            self.assertEqual(process.stderr.readline(), "ready\n")
            out, _ = process.communicate("go\n", timeout=20)
        finally:
            process.kill()
            process.wait()
        self.assertEqual(out, "after: go\nprogram prog.exe\n")
        self.assertEqual(process.returncode, 0)

    def test_a_process_left_holding_standard_error_does_not_keep_the_runner(self):
        # Wine's service processes outlive the first program of a session, holding its output.
        for status in (0, 1):
            with self.subTest(status=status):
                process = subprocess.Popen(
                    [RUNNER, "prog.exe"], env=self.env(BEHAVIOUR="holder", PROGRAM_STATUS=status),
                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True,
                )
                try:
                    # The stand-in's holder sleeps 30 s: a runner waiting for it times out here.
                    self.assertEqual(process.wait(timeout=25), status)
                finally:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
                    process.stderr.close()

    def test_nothing_is_left_in_the_scratch_folder(self):
        self.run_runner(FAILS=1, FIRST_LINE=LAYOUT_FAILURE)
        self.assertEqual(os.listdir(self.tmp), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv)
