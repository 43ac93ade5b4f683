/*
 * Plots parameters over time and lets the user assign them to the left or right y axis through
 * lists below the plot. setParameters turns each entry into a list item, a handler with its curve,
 * and a curve adapter; m_handlerByItem ties items to handlers, and moveItem keeps an item's list
 * and its curve's attachment in step. Settings come in two layers, defaults first and user
 * settings over them, and changes are saved to the user layer. The updater may be null; otherwise
 * it is asked for samples while the widget is shown. Since the plot does not own the curves, clear
 * and the destructor depend on their order of steps.
 */
#include "MelixPlot/genericparametertracewidget.h"

#include "MelixMain/logmessage.h"
#include "MelixMain/melixsettings.h"
#include "MelixMain/stylesheet.h"
#include "MelixMain/wholefilewriter.h"
#include "MelixNexal/nexalparameter.h"
#include "MelixPlot/exportcurvedatadialog.h"
#include "MelixPlot/initialsortorderrolesortingqlistwidgetitem.h"
#include "MelixPlot/melixplot.h"
#include "MelixPlot/melixqwtdynamicplotcurve.h"
#include "MelixPlot/melixqwtplotadapter.h"
#include "MelixPlot/melixqwtplotcurveadapter.h"
#include "MelixPlot/melixqwtplotgridadapter.h"
#include "MelixPlot/melixqwtscaledrawdecimalsadjustedtorange.h"
#include "MelixPlot/memorydepthdialog.h"
#include "MelixPlot/parameterovertimehandler.h"
#include "MelixPlot/parameterovertimeupdater.h"

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

#include <qwt_plot_grid.h>
#include <qwt_text.h>

#include <algorithm>
#include <cmath>

namespace melix {

namespace {

const QString kPlotGroup = QStringLiteral("Plot");
// The constructor reads these two keys and _applyMemoryDepthDialogSettings writes them, so
// renaming one drops the values users have stored.
const QString kTotalMinutesKey = QStringLiteral("MemoryDepth/TotalMinutes");
const QString kSampleIntervalKey = QStringLiteral("MemoryDepth/SampleInterval");
const QString kVisibleKey = QStringLiteral("Visible");
// Stored below the curve's title, as "<title>/yAxis"; storedYAxis builds the same path by hand, so
// both sides must agree.
const QString kYAxisKey = QStringLiteral("yAxis");

// Seconds to whole milliseconds, truncated; a product within rounding error
// of an integer counts as that integer (4.1 s gives 4100 ms).
int secondsToMilliseconds(double seconds)
{
    // The tolerance is relative above 1 and never below 1e-9: 4100 allows 4.1e-6. A true fraction
    // lies far outside it, so 0.0015 s gives 1.5 and is cut to 1.
    const double product = seconds * 1000.0;
    const double nearest = std::round(product);
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(product));
    return static_cast<int>(std::fabs(product - nearest) <= tolerance ? nearest
                                                                      : std::trunc(product));
}

} // namespace

