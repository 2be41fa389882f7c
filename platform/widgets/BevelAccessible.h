#pragma once
// A screen reader's view of a bevel, a plain frame that only draws a sunken box
// around controls: a panel. Qt describes it as a frame, which screen readers
// take for a window of its own; the fields inside it then seem to sit in an
// inactive window, and their focus goes unspoken.

#include <QAccessibleWidget>

class QFrame;

class BevelAccessible : public QAccessibleWidget {
public:
    explicit BevelAccessible(QFrame *bevel);

    // Makes Qt describe every plain frame this way.
    static void Install();
};
