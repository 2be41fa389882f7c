#pragma once
// Which windowing system the program starts on: Wayland where a compositor is
// reachable and Qt's Wayland support is installed, X11 where an X server is
// reachable, otherwise none, so that the program can say so instead of Qt's
// abort. A platform named in QT_QPA_PLATFORM is taken as it stands.

enum class DisplayChoice { Given, Wayland, X11, None };

DisplayChoice ChooseDisplay();

// Why no display can be used, in German, ending in a line break.
const char *NoDisplayMessage();

// Tells Qt the chosen platform (nothing for Given).
void UseDisplay(DisplayChoice choice);