// The numbered steps depend on each other. The settings objects must exist before an adapter loads
// from them, the lists before items can be placed, and the memory depth dialog must hold its
// values before setParameters asks it for the sample count and applyUpdaterInterval for the
// interval.
GenericParameterTraceWidget::GenericParameterTraceWidget(const QList<TraceParameterEntry> &entries,
                                                         ParameterOverTimeUpdater *updater,
                                                         bool withLeftAxis, bool withRightAxis,
                                                         const QString &defaultSettingsFile,
                                                         const QString &settingsGroup,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_updater(updater)
{
    // 1. Settings.
    if (!defaultSettingsFile.isEmpty())
        m_defaultSettings = std::make_unique<QSettings>(defaultSettingsFile, QSettings::IniFormat);
    // With an empty group m_userSettings stays null, and the later code takes that to mean that
    // there is nowhere to store user values.
    if (!settingsGroup.isEmpty())
        m_userSettings = std::make_unique<MelixSettings>(settingsGroup);

    // 2. Layout and plot.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    setStyleSheetRole(splitter, StyleSheetRole::TransparentWidget);
    layout->addWidget(splitter);

    m_plot = new MelixPlot;
    m_plot->setAutoReplot(true);
    m_plot->setMinimumWidth(30);
    m_plotAdapter = m_plot->plotAdapter();
    m_plotAdapter->setSettingsGroup(kPlotGroup);
    m_plotAdapter->setTimeAxis(QwtPlot::xBottom);
    m_plotAdapter->setTimeAxis(QwtPlot::xTop);
    m_plotAdapter->setCurveYAxisSelectionDisabled(true);
    // QwtPlot takes ownership of a scale draw, so each axis needs an object of its own.
    m_plot->setAxisScaleDraw(QwtPlot::yLeft, new MelixQwtScaleDrawDecimalsAdjustedToRange('f'));
    m_plot->setAxisScaleDraw(QwtPlot::yRight, new MelixQwtScaleDrawDecimalsAdjustedToRange('f'));
    loadAdapterSettings(m_plotAdapter, kPlotGroup);
    auto *grid = new QwtPlotGrid;
    m_gridAdapter = new MelixQwtPlotGridAdapter(grid, m_plotAdapter);
    loadAdapterSettings(m_gridAdapter, grid->title().text());
    grid->attach(m_plot);

    // 3. Bottom panel.
    m_bottomPanel = new QWidget;
    setStyleSheetRole(m_bottomPanel, StyleSheetRole::TransparentWidget);
    auto *panelLayout = new QHBoxLayout(m_bottomPanel);
    panelLayout->setContentsMargins(0, 2, 0, 0);
    panelLayout->setSpacing(5);
    // Extended selection lets one button click move several items. Because sorting is on, a moved
    // item lands where its comparison puts it and not at the end of the list.
    const auto makeList = [this]() {
        auto *list = new QListWidget(m_bottomPanel);
        list->setSortingEnabled(true);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setMinimumWidth(50);
        return list;
    };
    // Starts in the state that setButtonTexts gives a button when no list has a current row: text
    // "-" and disabled.
    const auto makeButton = [this]() {
        auto *button = new QPushButton(QStringLiteral("-"), m_bottomPanel);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setEnabled(false);
        return button;
    };
    // The list and button of a side are created only if its axis is wanted. Later code tests these
    // pointers, not the flags, to learn whether a side exists.
    if (withLeftAxis) {
        m_plot->enableAxis(QwtPlot::yLeft, true);
        m_leftList = makeList();
        m_leftList->setObjectName(QStringLiteral("leftList"));
        m_leftAssignButton = makeButton();
        m_leftAssignButton->setObjectName(QStringLiteral("leftAssignButton"));
        panelLayout->addWidget(m_leftList, 1);
        panelLayout->addWidget(m_leftAssignButton, 0);
    } else {
        m_plot->enableAxis(QwtPlot::yLeft, false);
        panelLayout->addStretch();
    }
    m_availableList = makeList();
    m_availableList->setObjectName(QStringLiteral("availableList"));
    panelLayout->addWidget(m_availableList, 1);
    if (withRightAxis) {
        m_plot->enableAxis(QwtPlot::yRight, true);
        m_rightAssignButton = makeButton();
        m_rightAssignButton->setObjectName(QStringLiteral("rightAssignButton"));
        m_rightList = makeList();
        m_rightList->setObjectName(QStringLiteral("rightList"));
        panelLayout->addWidget(m_rightAssignButton, 0);
        panelLayout->addWidget(m_rightList, 1);
    } else {
        m_plot->enableAxis(QwtPlot::yRight, false);
        panelLayout->addStretch();
    }
    splitter->addWidget(m_plot);
    splitter->addWidget(m_bottomPanel);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);

    connect(m_availableList, &QListWidget::currentRowChanged, this,
            &GenericParameterTraceWidget::_availableListCurrentRowChanged);
    if (m_leftList) {
        connect(m_leftList, &QListWidget::currentRowChanged, this,
                &GenericParameterTraceWidget::_activeLeftCurrentRowChanged);
        connect(m_leftAssignButton, &QPushButton::clicked, this,
                &GenericParameterTraceWidget::_leftAssignButtonClicked);
    }
    if (m_rightList) {
        connect(m_rightList, &QListWidget::currentRowChanged, this,
                &GenericParameterTraceWidget::_activeRightCurrentRowChanged);
        connect(m_rightAssignButton, &QPushButton::clicked, this,
                &GenericParameterTraceWidget::_rightAssignButtonClicked);
    }

    // 4. Memory depth.
    m_memoryDepthDialog = new MemoryDepthDialog(m_plot);
    connect(m_memoryDepthDialog, &MemoryDepthDialog::userAppliedValueChange, this,
            &GenericParameterTraceWidget::_applyMemoryDepthDialogSettings);
    // Without user settings, or without stored values in them, the depth is 60 minutes at one
    // sample per second.
    if (m_userSettings) {
        m_memoryDepthDialog->setTotalMinutes(m_userSettings->value(kTotalMinutesKey, 60).toInt());
        m_memoryDepthDialog->setSampleInterval(
            m_userSettings->value(kSampleIntervalKey, 1.0).toDouble());
    } else {
        m_memoryDepthDialog->setTotalMinutes(60);
        m_memoryDepthDialog->setSampleInterval(1.0);
    }

    // 5. Canvas menu.
    const auto addAction = [this](const QString &text, void (GenericParameterTraceWidget::*slot)()) {
        auto *action = new QAction(text, this);
        connect(action, &QAction::triggered, this, slot);
        m_plotAdapter->addContextMenuAction(action, true);
    };
    addAction(tr("Export Snapshot"), &GenericParameterTraceWidget::_exportParameterTracePixmapToFile);
    addAction(tr("Export Data"), &GenericParameterTraceWidget::_openExportDataDialog);
    addAction(tr("Memory Depth"), &GenericParameterTraceWidget::_openMemoryDepthDialog);
    addAction(tr("Reset Curves"), &GenericParameterTraceWidget::_openResetCurvesDialog);

    // 6. and 7.
    setParameters(entries);
    applyUpdaterInterval();
    // Nothing is sampled until the trace is shown.
    if (m_updater)
        m_updater->setSamplingWanted(isVisible());
}

