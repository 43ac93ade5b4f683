/*
 * Runs a dialog that leads the user through a row of pages and shows hints, a signal monitor or a
 * magnitude plot beside them. Moving on is a handshake: the current page is asked to finish, its
 * answer selects the target, the target is asked to start, and only its successful answer changes
 * the visible page. The awaited pointers record which page may answer, and are set before the call
 * because a page can answer inside it. Pages and displays that depend on the laser are built once
 * the laser step has finished. All pages share one session, which also restores the configuration
 * on cancel.
 */
#include "LockWizard/lockwizard.h"

#include "LockWizard/lockwizardpage.h"
#include "LockWizard/pageautomaticoptimizationconfiguration.h"
#include "LockWizard/pageinitiallockconfiguration.h"
#include "LockWizard/pageinputsignalconfiguration.h"
#include "LockWizard/pageintroduction.h"
#include "LockWizard/pagelaserselection.h"
#include "LockWizard/pagelasersetup.h"
#include "LockWizard/pagelockinconfiguration.h"
#include "LockWizard/pagelockpointselection.h"
#include "LockWizard/pagepid1configuration.h"
#include "LockWizard/pagepid2configuration.h"
#include "LockWizard/pagerelockandwindow1configuration.h"
#include "LockWizard/pagerelockandwindow2configuration.h"
#include "LockWizard/pagescanconfiguration.h"
#include "LockWizard/pagetuningselection.h"

#include <DeviceControlBuilder/laserindex.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixPlot/exportcurvedatadialog.h>
#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <SignalDisplay/quorixmonitor.h>
#include <SignalDisplay/quorixmonitorconfigurationbuilders.h>

#include <QAction>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QMap>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>
#include <qwt_text.h>

#include <algorithm>

// Q_INIT_RESOURCE must run at the global scope.
static void initLockWizardResources()
{
    // Resources linked in from a static library are not registered until this runs. The
    // constructor calls it first, ahead of any page or display that might use a ":/" path.
    Q_INIT_RESOURCE(lockwizard);
}

namespace {

// Keeps a widget at a width of its own, and wider where its layout needs more
// at the user's font: a width set on the widget alone would win over its
// layout and squeeze what it holds. The page column keeps exactly its width
// (510 px unless a page needs more); the wizard is at least 1104 px wide,
// and wider where its page column and the display beside it need it.
class WidthKeeper : public QObject
{
public:
    enum Kind { Fixed, Minimum };

    // Parented to the widget, so keeper and widget go together and no caller has to hold the
    // pointer.
    WidthKeeper(QWidget *widget, int width, Kind kind)
        : QObject(widget)
        , m_width(width)
        , m_kind(kind)
    {
        apply(widget, width);
        widget->installEventFilter(this);
    }

    // On each layout request the larger of the wanted width and the layout's minimum is applied.
    // With 510 wanted, a layout that needs 540 gives 540, and one that needs 480 gives 510 again.
    // A widget without a layout counts as needing 0 and keeps the wanted width.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            auto *widget = static_cast<QWidget *>(watched);
            const int needed = widget->layout() ? widget->layout()->totalMinimumSize().width() : 0;
            const int width = std::max(m_width, needed);
            // Setting a width can itself cause another layout request, so it is skipped when
            // nothing would change; otherwise the two could keep triggering each other.
            const bool kept = m_kind == Fixed ? widget->width() == width && widget->minimumWidth() == width
                                              : widget->minimumWidth() == width;
            if (!kept)
                apply(widget, width);
        }
        // The event is only observed; returning true would keep it from the widget and its layout.
        return false;
    }

private:
    void apply(QWidget *widget, int width) const
    {
        if (m_kind == Fixed)
            widget->setFixedWidth(width);
        else
            widget->setMinimumWidth(width);
    }

    const int m_width;
    const Kind m_kind;
};

const QString FactorySettingsPath = QStringLiteral(":/config/lock_wizard_signal_display_factory_settings.ini");
const QString MonitorSettingsGroup = QStringLiteral("lock_wizard_signal_display_settings");
const QString MagnitudeSettingsName = QStringLiteral("lockwizard_magnitude");

