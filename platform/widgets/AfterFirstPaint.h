#pragma once
// Work that may wait until a window's first frame is out: run once the window
// has painted for the first time and the display server has had a moment to
// put that frame on the screen.

#include <functional>

class QWidget;

void AfterFirstPaint(QWidget *window, std::function<void()> work);