// Works as a pair with hideEvent: the request for samples is made when the widget appears and
// withdrawn when it disappears.
void GenericParameterTraceWidget::showEvent(QShowEvent *event)
{
    if (m_updater)
        m_updater->setSamplingWanted(true);
    QWidget::showEvent(event);
}

void GenericParameterTraceWidget::hideEvent(QHideEvent *event)
{
    if (m_updater)
        m_updater->setSamplingWanted(false);
    QWidget::hideEvent(event);
}

// Member objects are gone before the QWidget base deletes the child plot, so whatever the plot
// side still refers to has to be released here first. The handlers are not deleted, only cut loose
// from the plot.
GenericParameterTraceWidget::~GenericParameterTraceWidget()
{
    if (m_exportDialog)
        m_exportDialog->reject();
    // The curves belong to the handlers (and these to the updater): the plot
    // must not delete them.
    for (ParameterOverTimeHandler *handler : qAsConst(m_handlerByItem)) {
        if (handler && handler->curve())
            handler->curve()->detach();
    }
    // The handlers can outlive this widget, so the connections that forward axis scales to their
    // curves are cut explicitly.
    for (const QList<QMetaObject::Connection> &connections : qAsConst(m_viewConnections)) {
        for (const QMetaObject::Connection &connection : connections)
            disconnect(connection);
    }
    // The curve adapters must not outlive this widget's knowledge of them:
    // they go with the plot adapter; the settings go now.
    for (MelixQwtPlotCurveAdapter *adapter : qAsConst(m_curveAdapters))
        adapter->setSettings(nullptr);
    // The adapters hold plain pointers to the settings objects, so these are cleared before the
    // two resets below destroy what they point to.
    m_plotAdapter->setSettings(nullptr);
    m_gridAdapter->setSettings(nullptr);
    m_userSettings.reset();
    m_defaultSettings.reset();
}

QList<TraceParameterEntry> GenericParameterTraceWidget::entries() const
{
    return m_entries;
}

MelixPlot *GenericParameterTraceWidget::plot() const
{
    return m_plot;
}

QListWidget *GenericParameterTraceWidget::availableList() const
{
    return m_availableList;
}

// Null if the widget was built without a left axis; rightList and the two button getters follow
// the same rule for their side.
QListWidget *GenericParameterTraceWidget::leftList() const
{
    return m_leftList;
}

QListWidget *GenericParameterTraceWidget::rightList() const
{
    return m_rightList;
}

QPushButton *GenericParameterTraceWidget::leftAssignButton() const
{
    return m_leftAssignButton;
}

QPushButton *GenericParameterTraceWidget::rightAssignButton() const
{
    return m_rightAssignButton;
}