QString hintsText()
{
    return QStringLiteral(
        "<html><head/><body>"
        "<p align=\"center\"><span style=\"font-size:12pt; font-weight:600; text-decoration: underline;\">"
        "Hints:</span></p>"
        "<ul>"
        "<li style=\"margin-top:0.5em;\">Please take care when using the \"Back\" button: Parameters may be reset "
        "when using the \"Back\" button and returning to a page via the \"Next\" button.</li>"
        "<li style=\"margin-top:0.5em;\">When using the \"Cancel\" button, all parameters changed within the Lock "
        "Wizard will be reset.</li>"
        "<li style=\"margin-top:0.5em;\">Standard PID configuration: PID&nbsp;1 drives \"CC Current\"; PID&nbsp;2 "
        "drives \"PC Voltage\" on grating-based laser heads and \"TC Temperature\" on DFB-type laser heads.</li>"
        "<li style=\"margin-top:0.5em;\">Locks with a Zorf&nbsp;pro are currently not supported. In these cases "
        "the Zorf&nbsp;pro is deselected.</li>"
        "<li style=\"margin-top:0.5em;\">On DFB-type laser heads the automatic optimization does not cover "
        "PID&nbsp;2 (\"TC Temperature\"); its parameters are left untouched.</li>"
        "</ul>"
        "</body></html>");
}

} // namespace

// The session is filled before any page is made, as every page gets a pointer to it and is set up
// at once in addPage(). The first two pages are created before the window, so they enter the page
// stack in a separate loop after buildWindow(). startTarget() comes after that because the page's
// answer touches the buttons and both stacks.
LockWizard::LockWizard(const SystemModel &model, QObject *system, int laser, QWidget *parent)
    : QDialog(parent)
{
    initLockWizardResources();
    session.setSystemModel(model);
    session.setSystem(system);
    session.setLaser(laser);

    addPage(new PageIntroduction(&session));
    addPage(new PageLaserSelection(&session));

    buildWindow();
    for (LockWizardPage *page : pages)
        pageStack->addWidget(page);

    targetIndex = 0;
    startTarget(0);
    focusCancel();
}

LockWizard::~LockWizard()
{
    // The pages use the session, which goes with the members, before the
    // widget tree is torn down.
    const QList<LockWizardPage *> owned = pages;
    // Emptied before the pages are deleted, so pageAt() returns null instead of a dying page if
    // something asks for one meanwhile.
    pages.clear();
    qDeleteAll(owned);
    deleteLaserDisplays();
}

// ---- window ------------------------------------------------------------------------------------------------

void LockWizard::buildWindow()
{
    setWindowTitle(QStringLiteral("Lock Wizard"));
    // The keeper can be installed before the layout exists, since it looks the layout up again at
    // each request.
    new WidthKeeper(this, 1104, WidthKeeper::Minimum);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *leftColumn = new QWidget(this);
    melix::setStyleSheetRole(leftColumn, QStringLiteral("TransparentWidget"));
    new WidthKeeper(leftColumn, 510, WidthKeeper::Fixed);
    leftColumn->setMinimumHeight(589);
    layout->addWidget(leftColumn);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    displayStack = new QStackedWidget(this);
    layout->addWidget(displayStack);
    // The hints are the first entry of the display stack; the monitor is later inserted at 1 and
    // the plot at 2.
    hintsLabel = new QLabel(hintsText());
    hintsLabel->setTextFormat(Qt::RichText);
    hintsLabel->setWordWrap(true);
    hintsLabel->setFixedWidth(510);
    displayStack->addWidget(hintsLabel);

    auto *leftLayout = new QVBoxLayout(leftColumn);
    leftLayout->setContentsMargins(5, 5, 5, 5);
    pageStack = new QStackedWidget(leftColumn);
    melix::setStyleSheetRole(pageStack, QStringLiteral("TransparentWidget"));
    leftLayout->addWidget(pageStack);

    backButton = new QPushButton(QStringLiteral("< Back"), leftColumn);
    nextButton = new QPushButton(QStringLiteral("Next >"), leftColumn);
    finishButton = new QPushButton(QStringLiteral("Finish"));
    auto *navigation = new QHBoxLayout();
    navigation->addStretch(1);
    navigation->addWidget(backButton);
    navigation->addWidget(nextButton);
    leftLayout->addLayout(navigation);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, leftColumn);
    // The button box takes ownership of the Finish button, which was created without a parent.
    buttonBox->addButton(finishButton, QDialogButtonBox::AcceptRole);
    leftLayout->addWidget(buttonBox);

    backButton->hide();
    connect(backButton, &QPushButton::clicked, this, &LockWizard::_backButtonClicked);
    connect(nextButton, &QPushButton::clicked, this, &LockWizard::_nextButtonClicked);
    // Finish closes the dialog directly, without calling finishPage() on the last page. Cancel
    // goes through _cancelButtonClicked(), so that the page can answer first.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &LockWizard::_cancelButtonClicked);
    finishButton->hide();
}

