"""Reads keytutor's accessibility tree over AT-SPI.

    atspi.py focused        the name of the control that has the focus
    atspi.py buttons        every push button: "NAME<TAB>DESCRIPTION", one a line

Exit status 1 when keytutor is not on the accessibility bus (yet).
"""
import sys
import time

import pyatspi


def application():
    # A new client may see the desktop empty until the registry has told it
    # of the applications: ask again for a moment.
    desktop = pyatspi.Registry.getDesktop(0)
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
    app = application()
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