MemoryDepthDialog *GenericParameterTraceWidget::memoryDepthDialog() const
{
    return m_memoryDepthDialog;
}

// Returns null for an item that is not one of the trace's own, for example one made for the export
// dialog.
ParameterOverTimeHandler *GenericParameterTraceWidget::handlerForItem(QListWidgetItem *item) const
{
    return m_handlerByItem.value(item);
}

// Accepts the two y axes only; a call for an x axis is ignored.
void GenericParameterTraceWidget::setAxisScaleMode(int axis, int mode)
{
    if (axis != QwtPlot::yLeft && axis != QwtPlot::yRight)
        return;
    m_plotAdapter->setAxisScaleMode(axis, mode);
}

// Loads the defaults first and the user settings second, so that the user's values have the last
// word. The order also decides which object the adapter stays bound to, and thus where its later
// writes go.
void GenericParameterTraceWidget::loadAdapterSettings(MelixQwtAdapter *adapter, const QString &group)
{
    adapter->setSettingsGroup(group);
    if (m_defaultSettings) {
        adapter->setSettings(m_defaultSettings.get());
        adapter->loadSettings();
    }
    if (m_userSettings) {
        adapter->setSettings(m_userSettings.get());
        adapter->loadSettings();
    } else {
        // Unbinds the adapter from the defaults, so that it does not keep the defaults file as its
        // target for saving.
        adapter->setSettings(nullptr);
    }
}

QIcon GenericParameterTraceWidget::discIcon(const QColor &color)
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.setBrush(color);
    // The 2 pixel pen reaches 1 pixel beyond the ellipse on each side, so a 26 pixel circle at
    // offset 1 fills the 28 pixel pixmap without being clipped.
    painter.drawEllipse(QRectF(1, 1, 26, 26));
    painter.end();
    return QIcon(pixmap);
}

// Takes down what setParameters builds, in dependency order: items, export dialog, curve adapters,
// connections, handlers. m_entries is left alone, as setParameters replaces it right afterwards.
// On the first call, from the constructor, there is nothing to remove.
void GenericParameterTraceWidget::clear()
{
    // Clearing a list deletes its items, so from here until m_handlerByItem is cleared its keys
    // are dangling; only its values may be used.
    m_availableList->clear();
    if (m_leftList)
        m_leftList->clear();
    if (m_rightList)
        m_rightList->clear();
    // The dialog was given pointers to the handlers that are deleted below.
    if (m_exportDialog)
        m_exportDialog->reject();
    // The adapters refer to curves owned by the handlers, so they have to go before the handlers
    // do.
    qDeleteAll(m_curveAdapters);
    m_curveAdapters.clear();
    for (const QList<QMetaObject::Connection> &connections : qAsConst(m_viewConnections)) {
        for (const QMetaObject::Connection &connection : connections)
            disconnect(connection);
    }
    m_viewConnections.clear();
    const QList<ParameterOverTimeHandler *> handlers = m_handlerByItem.values();
    for (ParameterOverTimeHandler *handler : handlers) {
        // The updater must forget a handler before it is deleted, or it would keep a dangling
        // pointer.
        if (m_updater)
            m_updater->removeHandler(handler);
        delete handler;
    }
    m_handlerByItem.clear();
}

