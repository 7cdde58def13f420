"""The game's window on the X display: finding it, its title and size, closing it."""

from Xlib import X, display as xdisplay, protocol

# Both title properties hold it, whatever the locale: window_title() reads the UTF-8 one, and
# xdotool's search (find_window) the older WM_NAME.
WINDOW_TITLE = "Zelmo - gra zespołu Zelmo Team"
# The same in English (po/en.po), for the tests about the English game.
ENGLISH_WINDOW_TITLE = "Zelmo - a game by the Zelmo Team"

_connection = None


def connection():
    """The one connection to the X display this process uses for looking and for input."""
    global _connection
    if _connection is None:
        _connection = xdisplay.Display()
    return _connection


def _window(window_id):
    return connection().create_resource_object("window", window_id)


def window_title(window_id):
    d = connection()
    window = _window(window_id)
    name = window.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
    if name is not None:
        value = name.value
        return value.decode("utf-8") if isinstance(value, bytes) else value
    return window.get_wm_name()


def titled_windows():
    """The ids of the mapped top-level windows that carry the game's title, in either language."""
    found = []
    for window in connection().screen().root.query_tree().children:
        try:
            if window.get_attributes().map_state == X.IsViewable and window_title(window.id) in (WINDOW_TITLE, ENGLISH_WINDOW_TITLE):
                found.append(window.id)
        except Exception:  # noqa: BLE001 - a window that went away meanwhile
            continue
    return found


def window_geometry(window_id):
    """(x, y, width, height) of the window on the screen."""
    d = connection()
    window = _window(window_id)
    geometry = window.get_geometry()
    origin = window.translate_coords(d.screen().root, 0, 0)
    return (-origin.x, -origin.y, geometry.width, geometry.height)


def resize_window(window_id, width, height):
    """Asks for a new size, as a person dragging the window's corner does."""
    _window(window_id).configure(width=width, height=height)
    connection().sync()


def close_window(window_id):
    """Sends WM_DELETE_WINDOW, as the window manager does for the title bar's close button."""
    d = connection()
    window = _window(window_id)
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    message = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
    )
    window.send_event(message, event_mask=X.NoEventMask)
    d.sync()
