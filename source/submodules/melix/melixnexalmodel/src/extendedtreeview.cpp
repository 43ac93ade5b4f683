/*
 * Tracks which rows of a tree view are on screen. A paint compares the rows in the viewport with
 * those in m_shownRows and emits rowShownChanged for the differences, with the index of column 0.
 * Hiding the view, replacing the model or an announced change of its rows takes the open reports
 * back through clearShownRows, and the next paint builds them up again.
 */
#include "MelixNexalModel/extendedtreeview.h"

#include <QAbstractItemModel>
#include <QScrollBar>

ExtendedTreeView::ExtendedTreeView(QWidget *parent) : QTreeView(parent)
{
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}

ExtendedTreeView::~ExtendedTreeView()
{
    // A view that goes while shown ends the monitoring of its rows.
    clearShownRows();
    disconnectModel();
}

void ExtendedTreeView::disconnectModel()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
}

void ExtendedTreeView::setModel(QAbstractItemModel *newModel)
{
    // The old rows are reported hidden while their model is still set. Its connections go next, so
    // a later change in the old model cannot clear rows of the new one.
    clearShownRows();
    disconnectModel();
    QTreeView::setModel(newModel);
    if (!newModel)
        return;
    // The signals sent before a change are used because the stored indexes still name their rows
    // then; after a removal or reset they would be invalid.
    auto rowsChanging = [this] { _modelRowsChanging(); };
    m_modelConnections
        << connect(newModel, &QAbstractItemModel::modelAboutToBeReset, this, rowsChanging)
        << connect(newModel, &QAbstractItemModel::layoutAboutToBeChanged, this, rowsChanging)
        << connect(newModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, rowsChanging)
        << connect(newModel, &QAbstractItemModel::rowsAboutToBeInserted, this, rowsChanging)
        << connect(newModel, &QAbstractItemModel::rowsAboutToBeMoved, this, rowsChanging)
        << connect(newModel, &QObject::destroyed, this, &ExtendedTreeView::_modelDestroyed);
}

void ExtendedTreeView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The base call may also scroll sideways; putting the bar back leaves only the vertical move.
    QScrollBar *bar = horizontalScrollBar();
    const int position = bar->value();
    QTreeView::scrollTo(index, hint);
    bar->setValue(position);
}

void ExtendedTreeView::searchString(QString search)
{
    keyboardSearch(search);
}

void ExtendedTreeView::clearShownRows()
{
    // Taken out first: receivers may repaint or change the model.
    const QList<QPersistentModelIndex> rows = m_shownRows.keys();
    m_shownRows.clear();
    for (const QPersistentModelIndex &row : rows)
        emit rowShownChanged(row, false);
}

void ExtendedTreeView::_modelRowsChanging()
{
    clearShownRows();
    viewport()->update();
}

void ExtendedTreeView::_modelDestroyed()
{
    // The rows are gone with their model; nobody is left to be told.
    m_shownRows.clear();
    m_modelConnections.clear();
}

void ExtendedTreeView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    if (isHidden() || !isVisible())
        return;

    for (auto it = m_shownRows.begin(); it != m_shownRows.end(); ++it)
        it.value() = false;

    QModelIndex current = indexAt(QPoint(0, 0));
    // This point lies one pixel below the viewport. If the rows end above it, bottom is invalid
    // and the walk stops when indexBelow runs out of rows.
    QModelIndex bottom = indexAt(QPoint(0, viewport()->height()));
    if (bottom.isValid())
        bottom = bottom.sibling(bottom.row(), 0);
    if (current.isValid())
        current = current.sibling(current.row(), 0);

    QList<QModelIndex> newlyShown;
    while (current.isValid()) {
        const QPersistentModelIndex row(current);
        auto it = m_shownRows.find(row);
        if (it == m_shownRows.end()) {
            m_shownRows.insert(row, true);
            newlyShown.append(current);
        } else {
            it.value() = true;
        }
        if (current == bottom)
            break;
        current = indexBelow(current);
    }

    // Entries still false were not met in the walk: with rows 1 to 5 stored and 3 to 7 now
    // visible, 6 and 7 are new, 1 and 2 are hidden.
    QList<QPersistentModelIndex> hidden;
    for (auto it = m_shownRows.begin(); it != m_shownRows.end();) {
        if (it.value()) {
            ++it;
        } else {
            hidden.append(it.key());
            it = m_shownRows.erase(it);
        }
    }
    // Shown goes before hidden, so an object that only moves to another row keeps an entry in
    // NexalModelIndexUpdater and its monitoring is not interrupted.
    for (const QModelIndex &row : qAsConst(newlyShown))
        emit rowShownChanged(row, true);
    for (const QPersistentModelIndex &row : qAsConst(hidden))
        emit rowShownChanged(row, false);
}

void ExtendedTreeView::hideEvent(QHideEvent *event)
{
    clearShownRows();
    QTreeView::hideEvent(event);
}
