#pragma once
// The desktop's own style, with a focus mark on buttons that stands out: a
// two-pixel frame in the button's text colour just inside its edge. Many
// styles mark a focused button only by a tint of its outline, which is hard to
// see against the button's face.

#include <QProxyStyle>

class FocusMarkStyle : public QProxyStyle {
public:
    explicit FocusMarkStyle(const QString &baseStyle);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;

    // Wraps the application's current style; call once, after QApplication exists.
    static void Install();
};
