/*
 * Shows a NexalModel in a tree under a search line. The current index of the tree is the shared
 * state: searches start from it and move it, and the trace menu sends out the parameter it points
 * at. Searching walks the model as one ring of rows, from parent to children to next sibling, and
 * compares the text of the first column. With settings given, setModel restores the header layout,
 * and later section changes write it back. The option setters pass their value to the model or
 * delegate set at that moment and keep no copy, so they have to follow setModel or
 * setItemDelegate.
 */
#include "MelixNexalModel/nexalmodeltreeview.h"

#include "MelixNexalModel/extendedtreeview.h"
#include "MelixNexalModel/nexalmodel.h"
#include "MelixNexalModel/nexalmodelstyleditemdelegate.h"

#include <MelixMain/stylesheet.h>
#include <MelixNexal/nexalobject.h>
#include <MelixNexal/nexalparameter.h>

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using melix::NexalModel;
using melix::NexalModelStyledItemDelegate;
using melix::NexalParameter;

namespace {

const char *const kSettingsGroup = "TreeView";

} // namespace

// Without settings the header layout is neither restored nor saved. The trace menu and its two
// actions are created only when parameterTraceMenu is true.
NexalModelTreeView::NexalModelTreeView(QWidget *parent, QSettings *settings,
                                       bool parameterTraceMenu)
    : QWidget(parent), m_settings(settings)
{
    melix::setStyleSheetRole(this, QStringLiteral("TransparentWidget"));
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(2);

    m_searchBar = new QWidget(this);
    melix::setStyleSheetRole(m_searchBar, QStringLiteral("TransparentWidget"));
    auto *searchLayout = new QHBoxLayout(m_searchBar);
    searchLayout->setContentsMargins(3, 0, 3, 0);
    searchLayout->setSpacing(3);
    searchLayout->addWidget(new QLabel(QStringLiteral("Search: "), m_searchBar));
    m_searchLineEdit = new QLineEdit(m_searchBar);
    searchLayout->addWidget(m_searchLineEdit);
    auto *previousButton = new QPushButton(QStringLiteral("<"), m_searchBar);
    previousButton->setObjectName(QStringLiteral("searchPreviousButton"));
    searchLayout->addWidget(previousButton);
    auto *nextButton = new QPushButton(QStringLiteral(">"), m_searchBar);
    nextButton->setObjectName(QStringLiteral("searchNextButton"));
    searchLayout->addWidget(nextButton);
    connect(m_searchLineEdit, &QLineEdit::textChanged, this,
            &NexalModelTreeView::_searchStringChanged);
    connect(previousButton, &QPushButton::clicked, this, &NexalModelTreeView::_searchPrevious);
    connect(nextButton, &QPushButton::clicked, this, &NexalModelTreeView::_searchNext);

    m_tree = new ExtendedTreeView(this);
    QHeaderView *header = m_tree->header();
    // A stretched last section would fill the leftover width, so this is off to let the last
    // column follow its contents like the others.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            &NexalModelTreeView::_openHeaderContextMenu);

    m_mainLayout->addWidget(m_searchBar);
    m_mainLayout->addWidget(m_tree);

    if (parameterTraceMenu) {
        // With this policy a right click on the tree only emits a signal, and the slot decides
        // whether that row gets a menu at all.
        m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_tree, &QWidget::customContextMenuRequested, this,
                &NexalModelTreeView::_onCustomContextMenuRequest);
        m_traceMenu = new QMenu(m_tree);
        m_addToTraceAction = m_traceMenu->addAction(QStringLiteral("Add to Parameter Trace"));
        m_removeFromTraceAction =
            m_traceMenu->addAction(QStringLiteral("Remove from Parameter Trace"));
        connect(m_addToTraceAction, &QAction::triggered, this,
                &NexalModelTreeView::_addToParamTraceActionClicked);
        connect(m_removeFromTraceAction, &QAction::triggered, this,
                &NexalModelTreeView::_removeFromParamTraceActionClicked);
    }
}

NexalModelTreeView::~NexalModelTreeView() = default;

