"""Reads keytutor's accessibility tree over AT-SPI.

    atspi.py focused        the name of the control that has the focus
    atspi.py buttons        every push button: "NAME<TAB>DESCRIPTION", one a line

Exit status 1 when keytutor is not on the accessibility bus (yet), or when
the accessibility bus is not the run's own (its socket outside the run's
XDG_RUNTIME_DIR).
"""
import os
import sys
import time

from gi.repository import Gio, GLib


def run_bus():
    """The address of the accessibility bus the session bus names, when its
    socket lies in this run's XDG_RUNTIME_DIR; else None."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None)
    address = reply.unpack()[0]
    runtime = os.environ.get("XDG_RUNTIME_DIR", "")
    if not runtime or not address.startswith(f"unix:path={runtime}/"):
        print(f"the accessibility bus {address} is not in {runtime or 'XDG_RUNTIME_DIR'}", file=sys.stderr)
        return None
    return address


def application(registry):
    # A new client may see the desktop empty until the registry has told it
    # of the applications: ask again for a moment.
    desktop = registry.getDesktop(0)
    for _ in range(20):
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "keytutor":
                return app
        time.sleep(0.1)
    return None


def walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def main():
    address = run_bus()
    if address is None:
        return 1
    # Read at the first connection: that bus and no other.
    os.environ["AT_SPI_BUS_ADDRESS"] = address
    import pyatspi

    app = application(pyatspi.Registry)
    if app is None:
        print("keytutor is not on the accessibility bus", file=sys.stderr)
        return 1
    if sys.argv[1:] == ["focused"]:
        for node in walk(app):
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                print(node.name)
                return 0
        return 1
    if sys.argv[1:] == ["buttons"]:
        for node in walk(app):
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                print(f"{node.name}\t{node.description}")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
