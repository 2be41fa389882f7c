/*
 * Defines the global settings record, strings and form pointers once for the program.
 */
#include "app/SharedState.h"

TSettingsRecord SettingsRecord;

ShortString MessageText;
ShortString Recipient;
ShortString ScheduleTime;
ShortString JobFileName;

const ShortString AppTitle = "Quirlpost";

// Null until assigned, even while other globals are being constructed.
TForm1 *Form1 = nullptr;
TForm2 *Form2 = nullptr;
TForm3 *Form3 = nullptr;
TForm4 *Form4 = nullptr;
TForm5 *Form5 = nullptr;
TForm6 *Form6 = nullptr;