// Passing null detaches the tree from its model; the searches and the model setters then do
// nothing.
void NexalModelTreeView::setModel(NexalModel *model)
{
    if (m_model) {
        // The rows of the old model end their monitoring before the tree
        // leaves it.
        m_tree->clearShownRows();
        // This has to follow clearShownRows: once the link is cut, the old model hears nothing
        // more from this tree.
        disconnect(m_tree, SIGNAL(rowShownChanged(QModelIndex, bool)), m_model,
                   SLOT(rowShownChanged(QModelIndex, bool)));
    }
    m_tree->setModel(model);
    m_model = model;
    if (model)
        connect(m_tree, SIGNAL(rowShownChanged(QModelIndex, bool)), model,
                SLOT(rowShownChanged(QModelIndex, bool)));

    // Type is hidden by default, but not when it is the one column left. With all three visible,
    // Name and Data remain. A stored layout is restored afterwards and can show Type again,
    // because a header state includes the hidden sections.
    if (visibleColumnCount() > 1)
        m_tree->setColumnHidden(NexalModel::TypeColumn, true);

    if (m_settings) {
        QHeaderView *header = m_tree->header();
        m_settings->beginGroup(QLatin1String(kSettingsGroup));
        // The key depends on the object name, so the name has to be set before the model. A later
        // rename would make saves go to a different key than the one read here.
        const QVariant state = m_settings->value(settingsKey());
        m_settings->endGroup();
        if (state.isValid())
            header->restoreState(state.toByteArray());
        // On the first call these connections are made after the restore, so restoring does not
        // write the settings straight back. The unique connection keeps a further setModel call
        // from saving twice per change.
        connect(header, SIGNAL(sectionResized(int, int, int)), this,
                SLOT(_sectionResized(int, int, int)), Qt::UniqueConnection);
        connect(header, SIGNAL(sectionMoved(int, int, int)), this,
                SLOT(_sectionMoved(int, int, int)), Qt::UniqueConnection);
    }
}

void NexalModelTreeView::setItemDelegate(NexalModelStyledItemDelegate *delegate)
{
    // A Qt view does not take ownership of its delegate, so the caller has to keep it alive as
    // long as the tree uses it.
    m_tree->setItemDelegate(delegate);
    m_delegate = delegate;
}

bool NexalModelTreeView::showSearchBar() const
{
    // Asks whether the bar would be visible if this widget were shown, so the answer is right even
    // while the whole view is still hidden.
    return m_searchBar->isVisibleTo(this);
}

void NexalModelTreeView::setShowSearchBar(bool show)
{
    m_searchBar->setVisible(show);
}

void NexalModelTreeView::setRespectUserlevelOnCurrentModel(bool respect)
{
    if (m_model)
        m_model->setRespectUserlevel(respect);
}

void NexalModelTreeView::setSingleClickBoolToggleActivatedOnCurrentModelDelegate(bool activate)
{
    if (m_delegate)
        m_delegate->setSingleClickBoolToggle(activate);
}

void NexalModelTreeView::setDoubleDecimalsOnCurrentModelDelegate(int decimals)
{
    // Leaving before the first resetModel call keeps the two calls paired; neither is made without
    // a delegate.
    if (!m_delegate)
        return;
    // The decimals change between resetModel(true) and resetModel(false), so any return added
    // between them would leave the model with only the first call.
    if (m_model)
        m_model->resetModel(true);
    m_delegate->setDoubleDecimals(decimals);
    if (m_model)
        m_model->resetModel(false);
}

void NexalModelTreeView::setMonitoringIntervalOnCurrentModel(int interval)
{
    if (m_model)
        m_model->setMonitoringInterval(interval);
}

// ---- settings ----

QString NexalModelTreeView::settingsKey() const
{
    // Views without an object name share one entry, and so do views with equal names; the last one
    // to save wins.
    return objectName().isEmpty() ? QStringLiteral("TreeviewHeader") : objectName();
}

void NexalModelTreeView::_saveSettings()
{
    if (!m_settings)
        return;
    m_settings->beginGroup(QLatin1String(kSettingsGroup));
    // The saved state covers the whole header: widths, order, hidden sections and resize modes.
    m_settings->setValue(settingsKey(), m_tree->header()->saveState());
    m_settings->endGroup();
}

// The arguments are not needed because the complete header state is saved each time. The signal
// also comes when automatic sizing changes a width, not only when the user drags a section.
void NexalModelTreeView::_sectionResized(int logicalIndex, int oldSize, int newSize)
{
    Q_UNUSED(logicalIndex)
    Q_UNUSED(oldSize)
    Q_UNUSED(newSize)
    _saveSettings();
}

void NexalModelTreeView::_sectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex)
{
    Q_UNUSED(logicalIndex)
    Q_UNUSED(oldVisualIndex)
    Q_UNUSED(newVisualIndex)
    _saveSettings();
}

// ---- columns ----

int NexalModelTreeView::visibleColumnCount() const
{
    int count = 0;
    // Looks at columns 0 to 2 only; a further model column would need a higher bound here, or it
    // would not count as visible.
    for (int column = 0; column < 3; ++column) {
        if (!m_tree->isColumnHidden(column))
            ++count;
    }
    return count;
}

// Showing always works, hiding only while more than one column is visible. With just Name left, a
// request to hide it is ignored, so the header keeps a section to open its menu from.
void NexalModelTreeView::showColumn(int column, bool show)
{
    if (show)
        m_tree->setColumnHidden(column, false);
    else if (visibleColumnCount() > 1)
        m_tree->setColumnHidden(column, true);
}

