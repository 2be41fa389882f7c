/*
 * Keeps child widgets at a fixed distance from their parent's bottom edge and puts top-level
 * windows on the primary screen. Place stores the wanted left and bottom as dynamic properties on
 * the control; an event filter on the parent reads them back at each resize and moves the control.
 * The two window functions work out a frame corner and leave the clamping to MoveFrameInto.
 */
#include "platform/widgets/Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const char *const LeftKey = "quirlpostLeft";
const char *const BottomKey = "quirlpostBottom";

// Turns the stored upward distance into Qt's downward y: parent height 400, bottom 20 and control
// height 30 give y 350.
void PlaceFromBottom(QWidget *control) {
    const int left = control->property(LeftKey).toInt();
    const int bottom = control->property(BottomKey).toInt();
    const int parentHeight = control->parentWidget()->height();
    control->move(left, parentHeight - bottom - control->height());
}

// Watches a parent and moves its placed children when its height changes.
class BottomKeeper : public QObject {
public:
    explicit BottomKeeper(QWidget *parent) : QObject(parent) {
        setObjectName(QStringLiteral("quirlpostBottomKeeper"));
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize) {
            for (QObject *child : watched->children()) {
                auto *control = qobject_cast<QWidget *>(child);
                // Children that never went through Place lack the property and stay where they
                // are.
                if (control && control->property(BottomKey).isValid())
                    PlaceFromBottom(control);
            }
        }
        // The event goes on to the parent, which still handles its own resize.
        return false;
    }
};

QRect ScreenArea() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void MoveFrameInto(QWidget *window, QPoint topLeft, int frameWidth, int frameHeight) {
    const QRect area = ScreenArea();
    // QRect::right() is the last column inside, hence the + 1: an area 0 to 1023 and a frame 300
    // wide allow x up to 724. The qMax keeps the upper limit from falling below the lower one, so
    // an oversized frame starts at the left edge.
    const int x = qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() + 1 - frameWidth));
    const int y = qBound(area.top(), topLeft.y(), qMax(area.top(), area.bottom() + 1 - frameHeight));
    window->move(x, y);
}

} // namespace

void Place(QWidget *control, int left, int bottom, int width, int height) {
    QWidget *parent = control->parentWidget();
    // One keeper serves all placed children of a parent; a keeper deeper down belongs to another
    // parent and does not count.
    if (!parent->findChild<QObject *>(QStringLiteral("quirlpostBottomKeeper"),
                                      Qt::FindDirectChildrenOnly))
        new BottomKeeper(parent);
    control->setProperty(LeftKey, left);
    control->setProperty(BottomKey, bottom);
    control->resize(width, height);
    // Comes last because it reads both properties and the new height.
    PlaceFromBottom(control);
}

void PlaceOnScreen(QWidget *window, int left, int bottom, int frameWidth, int frameHeight) {
    const QRect area = ScreenArea();
    MoveFrameInto(window, QPoint(area.left() + left, area.bottom() + 1 - bottom - frameHeight),
                  frameWidth, frameHeight);
}

void CentreOnScreen(QWidget *window, int frameWidth, int frameHeight) {
    const QRect area = ScreenArea();
    MoveFrameInto(window, area.center() - QPoint(frameWidth / 2, frameHeight / 2), frameWidth,
                  frameHeight);
}
