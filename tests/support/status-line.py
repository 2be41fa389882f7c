"""Prints the status line of the running Quirlpost (its notification on the
accessibility bus) once it is not empty, or once it begins with PREFIX where
one is given: status-line.py SECONDS [PREFIX]. Prints nothing when no such
text comes within that time."""
import sys
import time

import pyatspi


def notifications(accessible):
    if accessible is None:
        return
    if accessible.getRoleName() == "notification":
        yield accessible
    for i in range(accessible.childCount):
        yield from notifications(accessible.getChildAtIndex(i))


deadline = time.monotonic() + float(sys.argv[1])
prefix = sys.argv[2] if len(sys.argv) > 2 else ""
last_error = None
while time.monotonic() < deadline:
    try:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == "quirlpost":
                for status in notifications(application):
                    if status.name and status.name.startswith(prefix):
                        print(status.name)
                        sys.exit(0)
    except Exception as error:  # the program may still be joining the bus
        last_error = error
    time.sleep(0.2)
if last_error is not None:
    print(f"status-line.py: accessibility bus: {last_error}", file=sys.stderr)