void NexalModelTreeView::_showColumnName(bool show)
{
    showColumn(NexalModel::NameColumn, show);
}

void NexalModelTreeView::_showColumnType(bool show)
{
    showColumn(NexalModel::TypeColumn, show);
}

void NexalModelTreeView::_showColumnData(bool show)
{
    showColumn(NexalModel::DataColumn, show);
}

void NexalModelTreeView::_automaticallyResizeColumns(bool automatic)
{
    // Applies to all sections at once. The user can drag section borders only in the Interactive
    // mode.
    m_tree->header()->setSectionResizeMode(automatic ? QHeaderView::ResizeToContents
                                                     : QHeaderView::Interactive);
}

void NexalModelTreeView::_openHeaderContextMenu(const QPoint &position)
{
    QHeaderView *header = m_tree->header();
    // The menu lives on the stack and exec blocks until it closes, so the toggled slots have run
    // before it is destroyed. Its ticks are read afresh from the tree on each opening.
    QMenu menu(this);
    QAction *name = menu.addAction(QStringLiteral("Name"));
    name->setCheckable(true);
    // The tick is set before the connection is made; otherwise filling the menu would already call
    // the slot.
    name->setChecked(!m_tree->isColumnHidden(NexalModel::NameColumn));
    connect(name, &QAction::toggled, this, &NexalModelTreeView::_showColumnName);
    QAction *type = menu.addAction(QStringLiteral("Type"));
    type->setCheckable(true);
    type->setChecked(!m_tree->isColumnHidden(NexalModel::TypeColumn));
    connect(type, &QAction::toggled, this, &NexalModelTreeView::_showColumnType);
    QAction *data = menu.addAction(QStringLiteral("Data"));
    data->setCheckable(true);
    data->setChecked(!m_tree->isColumnHidden(NexalModel::DataColumn));
    connect(data, &QAction::toggled, this, &NexalModelTreeView::_showColumnData);
    menu.addSeparator();
    QAction *autoResize = menu.addAction(QStringLiteral("Auto resize"));
    autoResize->setCheckable(true);
    // Section 0 stands for all of them, since the mode is set for the whole header. The count is
    // tested first because a header without sections has no section 0 to ask.
    autoResize->setChecked(header->count() > 0
                           && header->sectionResizeMode(0) == QHeaderView::ResizeToContents);
    connect(autoResize, &QAction::toggled, this, &NexalModelTreeView::_automaticallyResizeColumns);
    menu.exec(header->mapToGlobal(position));
}

// ---- parameter trace ----

void NexalModelTreeView::_onCustomContextMenuRequest(const QPoint &position)
{
    if (!m_traceMenu)
        return;
    const QModelIndex index = m_tree->indexAt(position);
    if (!index.isValid())
        return;
    const int kind = index.data(Qt::UserRole).toInt();
    // A missing kind also converts to 0, so the validity test keeps it from passing as a kind
    // whose value is 0. Rows other than bool, int and real parameters get no menu.
    if (!index.data(Qt::UserRole).isValid()
        || (kind != melix::NexalObjectKindBoolParameter
            && kind != melix::NexalObjectKindIntParameter
            && kind != melix::NexalObjectKindRealParameter))
        return;
    // For a scroll area such as the tree, the position is relative to the viewport, so it is
    // mapped from there and not from the tree itself.
    m_traceMenu->popup(m_tree->viewport()->mapToGlobal(position));
    // popup returns at once, so the row becomes current before an action can be triggered; the
    // action slots find their parameter through the current index.
    m_tree->setCurrentIndex(index);
}

NexalParameter *NexalModelTreeView::currentParameter() const
{
    // The cast gives null when the current row holds no object or one that is not a parameter, and
    // the action slots then emit nothing.
    return qobject_cast<NexalParameter *>(NexalModel::objectOf(m_tree->currentIndex()));
}

void NexalModelTreeView::_addToParamTraceActionClicked()
{
    if (NexalParameter *parameter = currentParameter())
        emit addParameterToParameterTraceSignal(parameter);
}

void NexalModelTreeView::_removeFromParamTraceActionClicked()
{
    if (NexalParameter *parameter = currentParameter())
        emit removeParameterFromParameterTraceSignal(parameter);
}

// ---- search ----

