#include "app/BookAtStart.h"

#include "state/SharedState.h"
#include "app/SideThread.h"
#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "store/AddressBook.h"

#include <chrono>
#include <optional>
#include <utility>

// The two steps' results, and the word that lets the second one begin: true
// to read, false when the reading is dropped unread.
struct BookAtStart::Reading {
    std::future<AddressBookGlance> glance;
    std::promise<bool> go;
    bool goGiven = false;
    std::future<GlancedBook> whole;
    // The whole book, once taken on the main thread.
    std::optional<LineTable> entries;

    void Go(bool read) {
        if (!goGiven)
            go.set_value(read);
        goGiven = true;
    }
    std::optional<LineTable> Whole() {
        Go(true);
        if (whole.valid()) {
            entries = TakeGlancedBook(whole.get());
            // Grown above the bounds since it was counted: found so only now.
            if (!entries && AddressBookWasTooLarge())
                Form1->ShowAddressBookTooLarge();
        }
        return entries;
    }
    ~Reading() { Go(false); }
};

BookAtStart::BookAtStart(std::function<void()> glanced) : reading_(std::make_shared<Reading>()) {
    auto glance = std::make_shared<std::promise<AddressBookGlance>>();
    reading_->glance = glance->get_future();
    reading_->whole = Beside([glance, go = reading_->go.get_future().share(), glanced = std::move(glanced)] {
        FileDescriptor file;
        {
            struct Done {
                const std::function<void()> &glanced;
                ~Done() {
                    if (glanced)
                        glanced();
                }
            } done{glanced};
            AddressBookGlance found = GlanceAtAddressBook();
            file = std::move(found.file);
            glance->set_value(std::move(found));
        }
        return file && go.get() ? ReadGlancedBook(file) : GlancedBook{};
    });
}

LinesAhead BookAtStart::Take() {
    // Where no thread could be started, both steps run now.
    if (reading_->whole.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) {
        reading_->Go(true);
        reading_->whole.wait();
    }
    AddressBookGlance glance = reading_->glance.get();
    if (glance.done) {
        TForm6::ReadAddressBook([entries = glance.entries] { return entries; });
        LineTable entries = glance.entries ? std::move(*glance.entries) : LineTable();
        const std::size_t count = entries.size();
        return LinesAhead{count, std::move(entries), nullptr};
    }
    const auto all = [reading = reading_] { return reading->Whole(); };
    TForm6::ReadAddressBook(all);
    return LinesAhead{glance.count, std::move(glance.first), all};
}

void BookAtStart::ReadWhole() { reading_->Go(true); }

bool BookAtStart::WholeIsRead() const {
    const auto &whole = reading_->whole;
    return !whole.valid() || whole.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
