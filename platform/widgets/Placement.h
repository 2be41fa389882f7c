#pragma once
// Window layouts are written with the design's numbers: Left, Bottom, Width,
// Height from the bottom-left corner of the parent, y upward.

class QWidget;

// Places `control` in its parent. The control keeps its distance to the parent's
// bottom edge when the parent changes its height.
void Place(QWidget *control, int left, int bottom, int width, int height);

// Places a top-level window so that its frame of frameWidth x frameHeight has its
// bottom-left corner at (left, bottom) on the primary screen, kept on the screen.
void PlaceOnScreen(QWidget *window, int left, int bottom, int frameWidth, int frameHeight);

// Centres a top-level window whose frame is frameWidth x frameHeight on the screen.
void CentreOnScreen(QWidget *window, int frameWidth, int frameHeight);
