/*
 * Probes for a usable display before Qt starts, as Qt reads QT_QPA_PLATFORM when its application
 * object is built. ChooseDisplay tries a preset platform, then Wayland, then X11. Its caller hands
 * the result to UseDisplay or, for None, prints NoDisplayMessage.
 */
#include "app/DisplayChoice.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// An empty variable counts as unset, so DISPLAY="" yields null.
const char *Value(const char *name) {
    const char *value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// A compositor listens on $WAYLAND_DISPLAY, a path of its own or a name in
// $XDG_RUNTIME_DIR.
bool WaylandReachable() {
    const char *name = Value("WAYLAND_DISPLAY");
    if (!name)
        return false;
    std::string path = name;
    if (name[0] != '/') {
        const char *runtime = Value("XDG_RUNTIME_DIR");
        if (!runtime)
            return false;
        // For example, wayland-0 under /run/user/1000 becomes /run/user/1000/wayland-0.
        path = std::string(runtime) + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy below includes the terminating zero, so a path that fills sun_path exactly is
    // already too long.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

bool WaylandPluginInstalled() {
    const QString platforms = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/");
    return QFileInfo::exists(platforms + QStringLiteral("libqwayland-generic.so")) ||
           QFileInfo::exists(platforms + QStringLiteral("libqwayland-egl.so"));
}

// A real connection, so that a server that refuses us counts as unreachable too.
bool X11Reachable() {
    if (!Value("DISPLAY"))
        return false;
    // xcb_connect never returns null: a failure shows only in the error check, and even a failed
    // connection must be disconnected to free it.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

} // namespace

DisplayChoice ChooseDisplay() {
    if (Value("QT_QPA_PLATFORM"))
        return DisplayChoice::Given;
    // A reachable compositor without the plug-in falls through to X11.
    if (WaylandReachable() && WaylandPluginInstalled())
        return DisplayChoice::Wayland;
    if (X11Reachable())
        return DisplayChoice::X11;
    return DisplayChoice::None;
}

const char *NoDisplayMessage() {
    return Value("DISPLAY") || Value("WAYLAND_DISPLAY")
               ? "Quirlpost braucht eine grafische Oberfläche (X11 oder Wayland), "
                 "aber weder DISPLAY noch WAYLAND_DISPLAY ist erreichbar.\n"
               : "Quirlpost braucht eine grafische Oberfläche (X11 oder Wayland), "
                 "aber weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt.\n";
}

// Overwriting also replaces an empty value, which ChooseDisplay took as unset. Call this before
// other threads start, as setenv is not safe beside their getenv.
void UseDisplay(DisplayChoice choice) {
    if (choice == DisplayChoice::Wayland)
        ::setenv("QT_QPA_PLATFORM", "wayland", 1);
    else if (choice == DisplayChoice::X11)
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}
