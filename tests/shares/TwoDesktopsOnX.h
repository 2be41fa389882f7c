#pragma once
// Two real programs on one X server of the test's own, each started in its
// own mount of one shared folder, as two machines open it; what the share's
// server holds of a file once the programs' saves have reached it.

#include "ShareMount.h"
#include "support/DesktopSession.h"

#include <string>

// The session bus, the X server and the two programs, started in the share's
// mounts 0 and 1 in that order.
struct TwoDesktopsOnX {
    explicit TwoDesktopsOnX(const ShareMount &share);
    // Whether the bus and the X server run.
    bool Running() const { return bus.Running() && server.Running(); }

    const SessionBus bus;
    const XServer server;
    const Child first;
    const Child second;
};

// Whether the X tools are there; the reason to skip when not, else "".
std::string MissingXTools();

// In both programs, one after the other: the main window focused, `keys`
// typed to open a dialog, and the dialog whose title begins with `title`
// focused.
bool OpenInBoth(const TwoDesktopsOnX &desktops, const std::string &keys, const std::string &title);

// The file `name` in the share's export as the server holds it, once it is
// `expected` (within 20 s), or as it stands then.
std::string OnShareOnceItIs(const ShareMount &share, const std::string &name, const std::string &expected);
