#include "app/Startup.h"

#include "app/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "store/AddressBook.h"

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <future>
#include <system_error>

namespace {

// Builds the secondary windows that are not built yet, one per turn of the
// event loop, so that a key or click in between is answered at once.
void BuildNextWindow() {
    const auto later = [] { QTimer::singleShot(0, Form1, &BuildNextWindow); };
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

// Waits for the main window's first paint; the windows are built once that
// frame is out, so that opening one later costs what it always did.
class AfterFirstFrame : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, Form1, &BuildNextWindow);
            deleteLater();
        }
        return false;
    }
};

// Reads `adressbuch` on a thread of its own, or, where no thread can be
// started, when the main window asks for it.
std::future<std::optional<LineTable>> StartReadingAddressBook() {
    try {
        return std::async(std::launch::async, &LoadAddressBook);
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, &LoadAddressBook);
    }
}

} // namespace

void CreateWindows() {
    // The address book is read on a thread of its own while the main window
    // builds its controls and Qt loads its fonts; the main window's create
    // handler waits for it before it reads `config`, so the files are read in
    // the same order as ever. Nothing else touches the store meanwhile.
    std::future<std::optional<LineTable>> book = StartReadingAddressBook();
    Form1 = new TForm1([&book] { return book.get(); });
    TForm5::KeepStartSettings();
    TForm6::ReadAddressBook();
    Form1->installEventFilter(new AfterFirstFrame(Form1));
}

void DestroyWindows() {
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
