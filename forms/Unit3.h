#pragma once
// TForm3, the help window (tests: tests/app/StartupTest.cpp): built hidden
// after the main window's first frame, empty, never opened. It has no controls.

#include <QWidget>

class TForm3 : public QWidget {
    Q_OBJECT
public:
    TForm3();
};