// Replaces the whole configuration. The first loop creates and loads everything per entry, the
// second puts the items into lists and restores their axis. Existing handlers are deleted even for
// parameters that stay, so callers must not hold on to items, handlers or curves across this call.
void GenericParameterTraceWidget::setParameters(const QList<TraceParameterEntry> &entries)
{
    clear();
    m_entries = entries;

    QList<QListWidgetItem *> items;
    for (int n = 0; n < m_entries.size(); ++n) {
        const TraceParameterEntry &entry = m_entries.at(n);
        // A label wins over the parameter's full name. The result is also the curve's settings
        // group, so two entries with equal titles share their stored settings. With neither label
        // nor parameter the title is empty.
        const QString title = !entry.label.isEmpty() || !entry.parameter
            ? entry.label
            : entry.parameter->fullName();
        auto *item = new InitialSortOrderRoleSortingQListWidgetItem(title, n);
        ParameterOverTimeHandler *handler = ParameterOverTimeHandler::createWithCurve(
            entry.parameter, m_memoryDepthDialog->sampleCount(), title);
        MelixQwtDynamicPlotCurve *curve = handler->curve();
        // Hidden is the starting value; loading the adapter settings below may turn the curve
        // visible, and the second loop reads that as "was assigned to an axis".
        curve->setVisible(false);
        auto *adapter = new MelixQwtPlotCurveAdapter(curve, m_plotAdapter);
        // Visibility follows from the list an item is in, so it is not offered as a separate
        // option.
        adapter->setVisibilityConfigurable(false);
        connect(adapter, &MelixQwtPlotCurveAdapter::curveLineColorChanged, this,
                &GenericParameterTraceWidget::_curveAdapterLineColorChanged);
        m_curveAdapters.append(adapter);
        // Entered before the settings are loaded, so that _curveAdapterLineColorChanged can
        // already find the item if loading changes the color.
        m_handlerByItem.insert(item, handler);
        loadAdapterSettings(adapter, curve->title().text());
        item->setIcon(discIcon(adapter->lineColor()));
        items.append(item);
    }

    for (QListWidgetItem *item : qAsConst(items)) {
        ParameterOverTimeHandler *handler = m_handlerByItem.value(item);
        m_availableList->addItem(item);
        if (m_updater) {
            m_updater->addHandler(handler);
            // A handler that joins an updater already running has to be activated here, as the
            // others are active by then.
            if (m_updater->isActive())
                handler->setActive(true);
        }
        MelixQwtDynamicPlotCurve *curve = handler->curve();
        // The item is already in the available list and moves on only if its curve was visible and
        // the stored axis has a list. A curve stored for the right axis stays available when the
        // widget has no right list.
        if (curve->isVisible()) {
            const int axis = storedYAxis(curve);
            if (axis == QwtPlot::yLeft && m_leftList)
                moveItem(item, m_leftList);
            else if (axis == QwtPlot::yRight && m_rightList)
                moveItem(item, m_rightList);
        }
    }
}

int GenericParameterTraceWidget::storedYAxis(const QwtPlotCurve *curve) const
{
    // Qwt keeps only y axes on a curve; a stored x axis number would read as
    // the left axis, so the stored value decides (the user file before the
    // defaults).
    const QString key = curve->title().text() + QLatin1Char('/') + kYAxisKey;
    // The cast gives both elements the type QSettings*, which the braced list needs. The first
    // file that contains the key decides; the second is not asked even if the first holds an
    // unusable value.
    for (QSettings *settings : {static_cast<QSettings *>(m_userSettings.get()),
                                m_defaultSettings.get()}) {
        if (settings && settings->contains(key)) {
            bool ok = false;
            const int axis = settings->value(key).toInt(&ok);
            // -1 matches neither y axis, so an entry with an unreadable number stays in the
            // available list.
            return ok ? axis : -1;
        }
    }
    return curve->yAxis();
}

// Moves an item to another list and brings its curve in line: detached for the available list,
// otherwise attached on the axis of the target. Visibility is left to the caller, since
// setParameters restores it from the settings while assignTo sets it. Does nothing for an unknown
// item or a null target.
void GenericParameterTraceWidget::moveItem(QListWidgetItem *item, QListWidget *target)
{
    ParameterOverTimeHandler *handler = m_handlerByItem.value(item);
    if (!handler || !target)
        return;
    // A QListWidgetItem may belong to one QListWidget at a time; takeItem releases it without
    // deleting it, so that addItem below can hand it to the target.
    if (QListWidget *source = item->listWidget())
        source->takeItem(source->row(item));
    MelixQwtDynamicPlotCurve *curve = handler->curve();

    if (target == m_availableList) {
        curve->detach();
        // take also removes the entry, which lets a later assignment to an axis connect again.
        for (const QMetaObject::Connection &connection : m_viewConnections.take(handler))
            disconnect(connection);
    } else {
        curve->setYAxis(target == m_leftList ? QwtPlot::yLeft : QwtPlot::yRight);
        curve->attach(m_plot);
        // A curve that goes straight from one axis to the other is still connected; connecting
        // again would deliver every scale change twice.
        if (!m_viewConnections.contains(handler)) {
            QList<QMetaObject::Connection> connections;
            // The handler is the context object, so Qt drops the connection when the handler is
            // destroyed and the captured curve is not used after that.
            connections.append(connect(m_plotAdapter, &MelixQwtPlotAdapter::axisScaleChanged,
                                       handler, [curve](int axis, double min, double max) {
                                           curve->setAxisScale(axis, min, max);
                                       }));
            connections.append(connect(m_plotAdapter, &MelixQwtPlotAdapter::axisScaleLatest,
                                       handler, [curve](int axis, double milliseconds) {
                                           curve->setAxisScaleLatest(axis, milliseconds);
                                       }));
            m_viewConnections.insert(handler, connections);
        }
    }
    target->addItem(item);
    // Leaves the target without a current row, so the buttons do not go on offering a move for the
    // item that was just placed.
    target->setCurrentRow(-1);
}

