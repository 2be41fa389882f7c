#pragma once
// TForm3, the help window (tests: tests/app/StartupTest.cpp): created at start,
// empty, never opened. It has no controls.

#include <QWidget>

class TForm3 : public QWidget {
    Q_OBJECT
public:
    TForm3();
};
