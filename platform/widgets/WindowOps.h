#pragma once
// Opening a window shows it without modality, then brings it to the front and
// activates it; closing only hides it, so its controls keep their content.

class QAbstractButton;
class QWidget;

void OpenWindow(QWidget *window);

// Escape in `window` does what its closing button does.
void CloseWithEscape(QWidget *window, QAbstractButton *closeButton);

// Return and Enter press the button of `window` that has the focus, as Space
// does.
void PressButtonsWithEnter(QWidget *window);

// Ends the process at once with exit code 0, saving nothing.
[[noreturn]] void EndProgram();
