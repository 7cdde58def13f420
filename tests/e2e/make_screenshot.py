#!/usr/bin/env python3
"""Plays the opening of a game through real input and saves what the window shows: two towers
bought with Shift held, the first wave on its way and one tower selected. Makes the README's
docs/screenshot.png:

    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 tests/e2e/make_screenshot.py \\
        --zelmo build/zelmo docs/screenshot.png
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402

TOWERS = [(3, 1), (5, 3)]
CASH_AREA = (450, 728, 300, 36)


def main():
    args, rest = z.parse_args(sys.argv)
    if len(rest) != 1:
        raise SystemExit("usage: make_screenshot.py --zelmo BINARY OUT.png")
    with z.Game(args.zelmo, args.build_dir) as game:
        window = game.find_window()
        z.wait_for_pixel(window, 5, 722, (119, 119, 119))
        z.wait_until(lambda: z.looks_enabled(window, z.WAVE_BUTTON))
        shop = z.SHOP_ENTRIES[0]
        z.click_button(window, shop, done=lambda: z.looks_sunken(window, shop))
        z.key_down("shift")
        try:
            for tile in TOWERS:
                cash = z.area(window, CASH_AREA)
                z.click_tile(window, *tile, done=lambda: z.area(window, CASH_AREA) != cash)
        finally:
            z.key_up("shift")
        z.click_button(window, shop, done=lambda: not z.looks_sunken(window, shop))  # puts the kind back
        z.click_button(window, z.WAVE_BUTTON, done=lambda: game.line_time("New wave: hp: 55") is not None)
        time.sleep(7)
        z.click_tile(window, *TOWERS[1])
        z.move(window, 700, 330)
        time.sleep(0.5)
        z.screenshot(window, rest[0])
        z.close_window(window)
        status = game.wait()
        if status != 0:
            raise SystemExit("the game ended with status %d" % status)


if __name__ == "__main__":
    main()