void LockWizard::focusCancel()
{
    if (QPushButton *cancel = buttonBox->button(QDialogButtonBox::Cancel))
        cancel->setFocus();
}

// Cancel stays enabled while a page works, so a step that takes long can still be abandoned. Focus
// moves to Cancel in both directions and does not return to the button that was pressed.
void LockWizard::setButtonsBusy(bool busy)
{
    backButton->setEnabled(!busy);
    nextButton->setEnabled(!busy);
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    focusCancel();
}

// Null when the stack is empty.
LockWizardPage *LockWizard::currentPage() const
{
    return qobject_cast<LockWizardPage *>(pageStack->currentWidget());
}

int LockWizard::currentIndex() const
{
    return pageStack->currentIndex();
}

// ---- display area ------------------------------------------------------------------------------------------

void LockWizard::showSignalMonitor()
{
    if (signalMonitor)
        displayStack->setCurrentWidget(signalMonitor);
}

void LockWizard::showBodePlot()
{
    if (bodePlot)
        displayStack->setCurrentWidget(bodePlot);
}

void LockWizard::showHints()
{
    displayStack->setCurrentWidget(hintsLabel);
}

// Empty samples remove the curve from view while plot, axes and settings stay. Like the setter
// below, this does nothing when no plot exists.
void LockWizard::clearDisturbanceSuppression()
{
    if (bodeCurve)
        bodeCurve->curve()->setSamples(QVector<double>(), QVector<double>());
}

// The two vectors are paired by index. The x axis is logarithmic, so a frequency of 0 or below has
// no place on it. Automatic replotting, turned on in createBodePlot(), redraws the plot without a
// further call.
void LockWizard::setDisturbanceSuppression(QVector<double> frequency, QVector<double> magnitude)
{
    if (bodeCurve)
        bodeCurve->curve()->setSamples(frequency, magnitude);
}

// Old displays go first, so running the laser step again leaves one monitor and one plot in the
// stack.
void LockWizard::createLaserDisplays()
{
    deleteLaserDisplays();
    createSignalMonitor();
    createBodePlot();
}

// The pointers are reset after deletion because the show and curve methods use them to tell
// whether a display exists. The settings and curve pointers are cleared along with the plot, since
// they go with it.
void LockWizard::deleteLaserDisplays()
{
    if (signalMonitor) {
        displayStack->removeWidget(signalMonitor);
        delete signalMonitor;
        signalMonitor = nullptr;
    }
    if (bodePlot) {
        displayStack->removeWidget(bodePlot);
        // The store and the curve's adapter are children of the plot.
        delete bodePlot;
        bodePlot = nullptr;
        bodeSettings = nullptr;
        bodeCurve = nullptr;
    }
}

void LockWizard::createSignalMonitor()
{
    std::unique_ptr<QuorixMonitorConfiguration> config =
        createMasterQuorixMonitorConfiguration(session.laserModel(), session.systemModel().controller());
    // Must be set before the configuration is moved into the monitor below, after which config is
    // null.
    config->settingsGroup = MonitorSettingsGroup;
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    signalMonitor = new QuorixMonitor(pool, session.systemModel(), LaserIndex(session.laser()).value(),
                                      std::move(config), FactorySettingsPath, nullptr);
    melix::integrateMelixObjects(signalMonitor, pool);
    signalMonitor->setIgnoreAxisScaleSettings(true);
    displayStack->insertWidget(1, signalMonitor);
}

