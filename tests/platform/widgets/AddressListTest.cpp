/*
 * Drives the address list with keys, clicks, typed searches and a screen reader's queries, mostly
 * inside the started program and twice as a bare AddressList. In the program, StartProgram is
 * handed a configuration and an address book, and MenuItem2 opens Form6, whose list shows the same
 * entries as the one on Form1. Results are read from the current row, SelectedIndex, the scroll
 * bar and Recipient. The bare lists get a count, their first lines and a callback for the rest,
 * which lets a test see when the callback runs and what its answer changes.
 */
#include "state/SharedState.h"
#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "platform/widgets/AddressList.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/WidgetText.h"
#include "support/AddressBooks.h"
#include "support/AppFixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Both helpers go by Qt's current index and not by SelectedIndex, so that a test can hold the one
// against the other.
class AddressListTest : public AppTest {
protected:
    // An invalid index has row -1, so that is the answer when no entry is current.
    static int Current(AddressList *list) { return list->currentIndex().row(); }

    // True when the current entry stands wholly inside the list's viewport.
    static bool CurrentInSight(AddressList *list) {
        // visualRect is given in viewport coordinates and moves with scrolling; a row cut by the
        // edge fails here just like one scrolled away.
        return list->viewport()->rect().contains(list->visualRect(list->currentIndex()));
    }
};

} // namespace

TEST_F(AddressListTest, HomeEndAndTheirControlFormsGoToTheFirstAndLastEntry) {
    StartProgram(SendNowConfig, NumberedBook(1000));
    Form1->MenuItem2->trigger();
    for (AddressList *list : {Form1->ListBox1, Form6->ListBox1}) {
        const std::string name = list->window()->objectName().toStdString();
        list->setFocus();
        // The steps build on each other: each key starts from the row the one before it left. Up
        // gives 998 only because Ctrl+End went to 999, and Down gives 1 only because Ctrl+Home
        // went to 0.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int row;
        } steps[] = {{Qt::Key_End, Qt::NoModifier, 999},
                     {Qt::Key_Home, Qt::NoModifier, 0},
                     {Qt::Key_End, Qt::ControlModifier, 999},
                     {Qt::Key_Up, Qt::NoModifier, 998},
                     {Qt::Key_Home, Qt::ControlModifier, 0},
                     {Qt::Key_Down, Qt::NoModifier, 1}};
        for (const auto &step : steps) {
            QTest::keyClick(list, step.key, step.modifiers);
            EXPECT_EQ(Current(list), step.row) << name << " key " << step.key;
            EXPECT_EQ(list->SelectedIndex(), step.row) << name << " key " << step.key;
            EXPECT_TRUE(CurrentInSight(list)) << name << " key " << step.key;
        }
        // The last step left row 1 current. A result above 2 shows that the key moved by more than
        // a single row.
        QTest::keyClick(list, Qt::Key_PageDown);
        EXPECT_GT(Current(list), 2) << name;
        EXPECT_TRUE(CurrentInSight(list)) << name;
    }
}

TEST_F(AddressListTest, AClickChoosesTheEntryUnderThePointerAlsoAfterScrolling) {
    StartProgram(SendNowConfig, NumberedBook(1000));
    AddressList *list = Form1->ListBox1;
    // Row positions depend on the scroll value, so the list is scrolled to its end before the
    // rectangle of row 999 is taken.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const QRect last = list->visualRect(list->model()->index(999, 0));
    ASSERT_TRUE(list->viewport()->rect().contains(last.center()));
    DoubleClickEntry(list, 999);
    EXPECT_EQ(Recipient, ShortString("0171100999 Name999"));
    // Below the last entry lies no entry.
    EXPECT_EQ(list->RowAt(last.bottom() + 1), -1);
}

