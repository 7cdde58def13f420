"""What the player hears, read back from OpenAL Soft's wave-file backend: the game writes its mix
into a WAV file in real time (ALSOFT_DRIVERS=wave, with a configuration file named by ALSOFT_CONF
that gives the file), so the file's length at a moment is where the mix is at that moment. Also
the game without an audio device: silent play, one log line, nothing from the audio library per
sound."""

import os
import shutil
import struct
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402

BACKGROUND = z.STATUS_BACKGROUND
RATE = 44100
# Full scale is 1.0; -40 dBFS is well above the silence of a mix with nothing playing (exactly 0)
# and well below the quietest sound's body.
AUDIBLE = 0.01
# Beside the route's first stretch, in the reach of a laser tower.
TOWER_TILE = (3, 1)
NO_DEVICE = "No audio device"
# The speaker button: the right half of the strip at the sidebar's foot.
SPEAKER_BUTTON = (1171, 734, 105, 30)
ARGS = None


def frames_of(data, fmt):
    """The mix as one float per frame (the loudest channel), from the data chunk's bytes."""
    channels, bits, is_float = fmt
    size = channels * bits // 8
    count = len(data) // size
    if is_float and bits == 32:
        values = struct.unpack("<%df" % (count * channels), data[: count * size])
    elif bits == 16:
        values = [v / 32768.0 for v in struct.unpack("<%dh" % (count * channels), data[: count * size])]
    else:
        raise AssertionError("unexpected sample format %s" % (fmt,))
    return [max(abs(v) for v in values[i * channels : (i + 1) * channels]) for i in range(count)]


