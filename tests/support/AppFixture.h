#pragma once
// Starts the program as main does (the main window, the others built as the
// event loop turns or on first use) in a fresh temporary
// current directory holding the test's own `config` and `adressbuch`, and acts
// on the windows as a user would.

#include "support/TestDir.h"

#include <QString>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <ostream>

class AddressList;
class QAbstractButton;
class QWidget;

class AppTest : public ::testing::Test {
protected:
    // A config that sends at once into "spool", and one that asks for the time.
    static const std::string SendNowConfig;
    static const std::string AskTimeConfig;
    static const std::string TwoEntries;

    void TearDown() override;

    // Writes the files that are given, then starts as main does: Qt's German
    // texts, the windows, Form1 shown.
    void StartProgram(std::optional<std::string> config, std::optional<std::string> adressbuch);

public:
    static void Type(QWidget *field, const QString &text);
    static void Click(QAbstractButton *button);
    static void DoubleClickEntry(AddressList *list, int row);
    static void SelectEntry(AddressList *list, int row);
    static std::vector<std::string> Lines(const AddressList *list);
    static QString Status();
    static QString Caption();
    // Form1 … Form6, each built if it was not yet.
    static std::vector<QWidget *> AllWindows();
    // Shows `window` and waits until it is the active window.
    static bool Activate(QWidget *window);
    // The job files in the spool directory "spool".
    static std::vector<std::string> Jobs();

protected:
    TestDir dir;
};

// Shows QString values readably in failure messages.
void PrintTo(const QString &text, std::ostream *out);
