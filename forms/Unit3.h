#pragma once
// The help window: created at start, empty, never opened.

#include <QWidget>

class TForm3 : public QWidget {
    Q_OBJECT
public:
    TForm3();
};