void LockWizard::createBodePlot()
{
    // The action belongs to the wizard and not to the plot, so its slot has to cope with a plot
    // that no longer exists.
    auto *exportAction = new QAction(QStringLiteral("Export Data"), this);
    connect(exportAction, &QAction::triggered, this, &LockWizard::_openBodeExportDataDialog);

    bodePlot = new MelixPlot(nullptr);
    // The plot's own adapter gives way to one set up for the magnitude plot.
    delete bodePlot->plotAdapter();
    auto *adapter = new MelixQwtPlotAdapter(bodePlot);
    bodePlot->setPlotAdapter(adapter);
    adapter->createInteractionTools();
    adapter->resetAxisScaleModes();
    adapter->setCurveXAxisSelectionDisabled(true);
    adapter->setCurveYAxisSelectionDisabled(true);
    adapter->setBackgroundColor(QColor(0x2f, 0x2f, 0x2f), false);
    adapter->setupContextMenu(0);
    adapter->addContextMenuAction(exportAction, true);

    bodePlot->setMinimumSize(250, 150);
    // By default a QwtPlot deletes its attached items when it is destroyed; this turns that off
    // for the curve and the grid.
    bodePlot->setAutoDelete(false);
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
        bodePlot->enableAxis(axis, false);
    // A floating scale is fitted to the data instead of being widened to whole steps: frequencies
    // from 30 to 7000 span 30 to 7000, not 10 to 10000. The plot takes ownership of the engine.
    auto *engine = new QwtLogScaleEngine(10);
    engine->setAttribute(QwtScaleEngine::Floating, true);
    bodePlot->setAxisScaleEngine(QwtPlot::xBottom, engine);
    bodePlot->setContentsMargins(0, 10, 10, 10);
    bodePlot->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    bodeSettings = new melix::MelixSettings(MagnitudeSettingsName, bodePlot);
    adapter->setSettings(bodeSettings);
    adapter->loadSettings();

    bodeCurve = new LinkedAxisAdapter();
    bodeCurve->attachToPlot(bodePlot, QwtPlot::xBottom, QwtPlot::yLeft, QColor(0xb4, 0x00, 0x3c), bodeSettings);
    bodeCurve->addGrid(bodeSettings);

    QwtText frequencyTitle(QStringLiteral("Frequency (Hz)"));
    frequencyTitle.setColor(Qt::white);
    bodePlot->setAxisTitle(QwtPlot::xBottom, frequencyTitle);
    bodeCurve->curve()->setTitle(QStringLiteral("Magnitude"));
    // The title keeps the colour the curve gave it.
    QwtText magnitudeTitle = bodePlot->axisTitle(QwtPlot::yLeft);
    magnitudeTitle.setText(QStringLiteral("Magnitude (dB)"));
    bodePlot->setAxisTitle(QwtPlot::yLeft, magnitudeTitle);
    // Turned on last, so the setup above does not redraw the plot step by step.
    bodePlot->setAutoReplot(true);
    displayStack->insertWidget(2, bodePlot);
}

void LockWizard::_openBodeExportDataDialog()
{
    if (!bodePlot || !bodeCurve)
        return;
    auto *entry = new QListWidgetItem(bodePlot->axisTitle(QwtPlot::yLeft).text());
    entry->setCheckState(Qt::Checked);
    QMap<QListWidgetItem *, QwtPlotCurve *> curves;
    // The dialog gets a map from list entries to curves. The entry is made here with the y axis
    // title as its text and is checked, so the one curve is preselected.
    curves.insert(entry, bodeCurve->curve());
    {
        // The inner block destroys the dialog before the entry is deleted, since the dialog was
        // given pointers to it.
        melix::ExportCurveDataDialog dialog(curves, this);
        dialog.exec();
    }
    delete entry;
}

// ---- navigation --------------------------------------------------------------------------------------------

void LockWizard::addPage(LockWizardPage *page)
{
    pages.append(page);
    page->setupPage();
    connect(page, &LockWizardPage::pageStarted, this, &LockWizard::_pageStarted);
    connect(page, &LockWizardPage::pageFinished, this, &LockWizard::_pageFinished);
    connect(page, &LockWizardPage::pageCanceled, this, &LockWizard::_pageCanceled);
}