QModelIndex NexalModelTreeView::_nextIndex(const QModelIndex &index, bool wrap) const
{
    if (!m_model || !index.isValid())
        return QModelIndex();
    // Children come before siblings. For top rows A and B, where A has children A1 and A2, the
    // order is A, A1, A2, B, and with wrap A again.
    const QModelIndex firstChild = m_model->index(0, index.column(), index);
    if (firstChild.isValid())
        return firstChild;
    // Climbs until some level has a next sibling. From A2 there is no row 2 under A, so the loop
    // moves up to A and finds B. This relies on the model returning an invalid index for a row
    // past the end.
    for (QModelIndex at = index; at.isValid(); at = at.parent()) {
        const QModelIndex sibling = m_model->index(at.row() + 1, at.column(), at.parent());
        if (sibling.isValid())
            return sibling;
    }
    return wrap ? m_model->index(0, 0) : QModelIndex();
}

QModelIndex NexalModelTreeView::_prevIndex(const QModelIndex &index, bool wrap) const
{
    if (!m_model || !index.isValid())
        return QModelIndex();
    // The exact reverse of _nextIndex: the row before B is not A but the last row in A's subtree,
    // A2. A first child such as A1 goes back to its parent.
    if (index.row() > 0)
        return _lastDeepestChild(m_model->index(index.row() - 1, index.column(), index.parent()));
    const QModelIndex parent = index.parent();
    if (parent.isValid())
        return parent;
    if (!wrap)
        return QModelIndex();
    const int topRows = m_model->rowCount();
    // An empty model gives row 0 instead of -1.
    const int lastTop = topRows < 2 ? 0 : topRows - 1;
    return _lastDeepestChild(m_model->index(lastTop, index.column()));
}

QModelIndex NexalModelTreeView::_lastDeepestChild(const QModelIndex &index) const
{
    if (!m_model)
        return QModelIndex();
    QModelIndex at = index;
    // Follows the last child at each level and returns the given index itself when it has no
    // children.
    while (at.isValid()) {
        const int rows = m_model->rowCount(at);
        if (rows <= 0)
            break;
        const QModelIndex last = m_model->index(rows - 1, at.column(), at);
        if (!last.isValid())
            break;
        at = last;
    }
    return at;
}

QModelIndex NexalModelTreeView::_getStartIndex() const
{
    if (!m_model)
        return QModelIndex();
    const QModelIndex current = m_tree->currentIndex();
    // Without a current row, for instance after a search that found nothing, searching begins at
    // the first top-level row.
    if (!current.isValid())
        return m_model->index(0, 0);
    // A click may have made another column current. Moving to column 0 keeps the search on that
    // column's text, and lets the walk recognise its start, since indexes of different columns are
    // not equal.
    if (current.column() != 0)
        return current.sibling(current.row(), 0);
    return current;
}

QModelIndex NexalModelTreeView::_searchMatchingIndex(const QModelIndex &start, const QString &text,
                                                     bool forward, bool includeStart) const
{
    if (!m_model || !start.isValid())
        return QModelIndex();
    auto matches = [&text](const QModelIndex &index) {
        // The comparison ignores case and accepts the text anywhere in the name. An empty text is
        // contained in every string, so with an empty search line the buttons step row by row.
        return index.data(Qt::DisplayRole).toString().contains(text, Qt::CaseInsensitive);
    };
    if (includeStart && matches(start))
        return start;
    // Every row is visited at most once; the first top-level row is passed
    // at most twice even if the start could not be reached again.
    const QModelIndex first = m_model->index(0, 0);
    int passesOfFirst = 0;
    QModelIndex at = forward ? _nextIndex(start, true) : _prevIndex(start, true);
    // Coming back to the start ends the search without a result, so a start row that is the only
    // match is not reported unless includeStart is set.
    while (at.isValid() && at != start) {
        if (matches(at))
            return at;
        if (at == first && ++passesOfFirst > 1)
            break;
        at = forward ? _nextIndex(at, true) : _prevIndex(at, true);
    }
    return QModelIndex();
}

void NexalModelTreeView::_searchStringChanged(const QString &text)
{
    if (!m_model)
        return;
    // The current row is tested first, so typing further letters stays on it as long as it still
    // matches. Going from "ga" to "gai" does not move away from a row named "Gain".
    const QModelIndex found = _searchMatchingIndex(_getStartIndex(), text, true, true);
    if (found.isValid())
        m_tree->setCurrentIndex(found);
    else
        m_tree->setCurrentIndex(QModelIndex());
}

void NexalModelTreeView::_searchNext()
{
    if (!m_model)
        return;
    // The start is left out so that a click moves on from a row that already matches. If no other
    // row matches, the current row stays as it is.
    const QModelIndex found =
        _searchMatchingIndex(_getStartIndex(), m_searchLineEdit->text(), true, false);
    if (found.isValid())
        m_tree->setCurrentIndex(found);
}

void NexalModelTreeView::_searchPrevious()
{
    if (!m_model)
        return;
    const QModelIndex found =
        _searchMatchingIndex(_getStartIndex(), m_searchLineEdit->text(), false, false);
    if (found.isValid())
        m_tree->setCurrentIndex(found);
}