// The model's match has to give the same rows, in the same order, as the general search of its
// base class. The comparison covers the search text, the starting row, wrapping and the limit on
// hits.
TEST_F(AddressListTest, TypeAheadFindsTheSameEntriesAsQtsOwnSearchOverTheText) {
    // One entry per byte that may open a line, in both cases where there are two.
    std::string book;
    // Byte 0x7F is left out, so the rows behind it move up by one: byte 0x20 is in row 0, 0x7E in
    // row 94 and 0x80 in row 95. The number after the x keeps the lines distinct.
    for (int byte = 0x20; byte < 256; ++byte)
        if (byte != 0x7F)
            book += std::string(1, static_cast<char>(byte)) + "x" + std::to_string(byte) + "\r\n";
    // All three start with 017109, so limits of one hit, two hits and no limit give different
    // answers.
    book += "0171099 Anna\r\n017109 Berta\r\n0171090 Carla\r\n";
    StartProgram(SendNowConfig, book);
    QAbstractItemModel *model = Form1->ListBox1->model();
    std::vector<QString> searches = {QStringLiteral("0171"), QStringLiteral("017109"), QStringLiteral("a"),
                                     QStringLiteral("Z"), QStringLiteral("x"), QString()};
    // Takes the first character as the model shows it, so each byte from 0x80 up is searched for
    // in its decoded form. The extra -1 makes up for the missing 0x7F.
    for (int byte = 0x80; byte < 256; ++byte)
        searches.push_back(model->index(byte - 0x20 - 1, 0).data().toString().left(1));
    searches.push_back(QString::fromUtf8("Ü"));
    searches.push_back(QString::fromUtf8("ü"));
    searches.push_back(QString::fromUtf8("µ"));
    searches.push_back(QString::fromUtf8("€")); // not in code page 850
    for (const QString &search : searches) {
        // The last row is the hard start: without wrapping only that row is left to look at, with
        // wrapping the search has to go round to row 0.
        for (const int from : {0, 50, model->rowCount() - 1}) {
            for (const Qt::MatchFlags flags : {Qt::MatchFlags(Qt::MatchStartsWith),
                                               Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)}) {
                // -1 asks for all matches, as in Qt.
                for (const int hits : {-1, 1, 2}) {
                    const QModelIndex start = model->index(from, 0);
                    // The qualified name switches off virtual dispatch, so the expected value
                    // comes from Qt's own implementation on the same model and not from the
                    // override under test.
                    EXPECT_EQ(model->match(start, Qt::DisplayRole, search, hits, flags),
                              model->QAbstractItemModel::match(start, Qt::DisplayRole, search, hits, flags))
                        << search.toStdString() << " from " << from << ", " << hits << " hits";
                }
            }
        }
    }
}

TEST_F(AddressListTest, TypingInAListJumpsToTheFirstEntryStartingWithTheTypedText) {
    StartProgram(SendNowConfig, "0171099 Anna\r\n017109 Berta\r\n0172 M\x9A" "ller\r\n0173 m\x81" "ller\r\n");
    AddressList *list = Form1->ListBox1;
    list->setFocus();
    ASSERT_EQ(list->currentIndex().row(), 0); // the focus makes the first entry current
    // A new search starts after the current entry, as in any Qt list.
    QTest::keyClicks(list, QStringLiteral("017109"));
    // Rows 0 and 1 both start with 017109. Row 1 wins because the search begins behind the current
    // row 0.
    EXPECT_EQ(list->currentIndex().row(), 1);
    // Keys that follow within the input interval lengthen the search text. Without this pause the
    // next keys would be added to 017109 and find nothing.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(list, QStringLiteral("0173"));
    EXPECT_EQ(list->currentIndex().row(), 3);
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(list, QStringLiteral("0171"));
    EXPECT_EQ(list->currentIndex().row(), 0); // wrapped round
    EXPECT_EQ(list->SelectedIndex(), 0);
}

TEST_F(AddressListTest, TypingInTheAddressBookFindsAddedEntriesAndNoDeletedOne) {
    StartProgram(SendNowConfig, NumberedBook(6));
    Form1->MenuItem2->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form6));
    AddressList *list = Form6->ListBox1;
    // Entry 1 is deleted and its number added again under another name. A search that still knew
    // the old rows would stop at row 1 instead of at the new last row.
    SelectEntry(list, 1);
    Click(Form6->BitBtn2);
    Type(Form6->Edit1, QStringLiteral("0171100001"));
    Type(Form6->Edit2, QStringLiteral("Neu"));
    Click(Form6->BitBtn1);
    ASSERT_EQ(list->Count(), 6);
    // Every search starts afresh from row 0: the pause ends the previous search text, and the
    // selection undoes the previous jump. The result is the text of the line that is current
    // afterwards.
    const auto typed = [list](const QString &text) {
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        SelectEntry(list, 0);
        list->setFocus();
        QTest::keyClicks(list, text);
        return ToWidgetText(list->Lines()[static_cast<std::size_t>(Current(list))]);
    };
    // The deleted entry is gone from the search; the one added in its stead is
    // found at the end, and the entries after the deleted one where they now are.
    EXPECT_EQ(typed(QStringLiteral("0171100001")), QStringLiteral("0171100001 Neu"));
    EXPECT_EQ(Current(list), 5);
    EXPECT_EQ(typed(QStringLiteral("0171100004")), QStringLiteral("0171100004 Name4"));
    // Name4 stood in row 4 and moved up by one when row 1 was deleted.
    EXPECT_EQ(Current(list), 3);
    QAbstractItemModel *model = list->model();
    // The start lies in the middle, so wrapping has to join the rows from 2 to the end with rows 0
    // and 1.
    for (const QString &search : {QStringLiteral("0171"), QStringLiteral("0171100001"), QStringLiteral("Neu")})
        for (const int hits : {-1, 1})
            EXPECT_EQ(model->match(model->index(2, 0), Qt::DisplayRole, search, hits,
                                   Qt::MatchStartsWith | Qt::MatchWrap),
                      model->QAbstractItemModel::match(model->index(2, 0), Qt::DisplayRole, search, hits,
                                                       Qt::MatchStartsWith | Qt::MatchWrap))
                << search.toStdString() << ", " << hits << " hits";
}

