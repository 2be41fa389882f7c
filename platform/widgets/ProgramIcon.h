#pragma once
// The program's icon, drawn once as 32 x 32 pixel art and shared by the windows
// that show it. Every size is the art scaled without smoothing, so it stays
// crisp on large and high-density screens.

#include <vector>

class QIcon;
class QImage;

// The sizes desktops ask for: 16, 24, 32, 48, 64, 128 and 256 pixels.
const std::vector<int> &ProgramIconSizes();

QImage ProgramIconImage(int size);

// The icon with an image for each of ProgramIconSizes. Its images are made
// when asked for and not kept.
const QIcon &ProgramIcon();

// The icon in the sizes up to 64 pixels, which title bars, task bars and
// window switchers draw on screens of normal density: less than a tenth of the
// pixels of the whole set, so the window manager takes it at once.
const QIcon &SmallProgramIcon();
