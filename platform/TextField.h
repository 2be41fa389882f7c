#pragma once
// A one-line text field of at most 255 characters. Typing, pasting, dropping or
// an input method never bring in a line break, another control character or a
// character that code page 850 cannot store; the numbers-only kind takes just
// 0-9, "+", "-" and ".". Text that the program sets itself stays as it is.

#include <QLineEdit>

class TextField : public QLineEdit {
    Q_OBJECT
public:
    enum class Accepts { Text, NumbersOnly };

    explicit TextField(QWidget *parent, Accepts accepts = Accepts::Text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool Allows(QChar character) const;
    // What of `text` the user may bring into this field.
    QString Filtered(const QString &text) const;
    // Inserts the clipboard's text at the cursor, filtered.
    void PasteFiltered();

    Accepts accepts_;
};
