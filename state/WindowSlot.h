#pragma once
// Where a secondary window lives: the window is built the first time anything
// uses it (opens it, reads a control of it), so that start-up pays only for
// the main window. The slot reads like the window's pointer.

// Using the slot builds the window, comparing it with nullptr too: ask
// IsBuilt() whether it stands.
template <typename Form> class WindowSlot {
public:
    WindowSlot() = default;
    WindowSlot(const WindowSlot &) = delete;
    WindowSlot &operator=(const WindowSlot &) = delete;

    Form *Get() {
        if (!form_)
            form_ = new Form;
        return form_;
    }
    Form *operator->() { return Get(); }
    operator Form *() { return Get(); }

    bool IsBuilt() const { return form_ != nullptr; }

    // Deletes the window, if it was built; the next use builds a new one.
    void Destroy() {
        delete form_;
        form_ = nullptr;
    }

private:
    Form *form_ = nullptr;
};
