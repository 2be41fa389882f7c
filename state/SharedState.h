#pragma once
// The state that the windows and the file modules share for the whole run.
// The windows (forms/) fill and read it, and the store's modules (store/) read
// and write it too, so it sits below both.
// Everything starts empty, false or null; the main window's create handler fills
// the settings.

#include "state/WindowSlot.h"
#include "platform/files/ShortString.h"

struct TSettingsRecord {
    ShortString SenderNumber;
    ShortString SpoolPath;
    ShortString LogFileName;
    ShortString Signature;
    bool AlwaysSendNow = false;
};

extern TSettingsRecord SettingsRecord;

// The next send job: message with signature, chosen address-book line (the
// number alone once a job was written from it), send time ("" for at once).
extern ShortString MessageText;
extern ShortString Recipient;
extern ShortString ScheduleTime;

// File name, without directory, of the job written last.
extern ShortString JobFileName;

extern const ShortString AppTitle;

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;

// The main window, created at start; the others, each built after its first
// frame or on first use, whichever comes first.
extern TForm1 *Form1;
extern WindowSlot<TForm2> Form2;
extern WindowSlot<TForm3> Form3;
extern WindowSlot<TForm4> Form4;
extern WindowSlot<TForm5> Form5;
extern WindowSlot<TForm6> Form6;