void LockWizard::createLaserPages()
{
    deleteLaserPages();
    // The order is part of the navigation, which uses fixed numbers. With the introduction at 0
    // and the laser selection at 1, these are 2 to 13: lock-in is 5, lock point 6, tuning
    // selection 7, automatic optimization 9, PID 1 is 10 and the first relock page 12. Inserting
    // or moving a page means changing the numbers in _backButtonClicked(), _pageStarted(),
    // _pageFinished(), isAutomaticTuningChosen() and keepsWizardOnBack().
    const QList<LockWizardPage *> laserPages = {
        new PageLaserSetup(&session),
        new PageInputSignalConfiguration(&session),
        new PageScanConfiguration(&session),
        new PageLockInConfiguration(&session),
        new PageLockPointSelection(&session),
        new PageTuningSelection(&session),
        new PageInitialLockConfiguration(&session),
        new PageAutomaticOptimizationConfiguration(&session, this),
        new PagePid1Configuration(&session),
        new PagePid2Configuration(&session),
        new PageReLockAndWindow1Configuration(&session),
        new PageReLockAndWindow2Configuration(&session),
    };
    const QMetaMethod adapt = metaObject()->method(metaObject()->indexOfSlot("_adaptToFinalPageProperty()"));
    // The isFinalPage property is looked up by name, so a page may do without it. Where it has a
    // notify signal, a change while the page is shown switches between Next and Finish at once.
    for (LockWizardPage *page : laserPages) {
        addPage(page);
        const int property = page->metaObject()->indexOfProperty("isFinalPage");
        if (property >= 0) {
            const QMetaProperty finalPage = page->metaObject()->property(property);
            if (finalPage.hasNotifySignal())
                connect(page, finalPage.notifySignal(), this, adapt);
        }
        pageStack->addWidget(page);
    }
}

// Removes pages from the end until the introduction and the laser selection are left, so their
// indices 0 and 1 stay valid. With only those two present it does nothing.
void LockWizard::deleteLaserPages()
{
    while (pages.size() > 2) {
        LockWizardPage *page = pages.takeLast();
        pageStack->removeWidget(page);
        delete page;
    }
}

// Returns null for an index out of range, which callers rely on while the laser pages do not
// exist.
LockWizardPage *LockWizard::pageAt(int index) const
{
    return index >= 0 && index < pages.size() ? pages.at(index) : nullptr;
}

// Asks a page to start but does not show it; _pageStarted() does that once the page has answered.
// Callers set targetIndex beforehand, and backNavigation too when going back.
void LockWizard::startTarget(int index)
{
    LockWizardPage *page = pageAt(index);
    if (!page) {
        // Nothing to move to: stay where the stack is.
        backNavigation = false;
        setButtonsBusy(false);
        backButton->setVisible(currentIndex() != 0);
        return;
    }
    // Set before startPage(), because a page may emit pageStarted inside that call and would
    // otherwise be ignored.
    awaitedStart = page;
    page->startPage();
}

void LockWizard::_nextButtonClicked()
{
    LockWizardPage *page = currentPage();
    if (!page)
        return;
    // The buttons are disabled before finishPage(), since an answer given inside the call enables
    // them again; the other way round they would stay disabled.
    setButtonsBusy(true);
    awaitedFinish = page;
    page->finishPage();
}

void LockWizard::_backButtonClicked()
{
    const int index = currentIndex();
    if (index == 10) {
        // Leaving the PID 1 page backwards switches the lock off, and does so synchronously,
        // before the earlier page is started. For laser 1 the parameter is
        // "laser1:dl:lock:lock-enabled".
        auto *lockEnabled = melix::findNexalObjectOrFail<melix::NexalBoolParameter>(
            session.system(), QStringLiteral("laser%1:dl:lock:lock-enabled").arg(session.laser()));
        if (lockEnabled)
            lockEnabled->synchronousSetBoolParam(false);
    } else if (index == 9 || index == 5) {
        if (keepsWizardOnBack(index))
            return;
    }

    // Back normally goes one page down, but the tuning choice made certain pages be skipped on the
    // way forward. Manual tuning went from 7 to 10, so 10 leads back to 7; automatic tuning went
    // from 9 to 12, so 12 leads back to 9. With manual tuning, 12 leads to 11 as usual.
    int target = std::max(index - 1, 0);
    if (index == 10 && !automaticTuning)
        target = 7;
    else if (index == 12 && automaticTuning)
        target = 9;

    // Set for the target in advance; if the target fails to start, _pageStarted() sets it again
    // for the page that stays visible.
    backButton->setVisible(target != 0);
    targetIndex = target;
    backNavigation = true;
    startTarget(target);
}

