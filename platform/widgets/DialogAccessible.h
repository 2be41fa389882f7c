#pragma once
// A screen reader's view of a secondary window: a dialog of the program named
// by its caption, active while it has the keyboard. Qt describes a plain
// top-level widget as a nameless filler, which screen readers do not take for
// a window of their own, so they drop the focus events from inside it.

#include <QAccessibleWidget>

class DialogAccessible : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget *window);

    // Makes Qt describe every dialog-type window this way.
    static void Install();
};