TEST_F(AddressListTest, EntriesAddedPastTheVisibleRowsCanBeReachedAndDeletedBack) {
    StartProgram(SendNowConfig, NumberedBook(2));
    Form1->MenuItem2->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form6));
    AddressList *list = Form6->ListBox1;
    QScrollBar *bar = list->verticalScrollBar();
    // Two entries fit into the view, so there is no scroll range yet that could hide a missing
    // update later.
    EXPECT_EQ(bar->maximum(), 0);
    for (int i = 0; i < 40; ++i) {
        Type(Form6->Edit1, QString::number(172000 + i));
        Type(Form6->Edit2, QStringLiteral("Neu"));
        Click(Form6->BitBtn1);
    }
    ASSERT_EQ(list->Count(), 42);
    // The scroll range covers every row, and End brings the last one into sight.
    const int rowHeight = list->visualRect(list->model()->index(1, 0)).top() -
                          list->visualRect(list->model()->index(0, 0)).top();
    // The range is counted in pixels: the height of all 42 rows less the part in view. The row
    // height is the distance between rows 0 and 1, which stays the same however far the list is
    // scrolled.
    EXPECT_EQ(bar->maximum(), 42 * rowHeight - list->viewport()->height());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(Current(list), 41);
    EXPECT_TRUE(CurrentInSight(list));
    EXPECT_EQ(bar->value(), bar->maximum());

    // Deleting back to two entries leaves nothing to scroll into.
    for (int i = 0; i < 40; ++i) {
        // Deletes from the end, so the two entries of the original book are the ones left.
        SelectEntry(list, list->Count() - 1);
        Click(Form6->BitBtn2);
    }
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(bar->maximum(), 0);
    // The value has to come back along with the range; a leftover offset would push both entries
    // out of sight. RowAt(0) checks the same from the side of the rows.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(list->RowAt(0), 0);
}

TEST_F(AddressListTest, AScreenReaderFindsNoEntryOutsideTheList) {
    StartProgram(SendNowConfig, NumberedBook(1000));
    AddressList *list = Form1->ListBox1;
    // With the list scrolled, rows exist above the viewport, and a lookup by position alone would
    // find one of them there.
    list->verticalScrollBar()->setValue(700);
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(view, nullptr);
    const QRect inView = list->viewport()->rect();
    const QPoint topLeft = list->viewport()->mapToGlobal(inView.topLeft());
    // Subtracting (-5, 40) gives a point 5 pixels to the right of the corner and 40 above it:
    // level with the entries, but outside the viewport.
    const QPoint above = topLeft - QPoint(-5, 40);
    const QPoint left = topLeft + QPoint(-10, 5);
    EXPECT_EQ(view->childAt(above.x(), above.y()), nullptr);
    EXPECT_EQ(view->childAt(left.x(), left.y()), nullptr);
    QAccessibleInterface *first = view->childAt(topLeft.x() + 5, topLeft.y() + 2);
    ASSERT_NE(first, nullptr);
    // RowAt takes the height within the viewport, so its 2 is the same height as the topLeft.y() +
    // 2 on the screen.
    EXPECT_EQ(first->text(QAccessible::Name), ToWidgetText(list->Line(list->RowAt(2))));
}

