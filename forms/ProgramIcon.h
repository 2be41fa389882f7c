#pragma once
// The program's window icon, drawn once and shared by the windows that show it.

class QIcon;

const QIcon &ProgramIcon();
