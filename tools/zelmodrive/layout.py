"""Where the game draws what, and the colours the helpers look for."""

WIDTH, HEIGHT = 1280, 768
TILE = 48

# The sidebar's buttons as (x, y, w, h). The wave and speed buttons head both of its views; the
# shop lists four entries below them, the selected tower's panel an upgrade and a sell button.
SIDEBAR = (1056, 0, 224, 768)
WAVE_BUTTON = (1060, 4, 216, 30)
SPEED_BUTTON = (1060, 39, 216, 30)
SHOP_ENTRIES = [(1060, 109 + 59 * row, 216, 54) for row in range(4)]
UPGRADE_BUTTON = (1060, 109, 216, 54)
SELL_BUTTON = (1060, 203, 216, 54)
# The control strip at the sidebar's foot, under every view of the sidebar: the pause button on
# its left half.
CONTROL_STRIP = (1060, 734, 216, 30)
PAUSE_BUTTON = (1060, 734, 106, 30)
# The map area, which the pause and game-over veils cover.
MAP_AREA = (0, 0, 1056, 720)

# A raised button's outer top edge is white; pressed or latched, it is dark. An enabled button's
# caption is black, a disabled one's grey.
EDGE_WHITE = (255, 255, 255)
EDGE_DARK = (51, 51, 51)
CAPTION = (0, 0, 0)
# The status row's grey, the first thing a new window shows once the first frame is up.
STATUS_BACKGROUND = (119, 119, 119)


def tile_centre(tx, ty):
    return tx * TILE + TILE // 2, ty * TILE + TILE // 2
