#pragma once
// Opening a window shows it without modality, then brings it to the front and
// activates it; closing only hides it, so its controls keep their content.

class QWidget;

void OpenWindow(QWidget *window);

// Ends the process at once with exit code 0, saving nothing.
[[noreturn]] void EndProgram();