class Mix:
    """The wave file the audio library writes while the game runs."""

    def __init__(self, path):
        self.path = path

    def _read(self):
        with open(self.path, "rb") as f:
            raw = f.read()
        fmt = None
        at = 12
        while at + 8 <= len(raw):
            tag, size = raw[at : at + 4], struct.unpack("<I", raw[at + 4 : at + 8])[0]
            if tag == b"fmt ":
                code, channels, _, _, _, bits = struct.unpack("<HHIIHH", raw[at + 8 : at + 24])
                if code == 0xFFFE:  # extensible: the sub-format's first two bytes say which
                    code = struct.unpack("<H", raw[at + 32 : at + 34])[0]
                fmt = (channels, bits, code == 3)
            if tag == b"data":
                # The length is written when the file is closed; until then it is a placeholder.
                return fmt, raw[at + 8 :]
            at += 8 + size
        return fmt, b""

    def position(self):
        """Frames written so far (0 while there is no file yet)."""
        if not os.path.exists(self.path):
            return 0
        fmt, data = self._read()
        return len(data) // (fmt[0] * fmt[1] // 8) if fmt else 0

    def peak(self, start, end):
        """The loudest frame between two positions (frames)."""
        fmt, data = self._read()
        size = fmt[0] * fmt[1] // 8
        frames = frames_of(data[max(start, 0) * size : end * size], fmt)
        return max(frames) if frames else 0.0

    def audible_blocks(self, start, end, block=RATE // 20):
        """How many 50 ms blocks between two positions carry sound."""
        fmt, data = self._read()
        size = fmt[0] * fmt[1] // 8
        frames = frames_of(data[start * size : end * size], fmt)
        return sum(1 for i in range(0, len(frames), block) if max(frames[i : i + block] or [0.0]) > AUDIBLE)


class SoundTest(z.GameCase):
    def start(self, args=(), driver="wave", wave_file=None, profile=None):
        """Starts the game with its mix going to a wave file; returns the game, its window and
        the mix. profile: a profile.xml to put into the game's folder first."""
        folder = tempfile.mkdtemp(prefix="zelmo-sound-")
        self.addCleanup(shutil.rmtree, folder, True)
        wave = wave_file or os.path.join(folder, "mix.wav")
        conf = os.path.join(folder, "alsoft.conf")
        with open(conf, "w") as f:
            f.write("[general]\nfrequency = %d\n[wave]\nfile = %s\n" % (RATE, wave))
        game = z.Game(ARGS.zelmo, ARGS.build_dir, args=args, env={"ALSOFT_DRIVERS": driver, "ALSOFT_CONF": conf})
        self.addCleanup(game.cleanup)
        if profile:
            shutil.copy(profile, os.path.join(game.workdir, "profile.xml"))
        game.start()
        window = game.find_window()
        self.wait_ready(window)
        mix = Mix(wave)
        if driver == "wave" and wave_file is None:
            self.assertTrue(z.wait_until(lambda: mix.position() > RATE // 10), "the mix is not being written")
        return game, window, mix


    def click_and_hear(self, window, mix, rect):
        """Clicks the middle of a button; returns the loudest sound of the mix from the click to
        0.3 s after it, and of the half second before it."""
        x, y, w, h = rect
        z.move(window, x + w // 2, y + h // 2)
        time.sleep(0.3)
        before = mix.position()
        z.tap(1)
        self.assertTrue(z.wait_until(lambda: mix.position() > before + RATE * 3 // 10, timeout=5))
        return mix.peak(before, before + RATE * 3 // 10), mix.peak(before - RATE // 2, before)

    def play_a_wave(self, game, window, mix, tower=True):
        """Builds a laser tower beside the route (or none), starts the first wave and returns the
        number of 50 ms blocks with sound between 1 s and 4 s after the start: the wave's own
        call is over by then, and the first enemies have not reached the base."""
        if tower:
            self.assertTrue(
                z.click_button(window, z.SHOP_ENTRIES[0], done=lambda: z.looks_sunken(window, z.SHOP_ENTRIES[0]))
            )
            z.click_tile(window, *TOWER_TILE)
        started = mix.position()
        self.assertTrue(
            z.click_button(window, z.WAVE_BUTTON, done=lambda: game.line_time("New wave: hp: 55") is not None),
            "no wave started",
        )
        self.assertTrue(z.wait_until(lambda: mix.position() > started + 4 * RATE, timeout=15))
        return mix.audible_blocks(started + RATE, started + 4 * RATE)


class WaveFile(SoundTest):
    def test_a_click_sounds_within_0_3_s(self):
        game, window, mix = self.start()
        heard, before = self.click_and_hear(window, mix, z.SPEED_BUTTON)
        self.assertEqual(before, 0.0, "the idle game is silent")
        self.assertGreater(heard, AUDIBLE, "no click within 0.3 s")
        self.close(game, window)

    def test_a_firing_tower_sounds_its_shots_and_a_bare_wave_does_not(self):
        game, window, mix = self.start()
        self.assertGreater(self.play_a_wave(game, window, mix), 20, "a tower fires ten times a second")
        self.close(game, window)

        game, window, mix = self.start()
        self.assertEqual(self.play_a_wave(game, window, mix, tower=False), 0)
        self.close(game, window)

    def test_under_mute_the_game_plays_on_in_silence(self):
        game, window, mix = self.start(args=["--mute"])
        heard, _ = self.click_and_hear(window, mix, z.SPEED_BUTTON)
        self.assertEqual(heard, 0.0)
        self.assertEqual(self.play_a_wave(game, window, mix), 0)
        self.close(game, window)
        self.assertIn("New wave: hp: 55", game.stdout)

    def test_m_mutes_the_playing_game_and_the_next_run_starts_muted(self):
        game, window, mix = self.start()
        self.assertGreater(self.play_a_wave(game, window, mix), 20)
        map_before = z.area(window, (0, 0, 1056, 720))
        z.key_down("m")
        z.key_up("m")
        self.assertTrue(z.wait_until(lambda: z.looks_sunken(window, SPEAKER_BUTTON)), "the speaker button shows no mute")
        muted = mix.position()
        self.assertTrue(z.wait_until(lambda: mix.position() > muted + 3 * RATE, timeout=15))
        # A moment for the mix to take the stop, then silence while the wave goes on.
        self.assertEqual(mix.audible_blocks(muted + RATE // 5, muted + 3 * RATE), 0)
        self.assertNotEqual(z.area(window, (0, 0, 1056, 720)), map_before, "the game went on")
        self.close(game, window)
        kept = os.path.join(tempfile.mkdtemp(prefix="zelmo-sound-"), "profile.xml")
        self.addCleanup(shutil.rmtree, os.path.dirname(kept), True)
        shutil.copy(os.path.join(game.workdir, "profile.xml"), kept)
        with open(kept) as f:
            self.assertIn('muted="1"', f.read())

        game, window, mix = self.start(profile=kept)
        self.assertTrue(z.looks_sunken(window, SPEAKER_BUTTON))
        heard, _ = self.click_and_hear(window, mix, z.SPEED_BUTTON)
        self.assertEqual(heard, 0.0)
        self.assertEqual(self.play_a_wave(game, window, mix), 0)
        self.close(game, window)


class NoDevice(SoundTest):
    def test_without_a_device_the_game_plays_silently_and_says_so_once(self):
        folder = tempfile.mkdtemp(prefix="zelmo-sound-")
        self.addCleanup(shutil.rmtree, folder, True)
        cases = [
            # The wave backend cannot create its file: it fails to open.
            ("wave", os.path.join(folder, "no such folder", "mix.wav"), 1),
            # No backend of that name: there is none to open.
            ("no-such-backend", None, 1),
            # The suite's silent backend is a device.
            ("null", None, 0),
        ]
        for driver, wave_file, lines in cases:
            with self.subTest(driver=driver):
                game, window, mix = self.start(driver=driver, wave_file=wave_file)
                # Clicks and a wave with a firing tower: every sound the game has, and none plays.
                z.click_button(window, z.SPEED_BUTTON, done=lambda: z.looks_sunken(window, z.SPEED_BUTTON))
                self.assertTrue(
                    z.click_button(window, z.SHOP_ENTRIES[0], done=lambda: z.looks_sunken(window, z.SHOP_ENTRIES[0]))
                )
                z.click_tile(window, *TOWER_TILE)
                self.assertTrue(
                    z.click_button(window, z.WAVE_BUTTON, done=lambda: game.line_time("New wave: hp: 55") is not None)
                )
                time.sleep(3)
                self.close(game, window)
                logged = [line for line in game.log_lines() if NO_DEVICE in line]
                self.assertEqual(len(logged), lines, "\n".join(game.log_lines()))
                echoed = [line for line in game.stderr.splitlines() if NO_DEVICE in line]
                self.assertEqual(len(echoed), lines, game.stderr)
                # Nothing of the audio library's per sound: no OpenAL complaint, nothing from SFML
                # but its one word on vertical sync.
                self.assertNotIn("OpenAL", game.stderr)
                sfml = [line for line in game.stderr.splitlines() if ": SFML: " in line and "vertical sync" not in line]
                self.assertEqual(sfml, [], game.stderr)
                if wave_file:
                    self.assertFalse(os.path.exists(wave_file))


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    unittest.main(argv=[sys.argv[0]] + rest)
