#pragma once
// Watches every top-level window that programs create on $DISPLAY from now on,
// with the DAMAGE extension, so that a benchmark sees when they draw.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// Says what went wrong and ends the benchmark; each tool names itself.
[[noreturn]] void Fail(const char *what);

struct FreeEvent {
    void operator()(xcb_generic_event_t *event) const { std::free(event); }
};
using Event = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

// The connection, watching for windows made on the root and their damage.
class Watch {
public:
    Watch() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_))
            Fail("no X server on $DISPLAY");
        const xcb_query_extension_reply_t *damage =
            xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present)
            Fail("the X server has no DAMAGE extension");
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(connection_,
                                                 xcb_damage_query_version(connection_,
                                                                          XCB_DAMAGE_MAJOR_VERSION,
                                                                          XCB_DAMAGE_MINOR_VERSION),
                                                 nullptr));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Checked, so the mask is in force before the program starts.
        if (xcb_generic_error_t *error =
                xcb_request_check(connection_, xcb_change_window_attributes_checked(
                                                   connection_, root, XCB_CW_EVENT_MASK, &mask))) {
            std::free(error);
            Fail("cannot watch the root window");
        }
    }
    ~Watch() { xcb_disconnect(connection_); }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    int Descriptor() const { return xcb_get_file_descriptor(connection_); }
    xcb_connection_t *Connection() const { return connection_; }

    // Handles every queued event; true if one of them was damage.
    bool Drain() {
        bool damaged = false;
        while (Event event{xcb_poll_for_event(connection_)}) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                // Each new top-level window is watched from its creation on, so
                // no drawing after its first map can slip by.
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event.get());
                xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(connection_);
            } else if (type == damageNotify_) {
                damaged = true;
            }
            // Errors (a window gone before it could be watched) and other events
            // say nothing about the frame.
        }
        if (xcb_connection_has_error(connection_))
            Fail("lost the X server");
        return damaged;
    }

private:
    xcb_connection_t *connection_;
    uint8_t damageNotify_ = 0;
};