// Carries out a click on the button beside target, in both directions at once: items selected in
// target return to the available list, and items selected in the available list or on the opposite
// side come in.
void GenericParameterTraceWidget::assignTo(QListWidget *target)
{
    QListWidget *other = target == m_leftList ? m_rightList : m_leftList;
    // All three selections are copied before anything moves. Read later, they would be affected by
    // the moves, and an item that just left target could be picked up again.
    const QList<QListWidgetItem *> leaving = target->selectedItems();
    const QList<QListWidgetItem *> fromAvailable = m_availableList->selectedItems();
    const QList<QListWidgetItem *> fromOther = other ? other->selectedItems() : QList<QListWidgetItem *>();

    for (QListWidgetItem *item : leaving) {
        moveItem(item, m_availableList);
        // Hidden is what gets saved for an unassigned curve, and it keeps setParameters from
        // placing the item on an axis next time.
        if (ParameterOverTimeHandler *handler = m_handlerByItem.value(item))
            handler->curve()->setVisible(false);
    }
    for (const QList<QListWidgetItem *> &arriving : {fromAvailable, fromOther}) {
        for (QListWidgetItem *item : arriving) {
            moveItem(item, target);
            if (ParameterOverTimeHandler *handler = m_handlerByItem.value(item))
                handler->curve()->setVisible(true);
        }
    }
    m_plot->replot();
    saveAssignments();
}

// Stores just the visibility and y axis of every curve, the two values setParameters needs to
// restore the lists. Other adapter settings are written by saveAllSettings.
void GenericParameterTraceWidget::saveAssignments()
{
    for (MelixQwtPlotCurveAdapter *adapter : qAsConst(m_curveAdapters)) {
        adapter->saveVisible();
        const auto *curve = static_cast<const QwtPlotCurve *>(adapter->plotItem());
        adapter->writeValue(kYAxisKey, curve->yAxis());
    }
    if (m_userSettings)
        m_userSettings->sync();
}

void GenericParameterTraceWidget::_leftAssignButtonClicked()
{
    if (m_leftList)
        assignTo(m_leftList);
}

void GenericParameterTraceWidget::_rightAssignButtonClicked()
{
    if (m_rightList)
        assignTo(m_rightList);
}

// The text doubles as the switch: "-" disables a button, anything else enables it. Buttons of a
// missing side are skipped.
void GenericParameterTraceWidget::setButtonTexts(const QString &left, const QString &right)
{
    if (m_leftAssignButton) {
        m_leftAssignButton->setText(left);
        m_leftAssignButton->setEnabled(left != QLatin1String("-"));
    }
    if (m_rightAssignButton) {
        m_rightAssignButton->setText(right);
        m_rightAssignButton->setEnabled(right != QLatin1String("-"));
    }
}

// Keeps at most one of the lists with a current row and points the button arrows the way that
// row's item would travel. All three row slots end here, and its own calls to setCurrentRow bring
// it back in with row -1.
void GenericParameterTraceWidget::listCurrentRowChanged(QListWidget *list, int row)
{
    if (row < 0) {
        // A list losing its current row matters only if no other list has one. This check also
        // ends the nested calls caused by the loop below: the list just chosen still has a row, so
        // its button texts stay.
        const auto atNone = [](QListWidget *l) { return !l || l->currentRow() < 0; };
        if (atNone(m_leftList) && atNone(m_availableList) && atNone(m_rightList))
            setButtonTexts(QStringLiteral("-"), QStringLiteral("-"));
        return;
    }
    // For an item in the left list both arrows point right: the left button sends it to the
    // available list, the right button on to the right list. The available list gives "<" and ">",
    // the right list "<" twice.
    if (list == m_leftList)
        setButtonTexts(QStringLiteral(">"), QStringLiteral(">"));
    else if (list == m_availableList)
        setButtonTexts(QStringLiteral("<"), QStringLiteral(">"));
    else
        setButtonTexts(QStringLiteral("<"), QStringLiteral("<"));
    for (QListWidget *other : {m_leftList, m_availableList, m_rightList}) {
        if (other && other != list)
            other->setCurrentRow(-1);
    }
}