void LockWizard::_cancelButtonClicked()
{
    if (restoreRunning)
        return;
    LockWizardPage *page = currentPage();
    if (!page) {
        reject();
        return;
    }
    // The dialog is not closed here: _pageCanceled() goes on to reject() once this page agrees,
    // and a refusal leaves the wizard open.
    awaitedCancel = page;
    page->cancelPage();
}

void LockWizard::_pageStarted(bool successful)
{
    // Only the page asked to start is heard.
    if (!awaitedStart || sender() != awaitedStart)
        return;
    // Cleared at once, so a second pageStarted from the same page has no effect.
    awaitedStart = nullptr;

    // The hidden laser step keeps Back and Next disabled until it has
    // answered its finish.
    if (laserStepPending)
        return;
    setButtonsBusy(false);
    if (!successful) {
        backNavigation = false;
        backButton->setVisible(currentIndex() != 0);
        return;
    }

    // The direction flag is cleared on success and failure alike, so the next forward step is not
    // taken for a step back.
    if (backNavigation) {
        backNavigation = false;
        pageStack->setCurrentIndex(targetIndex);
        _adaptToFinalPageProperty();
        // The laser selection is only passed through. Going back from page 2 starts page 1,
        // removes everything built for the laser and presses Back again to reach page 0. Page 1 is
        // the sender of this signal and survives, because deleteLaserPages() keeps the first two
        // pages. The hints are shown since the monitor and the plot are gone.
        if (targetIndex == 1) {
            deleteLaserPages();
            deleteLaserDisplays();
            showHints();
            _backButtonClicked();
            return;
        }
    } else {
        // Runs on the way forward only, before the lock point page becomes visible; coming back to
        // that page does not repeat it.
        if (targetIndex == 6 && signalMonitor)
            signalMonitor->on__ToolCandidates_PushButton_clicked();
        pageStack->setCurrentIndex(targetIndex);
        _adaptToFinalPageProperty();
    }
    backButton->setVisible(targetIndex != 0);
}

// Picks the next page as base plus step. Usually that is the finished page's index plus 1, while
// the branches below replace both numbers where pages are skipped.
void LockWizard::_pageFinished(bool successful)
{
    // Only the page asked to finish is heard: results a page produces on its
    // own never move the wizard.
    auto *page = qobject_cast<LockWizardPage *>(sender());
    if (!page || page != awaitedFinish)
        return;
    awaitedFinish = nullptr;

    if (!successful) {
        // A failed laser step ends here with the introduction still visible. Clearing the flag
        // lets later start answers through again.
        laserStepPending = false;
        setButtonsBusy(false);
        return;
    }

    const int index = pages.indexOf(page);
    int base = index;
    int step = 1;
    if (index == 0 && !session.laserModel().hasDiodeLaser()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Important information"),
                        QStringLiteral("Current laser does not support lock functionality. The window will be closed."),
                        QMessageBox::Ok, this);
        box.exec();
        // Calls the base class, so the dialog closes without the confirmation and the restore in
        // this class's reject().
        QDialog::reject();
        return;
    }
    // Finishing the laser step builds the pages and displays for the chosen laser. The wizard then
    // goes on to page 2, as base and step are both 1.
    if (laserStepPending || index == 1) {
        laserStepPending = false;
        createLaserPages();
        createLaserDisplays();
        showSignalMonitor();
        base = 1;
        step = 1;
    } else if (index == 9) {
        // After automatic optimization the two PID pages, 10 and 11, are skipped: 12 plus 0 gives
        // the first relock page.
        base = 12;
        step = 0;
    } else if (index == 7) {
        // The choice is stored because _backButtonClicked() needs it later to retrace the path.
        // Automatic tuning gives 7 + 1 = 8, manual tuning 10 + 0 = 10.
        automaticTuning = isAutomaticTuningChosen();
        base = automaticTuning ? 7 : 10;
        step = automaticTuning ? 1 : 0;
    }

    // The size is read after the laser pages may have been added. With 14 pages only a base of 13
    // stops here; a base of 0 with just the first two pages still goes on.
    if (base >= pages.size() - 1) {
        // The last page: nowhere to go; the buttons come back.
        setButtonsBusy(false);
        return;
    }
    targetIndex = base + step;
    // The laser selection runs without being shown: it is started and finished in one go, and the
    // introduction stays visible meanwhile. Both awaited pointers are set before startPage(),
    // because the page may give either answer inside that call.
    if (targetIndex == 1) {
        laserStepPending = true;
        LockWizardPage *laserStep = pages.at(1);
        awaitedStart = laserStep;
        awaitedFinish = laserStep;
        laserStep->startPage();
        // The laser step may have ended (answered false) inside its start.
        if (laserStepPending && awaitedFinish == laserStep)
            laserStep->finishPage();
        return;
    }
    startTarget(targetIndex);
}

