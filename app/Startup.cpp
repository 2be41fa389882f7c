#include "app/Startup.h"

#include "app/BookAtStart.h"
#include "state/SharedState.h"
#include "app/SideThread.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/AfterFirstPaint.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QImageReader>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <chrono>
#include <clocale>
#include <future>
#include <optional>

namespace {

// The reading of the address book that the windows took.
std::optional<BookAtStart> book;

// How often the build-up looks whether the whole address book is read.
constexpr std::chrono::milliseconds BookPoll(10);

// Builds the secondary windows that are not built yet, one per turn of the
// event loop, so that a key or click in between is answered at once. The
// address-book window, and the main window's list, take the whole address
// book once it is read, so that they do not wait for it.
void BuildNextWindow() {
    const auto later = [] { QTimer::singleShot(0, Form1, &BuildNextWindow); };
    if (!Form2.IsBuilt()) {
        Form2.Get();
    } else if (!Form3.IsBuilt()) {
        Form3.Get();
    } else if (!Form4.IsBuilt()) {
        Form4.Get();
    } else if (!Form5.IsBuilt()) {
        Form5.Get();
    } else if (!book->WholeIsRead()) {
        QTimer::singleShot(BookPoll, Form1, &BuildNextWindow);
        return;
    } else {
        Form1->ListBox1->TakeLinesAhead();
        if (Form6.IsBuilt())
            return;
        Form6.Get();
    }
    later();
}

// Loads, for the whole process, the image plug-ins, which Qt looks through for
// the menu bar's standard icon when the main window builds its menu.
void LoadImagePlugins() { QImageReader::supportedImageFormats(); }

// Begun by BeginStartUp and taken by CreateWindows.
std::optional<BookAtStart> earlyBook;
std::future<void> fonts;
// Kept by fontconfig's thread once Qt's font database is filled, which is all
// of that thread's work that a window waits for.
std::promise<void> fontDatabaseFilled;
std::future<void> fontDatabase;
// Kept by the application object as soon as it has its display connection.
std::promise<void> applicationConnected;
// Kept once the address book's entries are counted.
std::promise<void> bookGlanced;

} // namespace

void BeginStartUp() {
    // The locale comes from the environment first, as the application object
    // will set it, so that fontconfig reads the numbers in its configuration
    // under one and the same locale while Qt starts beside it.
    std::setlocale(LC_ALL, "");
    // One side thread loads fontconfig's configuration and font list while Qt
    // connects to the display, and then fills Qt's font database from them
    // (which is safe from any thread) while the application object still sets
    // up its style, palette and accessibility. On one thread, what fontconfig
    // frees after reading its configuration is taken again by the database.
    // Then, once the address book's entries are counted (beside that, which
    // the main window waits for, it would only slow it down), it loads the
    // image plug-ins.
    fontDatabase = fontDatabaseFilled.get_future();
    fonts = Beside([connected = applicationConnected.get_future().share(), read = bookGlanced.get_future().share()] {
        FcInit();
        connected.wait();
        QFontDatabase::families();
        fontDatabaseFilled.set_value();
        read.wait();
        LoadImagePlugins();
    });
    // Where no thread can be started, Qt loads its fonts as it needs them.
    if (fonts.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) {
        fonts = {};
        fontDatabase = {};
    }
    earlyBook.emplace([] { bookGlanced.set_value(); });
    qAddPreRoutine([] { applicationConnected.set_value(); });
}

void CreateWindows() {
    // Fontconfig's configuration and Qt's font database have been loaded
    // beside Qt's own start-up; they must be complete before a window asks
    // for a font, or Qt would load them a second time.
    if (fontDatabase.valid())
        fontDatabase.get();
    // The address book is read on a thread of its own while the main window
    // builds its controls and Qt loads its fonts; the main window's create
    // handler waits for the first step of that reading before it reads
    // `config`, so the files are read in the same order as ever, and nothing
    // else touches the store meanwhile. The second step, the whole book,
    // touches nothing of the store; it begins once the main window's first
    // frame is out, or when a window needs more than the first entries.
    if (earlyBook)
        book.emplace(std::move(*earlyBook));
    else
        book.emplace(nullptr);
    earlyBook.reset();
    Form1 = new TForm1([] { return book->Take(); });
    TForm5::KeepStartSettings();
    // The windows are built once the main window's first frame is out, so
    // that opening one later costs what it always did.
    AfterFirstPaint(Form1, [] {
        book->ReadWhole();
        BuildNextWindow();
    });
}

void DestroyWindows() {
    // Fontconfig's thread may still be loading plug-ins, which the
    // application object unloads.
    if (fonts.valid())
        fonts.get();
    Form6.Destroy();
    Form5.Destroy();
    Form4.Destroy();
    Form3.Destroy();
    Form2.Destroy();
    TForm5::ForgetStartSettings();
    TForm6::ForgetAddressBook();
    delete Form1;
    Form1 = nullptr;
    book.reset();
}