void GenericParameterTraceWidget::_availableListCurrentRowChanged(int row)
{
    listCurrentRowChanged(m_availableList, row);
}

void GenericParameterTraceWidget::_activeLeftCurrentRowChanged(int row)
{
    listCurrentRowChanged(m_leftList, row);
}

void GenericParameterTraceWidget::_activeRightCurrentRowChanged(int row)
{
    listCurrentRowChanged(m_rightList, row);
}

// Writes the plot adapter and every curve adapter in full, then syncs so that the values reach the
// file now and not at some later time.
void GenericParameterTraceWidget::saveAllSettings()
{
    m_plotAdapter->saveSettings();
    for (MelixQwtPlotCurveAdapter *adapter : qAsConst(m_curveAdapters))
        adapter->saveSettings();
    if (m_userSettings)
        m_userSettings->sync();
}

// Adds a parameter without a label, so its full name becomes the title and settings group.
// Duplicates are recognized by full name, not by pointer, and are only logged. A successful call
// rebuilds the whole trace through setParameters.
void GenericParameterTraceWidget::addNewParameterToConfig(NexalParameter *parameter)
{
    if (!parameter)
        return;
    const QString fullName = parameter->fullName();
    for (const TraceParameterEntry &entry : qAsConst(m_entries)) {
        if (entry.parameter && entry.parameter->fullName() == fullName) {
            LogMessage(LogMessage::Info)
                .setText(QStringLiteral("Not added parameter ") + fullName
                         + QStringLiteral(". Already in list."))
                .publish();
            return;
        }
    }
    QList<TraceParameterEntry> entries = m_entries;
    entries.append(TraceParameterEntry{parameter, QString()});
    setParameters(entries);
    saveAllSettings();
}

// Drops the first entry with the same full name. Without a match the trace is still rebuilt from
// the unchanged entries and saved.
void GenericParameterTraceWidget::removeParameterFromConfig(NexalParameter *parameter)
{
    if (!parameter)
        return;
    const QString fullName = parameter->fullName();
    QList<TraceParameterEntry> entries = m_entries;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).parameter && entries.at(i).parameter->fullName() == fullName) {
            entries.removeAt(i);
            break;
        }
    }
    // QSettings::remove also deletes the keys below the name. It has to come before
    // saveAllSettings, whose sync then carries the removal to the file.
    if (m_userSettings)
        m_userSettings->remove(fullName);
    setParameters(entries);
    saveAllSettings();
}

// The signal carries only the color, so the curve is found through sender(). A direct call has no
// sender and returns without effect.
void GenericParameterTraceWidget::_curveAdapterLineColorChanged(const QColor &color)
{
    auto *adapter = qobject_cast<MelixQwtPlotCurveAdapter *>(sender());
    if (!adapter)
        return;
    for (auto it = m_handlerByItem.cbegin(); it != m_handlerByItem.cend(); ++it) {
        if (it.value() && it.value()->curve() == adapter->plotItem())
            it.key()->setIcon(discIcon(color));
    }
}

// Passes the dialog's sample interval on in milliseconds, and only if it differs, so that an
// unchanged value does not reach setInterval.
void GenericParameterTraceWidget::applyUpdaterInterval()
{
    if (!m_updater)
        return;
    const int interval = secondsToMilliseconds(m_memoryDepthDialog->sampleInterval());
    if (m_updater->interval() != interval)
        m_updater->setInterval(interval);
}

void GenericParameterTraceWidget::_openMemoryDepthDialog()
{
    m_memoryDepthDialog->exec();
}