void LockWizard::_pageCanceled(bool successful)
{
    if (!awaitedCancel || sender() != awaitedCancel)
        return;
    awaitedCancel = nullptr;
    if (successful)
        reject();
}

// Reads the property from the visible page, so it has to run after the stack's index has changed.
// A page without the property yields an invalid value, which counts as false and leaves Next
// visible.
void LockWizard::_adaptToFinalPageProperty()
{
    LockWizardPage *page = currentPage();
    const bool final = page && page->property("isFinalPage").toBool();
    nextButton->setVisible(!final);
    finishButton->setVisible(final);
}

// Overrides QDialog::reject(), which Qt also calls for the Escape key, so that way out asks for
// confirmation too. Before a laser is chosen there is nothing to restore and the dialog closes at
// once. Otherwise Yes starts the restore, and the dialog stays open until the session reports its
// end.
void LockWizard::reject()
{
    if (restoreRunning)
        return;
    if (!session.hasLaser()) {
        QDialog::reject();
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Cancel"),
                    session.isLaserBusy()
                        ? QStringLiteral("The Lock Wizard will be closed but the parameters cannot be reset to their "
                                         "initial values, because of ongoing optimization.")
                        : QStringLiteral("The Lock Wizard will be closed and all parameters will be reset to their "
                                         "initial values."),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setInformativeText(QStringLiteral("Do you really want to cancel?"));
    if (box.exec() != QMessageBox::Yes)
        return;

    setButtonsBusy(true);
    buttonBox->setEnabled(false);
    // Blocks another cancel or reject while the restore runs. The connection is made before
    // restoreConfiguration(), so a restore that ends within the call is heard as well.
    restoreRunning = true;
    connect(&session, &LockWizardSessionData::configRestoreFinished, this,
            &LockWizard::_rejectStepConfigRestoreFinished, Qt::UniqueConnection);
    session.restoreConfiguration();
}

// The dialog closes even if the restore failed. It calls the base class, because this class's
// reject() would ask again and start a second restore.
void LockWizard::_rejectStepConfigRestoreFinished(bool successful)
{
    Q_UNUSED(successful)
    disconnect(&session, &LockWizardSessionData::configRestoreFinished, this,
               &LockWizard::_rejectStepConfigRestoreFinished);
    restoreRunning = false;
    QDialog::reject();
}

void LockWizard::closeEvent(QCloseEvent *event)
{
    // The close is refused first because cancelling may take time: the page has to answer and the
    // restore has to end. The window goes away later through QDialog::reject().
    event->ignore();
    _cancelButtonClicked();
}

// Counts as manual tuning when the tuning page does not exist.
bool LockWizard::isAutomaticTuningChosen() const
{
    auto *tuning = qobject_cast<PageTuningSelection *>(pageAt(7));
    return tuning && tuning->isAutomaticTuning();
}

// True means the page handles the Back click itself, or is still busy, and the wizard must stay
// where it is. The optimization page is told about the click through handleBackRequest(), while
// the lock-in page is only asked for its state.
bool LockWizard::keepsWizardOnBack(int index) const
{
    if (index == 9) {
        auto *optimization = qobject_cast<PageAutomaticOptimizationConfiguration *>(pageAt(9));
        return optimization && optimization->handleBackRequest();
    }
    if (index == 5) {
        auto *lockIn = qobject_cast<PageLockInConfiguration *>(pageAt(5));
        return lockIn && lockIn->isTavrelRunning();
    }
    return false;
}
