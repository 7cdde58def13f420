"""Drives the real zelmo binary under an X display, as a person would: used by the end-to-end
tests, the soak run and the start-up benchmark.

    game      one run of the game in its own working directory, and the scripts' options
    windows   finding the game's window, its title and size, closing it as the title bar does
    screen    what the window shows (pixels, areas, waiting for a change)
    process   memory and CPU time of the game's process, busy loops on every core
    layout    where the game draws what, and the colours the helpers look for
    pointer   real input through the X server's XTest extension: pointer, buttons, keys
    sidebar   where the sidebar's buttons are, how they look, and clicking them and the map
    case      a test case of one started game: ready once its first frame and tick are in, closed

Everything is also reachable from the package itself (`import zelmodrive as z`).
"""

from .case import GameCase  # noqa: F401
from .game import Game, parse_args, wait_until  # noqa: F401
from .pointer import key, key_down, key_up, move, press, release, tap  # noqa: F401
from .process import busy_loops, cpu_seconds, memory_kib, stop_loops, thread_cpu  # noqa: F401
from .screen import Shot, area, pixel, screenshot, wait_for_area, wait_for_pixel, wait_for_steady_area  # noqa: F401
from .layout import (  # noqa: F401
    CAPTION,
    CONTROL_STRIP,
    EDGE_DARK,
    EDGE_WHITE,
    HEIGHT,
    MAP_AREA,
    PAUSE_BUTTON,
    SELL_BUTTON,
    SHOP_ENTRIES,
    SIDEBAR,
    SPEED_BUTTON,
    STATUS_BACKGROUND,
    TILE,
    UPGRADE_BUTTON,
    WAVE_BUTTON,
    WIDTH,
)
from .sidebar import (  # noqa: F401
    click,
    click_button,
    click_tile,
    looks_enabled,
    looks_sunken,
)
from .windows import ENGLISH_WINDOW_TITLE, WINDOW_TITLE, close_window, resize_window, window_geometry, window_title  # noqa: F401
