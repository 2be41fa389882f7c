/*
 * Shows and steers a list of equally high rows, turning pixels into rows and back by arithmetic
 * alone. The model holds the lines; its reset, insert and remove signals lead to one handler that
 * renews the accessible rows, the scroll range and the viewport. The scroll bar's value is the
 * pixel offset that painting, hit testing and scrolling share. Input moves the current or selected
 * row through the selection model, and those changes are passed on to a screen reader.
 */
#include "platform/widgets/AddressList.h"

#include "platform/widgets/AddressListAccessible.h"
#include "platform/widgets/LineListModel.h"

#include <QAccessible>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

AddressList::AddressList(QWidget *parent, int itemHeight)
    : QAbstractItemView(parent), model_(new LineListModel(this)), itemHeight_(itemHeight),
      accessibleRows_(std::make_unique<AddressListRows>(this)) {
    // The comma expression makes a static initialiser out of the call, so Install runs once per
    // process, with the first list built.
    static const bool installed = (AddressListAccessible::Install(), true);
    (void)installed;
    setModel(model_);
    // Rows move or vanish with every change of the entries: the scroll range
    // follows, and what is in sight is drawn anew.
    const auto changed = [this] {
        accessibleRows_->Forget();
        updateGeometries();
        viewport()->update();
    };
    // Connected after setModel, so the view's own slots for these signals have run before
    // `changed` does.
    connect(model_, &QAbstractItemModel::modelReset, this, changed);
    connect(model_, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, changed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// Defined here because the header only declares AddressListRows, and unique_ptr needs the complete
// type to delete it.
AddressList::~AddressList() = default;

// The font wins when it is taller: an itemHeight_ of 16 with a font of 19 gives 19. Every
// conversion between pixels and rows must use this value, or painting and clicks would disagree.
int AddressList::RowHeight() const { return std::max(itemHeight_, fontMetrics().height()); }

int AddressList::RowAt(int y) const {
    const int offset = y + verticalOffset();
    // Tested before the division, which rounds towards zero: with rows of 20, an offset of -5
    // would otherwise count as row 0.
    if (offset < 0)
        return -1;
    // With rows of 20 and the list scrolled by 50, y = 15 is offset 65 and so row 3.
    const int row = offset / RowHeight();
    return row < Count() ? row : -1;
}

QRect AddressList::visualRect(const QModelIndex &index) const {
    if (!index.isValid() || index.model() != model_)
        return QRect();
    const int height = RowHeight();
    // The inverse of RowAt, in viewport coordinates: a row scrolled out above has a negative top.
    return QRect(0, index.row() * height - verticalOffset(), viewport()->width(), height);
}

void AddressList::scrollTo(const QModelIndex &index, ScrollHint hint) {
    if (!index.isValid())
        return;
    const int height = RowHeight();
    const int top = index.row() * height;
    const int visible = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    switch (hint) {
    case EnsureVisible:
        // Scrolls no further than needed. With rows of 20 and 100 pixels visible, row 10 has its
        // top at 200, so a list at 0 moves to 120 and the row ends at the lower edge. A row
        // already wholly in sight moves nothing.
        if (top < bar->value())
            bar->setValue(top);
        else if (top + height > bar->value() + visible)
            bar->setValue(top + height - visible);
        break;
    case PositionAtTop:
        bar->setValue(top);
        break;
    case PositionAtBottom:
        bar->setValue(top + height - visible);
        break;
    case PositionAtCenter:
        // Half of the spare height goes above the row: for top 200, 100 visible and rows of 20,
        // the value is 160. Here as in the other cases, setValue itself keeps the result within
        // the bar's range.
        bar->setValue(top - (visible - height) / 2);
        break;
    }
}

QModelIndex AddressList::indexAt(const QPoint &point) const {
    const int row = RowAt(point.y());
    return row >= 0 && point.x() >= 0 && point.x() < viewport()->width() ? model_->index(row, 0)
                                                                          : QModelIndex();
}

QModelIndex AddressList::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int count = Count();
    if (count == 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    // With no current row, -1 makes MoveDown land on row 0, and the lower bound of 0 makes MoveUp
    // land there too.
    const int row = current.isValid() ? current.row() : -1;
    // Whole rows only, but at least one, so that the page keys still move in a viewport lower than
    // a row.
    const int page = std::max(1, viewport()->height() / RowHeight());
    switch (action) {
    case MoveUp:
    case MovePrevious:
        return model_->index(std::max(0, row - 1), 0);
    case MoveDown:
    case MoveNext:
        return model_->index(std::min(count - 1, row + 1), 0);
    case MovePageUp:
        return model_->index(std::max(0, row - page), 0);
    case MovePageDown:
        // Without a current row the page is counted from row 0, not from -1.
        return model_->index(std::min(count - 1, std::max(0, row) + page), 0);
    case MoveHome:
        return model_->index(0, 0);
    case MoveEnd:
        return model_->index(count - 1, 0);
    case MoveLeft:
    case MoveRight:
        break;
    }
    return current;
}

int AddressList::horizontalOffset() const { return 0; }

int AddressList::verticalOffset() const { return verticalScrollBar()->value(); }

bool AddressList::isIndexHidden(const QModelIndex &) const { return false; }

void AddressList::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) {
    const QRect area = rect.normalized();
    const int last = Count() - 1;
    // Raises a top edge above the content to offset 0, which is row 0; RowAt would otherwise
    // return -1 and the selection would come out empty.
    const int top = RowAt(std::max(area.top(), -verticalOffset()));
    int bottom = RowAt(area.bottom());
    // With a valid top row, -1 for the bottom is taken as an edge past the last row, so the
    // selection runs to the end.
    if (bottom < 0 && top >= 0)
        bottom = last;
    // The rectangle touches no row. The empty selection still carries `command`, so a clearing
    // flag in it takes effect.
    if (top < 0 || area.left() >= viewport()->width()) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    selectionModel()->select(QItemSelection(model_->index(top, 0), model_->index(bottom, 0)), command);
}

QRegion AddressList::visualRegionForSelection(const QItemSelection &selection) const {
    QRegion region;
    // A range is a run of adjacent rows in one column, so uniting its first and last rectangles
    // covers the rows between without visiting them.
    for (const QItemSelectionRange &range : selection)
        region += visualRect(model_->index(range.top(), 0)).united(visualRect(model_->index(range.bottom(), 0)));
    return region;
}

void AddressList::updateGeometries() {
    const int height = RowHeight();
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(height);
    bar->setPageStep(viewport()->height());
    // 100 rows of 20 in a viewport of 300 scroll from 0 to 1700; a list that fits gets 0 to 0.
    // Setting the range also pulls back a value that lies past the new end after rows were
    // removed.
    bar->setRange(0, std::max(0, Count() * height - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void AddressList::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State base = option.state;
    const int height = RowHeight();
    // Only rows that the exposed rectangle touches are painted: y from 0 to 99, scrolled by 50
    // with rows of 20, gives rows 2 to 7. For an empty list `last` is -1 and the loop does not
    // run.
    const int first = std::max(0, (event->rect().top() + verticalOffset()) / height);
    const int last = std::min(Count() - 1, (event->rect().bottom() + verticalOffset()) / height);
    const QModelIndex current = currentIndex();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model_->index(row, 0);
        option.rect = visualRect(index);
        // `option` is reused for each row, so the state starts afresh; otherwise the selected mark
        // would carry over to the rows below.
        option.state = base;
        if (selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    // The focus mark: a frame in the text colour around the current row, or
    // around the whole list while no row is current (an empty list), which
    // stands out against the yellow of the address lists as against white.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Text), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is two pixels wide and centred on the outline, so moving each side in by one
        // keeps the frame inside the row, where its neighbours don't cut it.
        painter.drawRect((current.isValid() ? visualRect(current) : viewport()->rect()).adjusted(1, 1, -1, -1));
    }
}

void AddressList::changeEvent(QEvent *event) {
    QAbstractItemView::changeEvent(event);
    // RowHeight depends on the font, so the scroll range and step must follow it.
    if (event->type() == QEvent::FontChange)
        updateGeometries();
}

void AddressList::keyPressEvent(QKeyEvent *event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, which is masked out here. With Ctrl, Shift
    // or Alt held, the key goes to the base class instead.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Q_EMIT ReturnPressed();
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void AddressList::focusInEvent(QFocusEvent *event) {
    QAbstractItemView::focusInEvent(event);
    // A mouse click is left out because the press chooses its own row; selecting the old current
    // row first would announce a wrong entry. An existing selection stays as it is.
    if (event->reason() != Qt::MouseFocusReason && !selectionModel()->hasSelection() && Count() > 0) {
        const QModelIndex current = currentIndex().isValid() ? currentIndex() : model_->index(0, 0);
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    }
    // Qt announces the list itself only after this handler; the entry that has
    // the focus is announced once that is done, so a screen reader reads it.
    QMetaObject::invokeMethod(this, [this] { AnnounceCurrentEntry(); }, Qt::QueuedConnection);
}

int AddressList::Count() const { return model_->rowCount(); }

// `row` must exist: the -1 that SelectedIndex gives for no selection would become a huge index in
// the cast.
ShortString AddressList::Line(int row) const { return model_->Lines().Line(static_cast<std::size_t>(row)); }

const LineTable &AddressList::Lines() const { return model_->Lines(); }

int AddressList::SelectedIndex() const {
    // Lines still being read are taken first, so that the row found is one of
    // them; lines that differ from those announced start a new list, without
    // a selection.
    model_->TakeLinesAhead();
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void AddressList::SetLines(LineTable lines) { model_->SetLines(std::move(lines)); }

void AddressList::SetLinesAhead(LinesAhead ahead) { model_->SetLinesAhead(std::move(ahead)); }

void AddressList::TakeLinesAhead() { model_->TakeLinesAhead(); }

void AddressList::Append(const ShortString &line) { model_->Append(line); }

void AddressList::Delete(int row) { model_->Delete(row); }

void AddressList::Clear() { model_->SetLines({}); }

QAccessibleInterface *AddressList::AccessibleRow(int row) const { return accessibleRows_->Row(row); }

int AddressList::AccessibleRowIndex(const QAccessibleInterface *entry) const {
    return accessibleRows_->IndexOf(entry);
}

void AddressList::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QAbstractItemView::currentChanged(current, previous);
    AnnounceCurrentEntry();
}

void AddressList::AnnounceCurrentEntry() {
    const QModelIndex current = currentIndex();
    // Also called from the queued call in focusInEvent, by which time the focus or the current row
    // may be gone, so both are checked here.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        // The child number is the row, so the list's accessible interface has to number its
        // children the same way.
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
}

void AddressList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    // `selected` holds only newly selected entries, so a mere deselection announces nothing.
    // Unlike the focus event, this one is sent even when the list lacks the focus.
    if (QAccessible::isActive() && !selected.indexes().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::SelectionAdd);
        event.setChild(selected.indexes().first().row());
        QAccessible::updateAccessibility(&event);
    }
}