// Applies the dialog's values to the updater and to every curve, assigned or not. Each curve
// counts once as unchanged, changed or failed, and the three add up to the total shown in the
// message.
void GenericParameterTraceWidget::_applyMemoryDepthDialogSettings()
{
    applyUpdaterInterval();
    const int samples = m_memoryDepthDialog->sampleCount();
    int total = 0;
    int unchanged = 0;
    int succeeded = 0;
    int failed = 0;
    for (ParameterOverTimeHandler *handler : qAsConst(m_handlerByItem)) {
        MelixQwtDynamicPlotCurve *curve = handler ? handler->curve() : nullptr;
        if (!curve)
            continue;
        ++total;
        if (curve->capacity() == samples)
            ++unchanged;
        else if (curve->setCapacity(samples))
            ++succeeded;
        else
            ++failed;
    }
    if (failed > 0) {
        QMessageBox::critical(
            m_plot, tr("Set Memory Depth Failure"),
            tr("The new memory depth could not be set successfully on all curves. This is "
               "probably because of low memory.\nThe setting will therefore not be saved as "
               "default for next startup.\n\nCurves total: %1\nNo change required: %2\nChanged "
               "successfully: %3\nFailed to change: %4")
                .arg(total)
                .arg(unchanged)
                .arg(succeeded)
                .arg(failed),
            QMessageBox::Ok);
        // Returning here skips the block that stores the values, which is what the message
        // promises: the next start uses the previous depth.
        return;
    }
    if (m_userSettings) {
        m_userSettings->setValue(kTotalMinutesKey, m_memoryDepthDialog->totalMinutes());
        m_userSettings->setValue(kSampleIntervalKey, m_memoryDepthDialog->sampleInterval());
        m_userSettings->sync();
    }
}

// After confirmation, empties the curves of all handlers, including those in the available list
// that are not drawn at the moment. Assignments and settings stay.
void GenericParameterTraceWidget::_openResetCurvesDialog()
{
    const auto answer = QMessageBox::question(m_plot, tr("Reset all curves?"),
                                              tr("Do you really want to reset all curves?"),
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    for (ParameterOverTimeHandler *handler : qAsConst(m_handlerByItem)) {
        if (handler && handler->curve())
            handler->curve()->clearSamples();
    }
    m_plot->replot();
}

void GenericParameterTraceWidget::_openExportDataDialog()
{
    // The dialog gets items of its own that carry the text and, as check
    // state, whether the curve is drawn; the trace's lists stay as they are.
    QMap<QListWidgetItem *, ParameterOverTimeHandler *> handlers;
    QList<QListWidgetItem *> temporaryItems;
    for (auto it = m_handlerByItem.cbegin(); it != m_handlerByItem.cend(); ++it) {
        auto *item = new QListWidgetItem(it.key()->text());
        // An attached curve has a plot and moveItem detaches the unassigned ones, so the plot
        // pointer tells whether the item sits in an axis list.
        const bool drawn = it.value() && it.value()->curve() && it.value()->curve()->plot();
        item->setCheckState(drawn ? Qt::Checked : Qt::Unchecked);
        temporaryItems.append(item);
        handlers.insert(item, it.value());
    }
    m_exportDialog = new ExportCurveDataDialog(handlers, m_plot);
    m_exportDialog->exec();
    // The dialog goes first, as its map uses the temporary items as keys; these belong to no list
    // and have to be deleted here.
    delete m_exportDialog.data();
    qDeleteAll(temporaryItems);
}

// Exports the widget as it looks on screen, lists and buttons included, and not just the plot. An
// empty file name means no export.
void GenericParameterTraceWidget::_exportParameterTracePixmapToFile()
{
    QString format;
    const QString fileName =
        m_plotAdapter->askForImageFile(QString(), QStringList(), QStringLiteral("png"), &format);
    if (fileName.isEmpty())
        return;
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // The painter has to be finished before the image it draws on is encoded.
    painter.end();
    // Encoded in memory first: the file takes the image only once it was
    // produced and written whole.
    const QByteArray imageFormat = (format.isEmpty() ? QFileInfo(fileName).suffix() : format).toLatin1();
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    // Encoding and writing fail separately: an unsupported format is reported with its name and
    // leaves the target file untouched, while a failed write is reported with the text from
    // WholeFileWriter.
    if (!image.save(&buffer, imageFormat.constData(), 100) || encoded.isEmpty()) {
        showCannotWriteFile(this, fileName,
                            QStringLiteral("the format \"%1\" could not be written")
                                .arg(QString::fromLatin1(imageFormat)));
    } else if (!WholeFileWriter::writeFile(fileName, encoded, &error)) {
        showCannotWriteFile(this, fileName, error);
    }
}

} // namespace melix
