#pragma once
// `adressbuch` read at start in two steps on a side thread (see
// GlanceAtAddressBook): first its entries counted and the first of them kept,
// which the main window shows in its first frame; then the whole book, only
// once ReadWhole lets it begin or a window needs it, so that it does not run
// beside the work before that frame.

#include "platform/files/LinesAhead.h"

#include <functional>
#include <memory>

class BookAtStart {
public:
    // Starts the first step. `glanced` is called on the reading thread once
    // that step is done, however it ended.
    explicit BookAtStart(std::function<void()> glanced);

    // Waits for the first step and hands out what it found: the entries for
    // the main window's list, whose rest is waited for when first needed; the
    // address-book window is handed the same reading (TForm6::ReadAddressBook).
    // Called once.
    LinesAhead Take();
    // Lets the second step begin, if it has not yet.
    void ReadWhole();
    // True once the whole book is read, or when there is none to read.
    bool WholeIsRead() const;

private:
    struct Reading;
    std::shared_ptr<Reading> reading_;
};