TEST_F(AddressListTest, ABookLargerThanTheFirstLookAnswersTheFirstKeysAsAWholeBook) {
    // Read in two steps at start: first counted, then whole.
    const int count = 20000;
    StartProgram(SendNowConfig, NumberedBook(count));
    AddressList *list = Form1->ListBox1;
    ASSERT_EQ(list->Count(), count);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("0171100000 Name0"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(Current(list), count - 1);
    EXPECT_TRUE(CurrentInSight(list));
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // End left the last row current, so this search has to wrap. The number is 0171100000 plus
    // 12345, which is also its row.
    QTest::keyClicks(list, QStringLiteral("0171112345"));
    EXPECT_EQ(Current(list), 12345);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(Recipient, ShortString("0171112345 Name12345"));

    // The address book shows the same reading, sharing its bytes.
    Form1->MenuItem2->trigger();
    ASSERT_EQ(Form6->ListBox1->Count(), count);
    // Equal pointers mean that both lists use one buffer; equal text alone would also hold for a
    // copy.
    EXPECT_EQ(Form6->ListBox1->Lines().Buffer().data(), list->Lines().Buffer().data());
    EXPECT_EQ(Lines(Form6->ListBox1), Lines(list));
}

// The list is told of 500 lines but given only the first eight, and the callback counts how often
// the rest is asked for. A height of 100 with rows of 16 touches at most seven rows, so eight
// lines are enough for the first painting.
TEST_F(AddressListTest, LinesStillBeingReadAreWaitedForOnlyPastTheFirstRows) {
    AddressList list(nullptr, 16);
    list.resize(300, 100);
    LineTable all;
    for (int row = 0; row < 500; ++row)
        all.Append("0171 Name" + std::to_string(row));
    int waits = 0;
    list.SetLinesAhead(LinesAhead{500, {"0171 Name0", "0171 Name1", "0171 Name2", "0171 Name3", "0171 Name4",
                                        "0171 Name5", "0171 Name6", "0171 Name7"},
                                  [&] {
                                      ++waits;
                                      return std::optional<LineTable>(all);
                                  }});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // repaint() paints before it returns, so the count checked next includes this painting.
    list.repaint();
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(list.Count(), 500);
    // The scroll range already follows from the announced count, before the lines themselves are
    // there.
    EXPECT_EQ(list.verticalScrollBar()->maximum(), 500 * 16 - list.viewport()->height());

    list.setFocus();
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(Current(&list), 499);
    list.repaint();
    // The jump to the end and the painting there share a single wait. Once taken, the lines stay,
    // so Line and TakeLinesAhead add no second one.
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(list.Line(499), ShortString("0171 Name499"));
    list.TakeLinesAhead();
    EXPECT_EQ(waits, 1);
}

TEST_F(AddressListTest, LinesReadOtherThanAnnouncedAreShownAsANewList) {
    // The file was changed in place between the count and the whole reading.
    const struct {
        // Announced are four lines beginning with a and b. A reading that agrees in both is taken
        // over without a model reset; a different count, a different beginning or no reading at
        // all costs exactly one.
        const char *name;
        std::optional<LineTable> all;
        std::vector<std::string> shown;
        int resets;
    } cases[] = {
        {"as announced", LineTable{"a", "b", "c", "d"}, {"a", "b", "c", "d"}, 0},
        {"fewer lines", LineTable{"a", "b"}, {"a", "b"}, 1},
        {"other first lines", LineTable{"a", "x", "c", "d"}, {"a", "x", "c", "d"}, 1},
        {"more lines", LineTable{"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}, 1},
        {"nothing read", std::nullopt, {}, 1},
    };
    for (const auto &c : cases) {
        // Two rows in sight, the announced ones.
        AddressList list(nullptr, 16);
        list.resize(300, 34);
        // The callback refers to the case itself, which outlives the list: the list is destroyed
        // at the end of each pass.
        list.SetLinesAhead(LinesAhead{4, {"a", "b"}, [&c] { return c.all; }});
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list)) << c.name;
        // Choosing row 1 must not fetch the remaining lines yet. If it did, the reset would come
        // before the counter is connected and be missed.
        list.setCurrentIndex(list.model()->index(1, 0));
        ASSERT_TRUE(list.selectionModel()->isRowSelected(1, QModelIndex())) << c.name;
        int resets = 0;
        QObject::connect(list.model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        // What the list changed to when the selection is asked for, the
        // selection with it.
        EXPECT_EQ(list.SelectedIndex(), c.resets ? -1 : 1) << c.name;
        EXPECT_EQ(resets, c.resets) << c.name;
        EXPECT_EQ(Lines(&list), c.shown) << c.name;
        EXPECT_EQ(list.Count(), static_cast<int>(c.shown.size())) << c.name;
        // A list shorter than its viewport would give a negative range, so the expected value
        // stops at 0.
        EXPECT_EQ(list.verticalScrollBar()->maximum(),
                  std::max(0, static_cast<int>(c.shown.size()) * 16 - list.viewport()->height()))
            << c.name;
        list.repaint();
    }
}
