#pragma once
// Work that may wait until a window's first frame is out: run in the turn of
// the event loop right after the window's first paint.

#include <functional>

class QWidget;

void AfterFirstPaint(QWidget *window, std::function<void()> work);
