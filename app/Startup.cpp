#include "app/Startup.h"

#include "app/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/AfterFirstPaint.h"
#include "store/AddressBook.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QImageReader>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <chrono>
#include <clocale>
#include <future>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

namespace {

// Builds the secondary windows that are not built yet, one per turn of the
// event loop, so that a key or click in between is answered at once.
void BuildNextWindow() {
    const auto later = [] { QTimer::singleShot(0, Form1, &BuildNextWindow); };
    Form1->ListBox1->TakeLinesAhead();
    if (!Form2.IsBuilt())
        Form2.Get();
    else if (!Form3.IsBuilt())
        Form3.Get();
    else if (!Form4.IsBuilt())
        Form4.Get();
    else if (!Form5.IsBuilt())
        Form5.Get();
    else if (!Form6.IsBuilt())
        Form6.Get();
    else
        return;
    later();
}

// How far a side thread's priority is lowered (Linux keeps a nice value per
// thread): enough that where cores are few the main thread, which the first
// frame waits for, and the display server run first, but not to the least.
// The main thread waits for these threads' work (the address book, the font
// database, the dynamic linker's lock while plug-ins load), and on a busy
// machine a thread at the least priority gets next to no time: the window
// then took seconds to appear instead of half a second.
constexpr int SideThreadNice = 5;

// Lowers the calling thread's priority to SideThreadNice. Where it cannot be
// lowered the thread runs as it is.
void GiveWay() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), SideThreadNice);
}

// Runs `work` on a thread of its own at a lower priority, or, where no thread
// can be started, when its result is asked for.
template <typename Work> auto Beside(Work work) {
    try {
        return std::async(std::launch::async, [work] {
            GiveWay();
            return work();
        });
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, work);
    }
}

// Loads, for the whole process, the image plug-ins, which Qt looks through for
// the menu bar's standard icon when the main window builds its menu.
void LoadImagePlugins() { QImageReader::supportedImageFormats(); }

// The whole address book of the reading at start, taken on the main thread
// once and then handed out again, to the main window's list and to the
// address-book window.
class WholeBook {
public:
    explicit WholeBook(std::future<GlancedBook> read) : read_(std::move(read)) {}
    std::optional<LineTable> Get() {
        if (read_.valid())
            entries_ = TakeGlancedBook(read_.get());
        return entries_;
    }

private:
    std::future<GlancedBook> read_;
    std::optional<LineTable> entries_;
};

// The reading of `adressbuch` at start, its two steps on one side thread: the
// first step's glance as soon as it is there, then the whole book.
struct BookReading {
    std::future<AddressBookGlance> glance;
    std::future<GlancedBook> whole;
};

// Starts the reading. `glanced` is called on the reading thread once the
// first step is done, however it ended.
BookReading ReadBookBeside(std::function<void()> glanced) {
    auto promise = std::make_shared<std::promise<AddressBookGlance>>();
    BookReading reading;
    reading.glance = promise->get_future();
    reading.whole = Beside([promise, glanced = std::move(glanced)] {
        struct Done {
            std::function<void()> glanced;
            ~Done() {
                if (glanced)
                    glanced();
            }
        } done{glanced};
        AddressBookGlance glance = GlanceAtAddressBook();
        const FileDescriptor file = std::move(glance.file);
        promise->set_value(std::move(glance));
        return file ? ReadGlancedBook(file) : GlancedBook{};
    });
    return reading;
}

// The main window's view of the reading: the count and first entries at once,
// the whole book when asked for. The address-book window is handed the same.
LinesAhead TakeBookReading(BookReading reading) {
    // Where no thread could be started, both steps run now.
    if (reading.whole.wait_for(std::chrono::seconds(0)) == std::future_status::deferred)
        reading.whole.wait();
    AddressBookGlance glance = reading.glance.get();
    if (glance.done) {
        TForm6::ReadAddressBook([entries = glance.entries] { return entries; });
        LineTable entries = glance.entries ? std::move(*glance.entries) : LineTable();
        const std::size_t count = entries.size();
        return LinesAhead{count, std::move(entries), nullptr};
    }
    const auto whole = std::make_shared<WholeBook>(std::move(reading.whole));
    const auto all = [whole] { return whole->Get(); };
    TForm6::ReadAddressBook(all);
    return LinesAhead{glance.count, std::move(glance.first), all};
}

// Begun by BeginStartUp and taken by CreateWindows.
std::optional<BookReading> earlyBook;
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
    earlyBook = ReadBookBeside([] { bookGlanced.set_value(); });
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
    // touches nothing of the store; the windows wait for it when they first
    // need more than the first entries, and right after the first frame.
    BookReading book = earlyBook ? std::move(*earlyBook) : ReadBookBeside(nullptr);
    earlyBook.reset();
    Form1 = new TForm1([&book] { return TakeBookReading(std::move(book)); });
    TForm5::KeepStartSettings();
    // The windows are built once the main window's first frame is out, so
    // that opening one later costs what it always did.
    AfterFirstPaint(Form1, &BuildNextWindow);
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
}
