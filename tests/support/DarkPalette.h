#pragma once
// A dark colour scheme as a desktop theme would set it, for tests and pictures
// of the windows under such a theme.

#include <QPalette>

QPalette DarkPalette();
