/*
 * Defines the single instance of each shared variable; constructing the slots here builds no
 * window yet.
 */
#include "state/SharedState.h"

TSettingsRecord SettingsRecord;

ShortString MessageText;
ShortString Recipient;
ShortString ScheduleTime;
ShortString JobFileName;

const ShortString AppTitle = "Quirlpost";

TForm1 *Form1 = nullptr;
WindowSlot<TForm2> Form2;
WindowSlot<TForm3> Form3;
WindowSlot<TForm4> Form4;
WindowSlot<TForm5> Form5;
WindowSlot<TForm6> Form6;
