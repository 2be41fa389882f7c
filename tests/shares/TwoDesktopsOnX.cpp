/*
 * Starts a bus and an X server, then two programs on them, types into both through xdotool and
 * polls the share for what was saved. Members are built in declaration order, so moving them could
 * start a program before its display.
 */
#include "TwoDesktopsOnX.h"

#include "PlainRead.h"
#include "support/WaitUntil.h"

TwoDesktopsOnX::TwoDesktopsOnX(const ShareMount &share)
    : bus(share.WorkDir()), server(share.WorkDir()), first(share.Mount(0), {QUIRLPOST_EXE}),
      second(share.Mount(1), {QUIRLPOST_EXE}) {}

std::string MissingXTools() {
    for (const char *tool : {"Xvfb", "xdotool", "dbus-daemon"})
        if (!OnPath(tool))
            return "needs Xvfb, xdotool and dbus-daemon (bash scripts/setup)";
    return "";
}

bool OpenInBoth(const TwoDesktopsOnX &desktops, const std::string &keys, const std::string &title) {
    for (const Child *program : {&desktops.first, &desktops.second})
        if (!FocusWindowOf(*program, "Quirlpost$") || !Xdotool("key --delay 300 " + keys) ||
            !FocusWindowOf(*program, title))
            return false;
    return true;
}

std::string OnShareOnceItIs(const ShareMount &share, const std::string &name, const std::string &expected) {
    std::string content;
    // A read without a value counts as empty; after a timeout the last content read is returned.
    WaitUntil(20, [&] {
        content = PlainRead(share.Export() + "/" + name).value_or("");
        return content == expected;
    });
    return content;
}
