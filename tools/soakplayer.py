"""The soak run's player: clicks through the window as a person would and counts what it did."""

import zelmodrive as z

FIRST_WAVE = "New wave: hp: 55"
# The tick timer's lines when it falls behind: a batch of more than five ticks, and every
# hundredth tick of a batch.
BACKLOG_TEXTS = ("[WARNING] High tick timer srv (and increasing!) -- ", "Tick timer srv -- ")

# Where to build (shop row, tile) in this order, and the tower that takes every upgrade: places
# that see the road more than once.
PLAN = [(1, (2, 4)), (0, (12, 8)), (0, (10, 8)), (1, (4, 3)), (0, (11, 8)), (0, (17, 6))]
UPGRADED = (10, 8)
# Beside the map, in the status row: the pointer rests here while nothing is clicked.
REST = (1000, 745)
# The placement preview: a mark of this colour and opacity over the tile.
CAN_BUILD, CANNOT_BUILD, PREVIEW_ALPHA = (0, 255, 0), (255, 0, 0), 92
# Where the shop shows the top edge of its second entry, the tower panel an empty spacer.
PANEL_PROBE = (1168, 168)
FACE = (204, 204, 204)


def blend(color, under):
    a = PREVIEW_ALPHA / 255.0
    return tuple(int(c * a + u * (1 - a)) for c, u in zip(color, under))


def near(a, b, tolerance=4):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class Player:
    """Plays through the window as a person would, keeping count of what it did."""

    def __init__(self, game, window):
        self.game = game
        self.window = window
        self.built = set()
        self.games_seen = 1
        self.towers = 0
        self.upgrades = 0
        self.missed = 0
        self.corners = {}
        z.move(window, *REST)
        for _, tile in PLAN:
            self.corners[tile] = [z.pixel(window, *p) for p in self.corner_points(tile)]

    @staticmethod
    def corner_points(tile):
        x, y = tile[0] * z.TILE, tile[1] * z.TILE
        return [(x + 2, y + 2), (x + z.TILE - 3, y + 2), (x + 2, y + z.TILE - 3), (x + z.TILE - 3, y + z.TILE - 3)]

    def waves(self):
        return sum(1 for _, line in self.game.lines() if line.startswith("New wave:"))

    def backlog(self):
        return sum(1 for _, line in self.game.lines("stderr") if any(t in line for t in BACKLOG_TEXTS))

    def counts(self):
        return (self.waves(), self.towers, self.upgrades, self.backlog())

    def shop_shown(self):
        return z.pixel(self.window, *PANEL_PROBE) in (z.EDGE_WHITE, z.EDGE_DARK)

    def panel_shown(self):
        return z.pixel(self.window, *PANEL_PROBE) == FACE

    def taken(self, ok, what):
        """Counts and reports a click that the game did not take (or whose work did not show)."""
        if not ok:
            self.missed += 1
            print("  click not taken: %s" % what, flush=True)
        return ok

    def set_speed(self, fast):
        button = z.SPEED_BUTTON
        if z.looks_sunken(self.window, button) != fast:
            done = lambda: z.looks_sunken(self.window, button) == fast  # noqa: E731
            self.taken(z.click_button(self.window, button, done=done), "speed button")
        return z.looks_sunken(self.window, button) == fast

    def new_games(self):
        """Forgets the towers once a new game has started: its first wave shows it."""
        games = sum(1 for _, line in self.game.lines() if line == FIRST_WAVE)
        if games > self.games_seen:
            self.games_seen = games
            self.built.clear()

    def start_wave(self):
        button = z.WAVE_BUTTON
        if not z.looks_enabled(self.window, button):
            return
        # A wave greys the button out; a new game gives it another caption.
        before = z.area(self.window, button)
        changed = lambda: not z.looks_sunken(self.window, button) and z.area(self.window, button) != before
        self.taken(z.click_button(self.window, button, done=changed), "wave button")

    def preview(self, tile):
        """'can', 'cannot' or None (not drawn yet, or covered) for the preview over the tile."""
        votes = {"can": 0, "cannot": 0}
        for point, under in zip(self.corner_points(tile), self.corners[tile]):
            seen = z.pixel(self.window, *point)
            if near(seen, blend(CAN_BUILD, under)):
                votes["can"] += 1
            elif near(seen, blend(CANNOT_BUILD, under)):
                votes["cannot"] += 1
        best = max(votes, key=votes.get)
        return best if votes[best] >= 2 else None

    def build_next(self):
        todo = [(row, tile) for row, tile in PLAN if tile not in self.built]
        if not todo or not self.shop_shown():
            return
        row, tile = todo[0]
        entry = z.SHOP_ENTRIES[row]
        if not self.taken(z.click_button(self.window, entry, done=lambda: z.looks_sunken(self.window, entry)), "shop entry"):
            return
        z.move(self.window, tile[0] * z.TILE + z.TILE // 2, tile[1] * z.TILE + z.TILE // 2)
        seen = [None]

        def preview_shown():
            seen[0] = self.preview(tile)
            return seen[0] is not None

        # Green: the tile is free and the cash suffices; red: the cash does not (the plan's
        # tiles that are not in self.built hold no tower).
        placing_ended = lambda: not z.looks_sunken(self.window, entry)
        if z.wait_until(preview_shown, 3) and seen[0] == "can":
            # The build ends the placement.
            if self.taken(z.click_tile(self.window, *tile, done=placing_ended), "build on %s" % (tile,)):
                self.built.add(tile)
                self.towers += 1
        if not placing_ended():
            self.taken(z.click_button(self.window, entry, done=placing_ended), "shop entry, to let go")
        z.move(self.window, *REST)

    def upgrade(self):
        if UPGRADED not in self.built or not self.shop_shown():
            return
        selected = z.click_tile(self.window, *UPGRADED, done=self.panel_shown)
        if not self.taken(selected, "select %s" % (UPGRADED,)):
            return
        button = z.UPGRADE_BUTTON
        for _ in range(5):
            if not z.wait_until(lambda: z.looks_enabled(self.window, button), 0.3):
                break
            # An upgrade puts the next price on the button.
            before = z.area(self.window, button)
            changed = lambda: not z.looks_sunken(self.window, button) and z.area(self.window, button) != before
            if not self.taken(z.click_button(self.window, button, done=changed), "upgrade button"):
                break
            self.upgrades += 1
        # A right click on the map clears the selection and brings the shop back.
        self.taken(z.click_tile(self.window, 7, 12, button=3, done=self.shop_shown), "right click to deselect")
        z.move(self.window, *REST)
