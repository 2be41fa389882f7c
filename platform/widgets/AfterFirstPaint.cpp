#include "platform/widgets/AfterFirstPaint.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <utility>

namespace {

// How long the display server is given for the first frame. On X11 it copies
// the painted window, and once more when the window's first exposure arrives
// right after the paint; a large property (the full program icon) or a burst
// of work on the processor sent in that moment would hold up that copy, and
// the frame is complete only with it (see "Reading the numbers" in
// bench/README.md).
constexpr std::chrono::milliseconds FrameSettleTime(50);

// Watches its window for the first paint, hands `work` to the event loop for
// when the frame has settled and goes.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *window, std::function<void()> work) : QObject(window), work_(std::move(work)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(FrameSettleTime, watched, std::move(work_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

void AfterFirstPaint(QWidget *window, std::function<void()> work) { new FirstPaintWatch(window, std::move(work)); }
