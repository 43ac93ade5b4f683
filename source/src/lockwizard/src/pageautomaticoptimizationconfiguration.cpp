/*
 * Runs the automatic PID tuning from a wizard page and shows its course. Start and Abort go to the
 * GainlorClient, whose signals drive the progress bars, lamps and status text, write the found
 * gains to the laser and pass disturbance data to the wizard. Two flags govern navigation: running
 * refuses Cancel and Back, and optimized is required for Next. The status code in a progress
 * report has the last word on running, while only a finished optimization stage sets optimized.
 * The PID boxes are bound to the laser's parameters and serve as a display only.
 */
#include "LockWizard/pageautomaticoptimizationconfiguration.h"

#include "LockWizard/lockwizard.h"
#include "LockWizard/lockwizardsessiondata.h"

#include <DeviceControlBuilder/channellists.h>
#include <Gainlor/gainlorclient.h>
#include <Interactions/asyncsequencer.h>
#include <Interactions/nexalobjectinteraction.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixled.h>
#include <WindowComponents/spinboxunitswitcher.h>
#include <WindowComponents/spinboxunitswitchersettings.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The lamp changes on each timeout, so a full on and off cycle takes two intervals, 1000 ms.
const int blinkIntervalMs = 500;
const int rowLabelWidth = 130;

// Stage states as the client's progress signals carry them in their int argument. Other values are
// possible and end in the default branch of applyStatus.
enum Status { StatusRunning = 1, StatusFinished = 2, StatusFailed = 3 };

QLabel *rowLabel(const QString &text)
{
    auto *label = new QLabel(text);
    // The shared minimum width lines up the fields of the progress and status rows in one column.
    label->setMinimumWidth(rowLabelWidth);
    return label;
}

QLabel *gridLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

PageAutomaticOptimizationConfiguration::PageAutomaticOptimizationConfiguration(LockWizardSessionData *session,
                                                                               LockWizard *wizard)
    : LockWizardPage(QStringLiteral("Automatic Optimization Configuration"), session)
    , client(new GainlorClient(session->laser(), this))
    , wizard(wizard)
    , analysisBlinkTimer(new QTimer(this))
    , optimizationBlinkTimer(new QTimer(this))
{
}

PageAutomaticOptimizationConfiguration::~PageAutomaticOptimizationConfiguration()
{
    // The client is a child of this page and is deleted only later, by the QObject destructor, so
    // it can still be called here.
    client->done();
}

void PageAutomaticOptimizationConfiguration::setupContent(QVBoxLayout *layout)
{
    auto *introduction = new QLabel(QStringLiteral(
        "<html><body><p align=\"left\">The automatic optimization procedure consists of two stages that run "
        "successively:<br>1. Analysis of the laser system<br>2. Optimization of the PID "
        "parameters</p></body></html>"));
    introduction->setWordWrap(true);
    auto *introductionLayout = new QVBoxLayout;
    introductionLayout->addWidget(introduction);

    // The widgets are created without a parent; adding their layouts to the page's layout gives
    // them one.
    auto *startButton = new QPushButton(QStringLiteral("Start"));
    startButton->setObjectName(QStringLiteral("startButton"));
    auto *abortButton = new QPushButton(QStringLiteral("Abort"));
    abortButton->setObjectName(QStringLiteral("abortButton"));

    analysisProgressBar = new QProgressBar;
    analysisProgressBar->setObjectName(QStringLiteral("analysisProgressBar"));
    analysisLed = new MelixLED;
    analysisLed->setObjectName(QStringLiteral("analysisLed"));
    analysisLed->setLedStyle(MelixLED::GreenOff);
    auto *analysisRow = new QHBoxLayout;
    analysisRow->addWidget(rowLabel(QStringLiteral("Analysis Progress")));
    analysisRow->addWidget(analysisProgressBar);
    analysisRow->addWidget(analysisLed);

    optimizationProgressBar = new QProgressBar;
    optimizationProgressBar->setObjectName(QStringLiteral("optimizationProgressBar"));
    optimizationLed = new MelixLED;
    optimizationLed->setObjectName(QStringLiteral("optimizationLed"));
    optimizationLed->setLedStyle(MelixLED::GreenOff);
    auto *optimizationRow = new QHBoxLayout;
    optimizationRow->addWidget(rowLabel(QStringLiteral("Optimization Progress")));
    optimizationRow->addWidget(optimizationProgressBar);
    optimizationRow->addWidget(optimizationLed);

    statusEdit = new QLineEdit;
    statusEdit->setObjectName(QStringLiteral("statusEdit"));
    // Disabled because the line only shows messages from the client and from the start check.
    statusEdit->setEnabled(false);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(rowLabel(QStringLiteral("Status")));
    statusRow->addWidget(statusEdit);

    disturbanceCheckBox = new QCheckBox(QStringLiteral("Show disturbance suppression"));
    disturbanceCheckBox->setObjectName(QStringLiteral("disturbanceCheckBox"));

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addSpacing(300);
    buttonRow->addWidget(startButton);
    buttonRow->addWidget(abortButton);

    layout->addLayout(introductionLayout);
    layout->addSpacing(10);
    layout->addLayout(analysisRow);
    layout->addLayout(optimizationRow);
    layout->addLayout(statusRow);
    layout->addLayout(buttonRow);
    layout->addSpacing(15);
    layout->addWidget(createPidGroupBox(1));
    layout->addWidget(createPidGroupBox(2));
    layout->addSpacing(10);
    layout->addWidget(disturbanceCheckBox);

    // All connections are made before startProcess at the end, so nothing the client reports from
    // then on goes unheard.
    connect(startButton, &QPushButton::clicked, this,
            &PageAutomaticOptimizationConfiguration::_startAnalysisClicked);
    connect(abortButton, &QPushButton::clicked, this,
            &PageAutomaticOptimizationConfiguration::_abortAnalysisClicked);
    connect(disturbanceCheckBox, &QCheckBox::toggled, this,
            &PageAutomaticOptimizationConfiguration::_showDisturbanceSuppression);
    connect(client, &GainlorClient::analysisProgress, this,
            &PageAutomaticOptimizationConfiguration::_analysisProgress);
    connect(client, &GainlorClient::optimizationProgress, this,
            &PageAutomaticOptimizationConfiguration::_optimizationProgress);
    connect(client, &GainlorClient::optimizationResult, this,
            &PageAutomaticOptimizationConfiguration::_optimizationResult);
    connect(client, &GainlorClient::disturbanceSuppression, this,
            &PageAutomaticOptimizationConfiguration::_disturbanceSuppression);
    connect(analysisBlinkTimer, &QTimer::timeout, this, &PageAutomaticOptimizationConfiguration::_busyAnalysisLED);
    connect(optimizationBlinkTimer, &QTimer::timeout, this,
            &PageAutomaticOptimizationConfiguration::_busyOptimizationLED);

    // Has to come after both PID group boxes are built, because it binds the widgets that are on
    // the page by now.
    integrateLaserWidgets();

    // Started with the laser pages, whichever tuning the user will choose.
    client->startProcess();
}

QGroupBox *PageAutomaticOptimizationConfiguration::createPidGroupBox(int pid)
{
    auto *group = new QGroupBox(QStringLiteral("PID %1").arg(pid));
    auto *grid = new QGridLayout(group);

    // Fills the PID number into the name, so pid 2 turns the P pattern into :dl:lock:pid2:gain:p.
    // Each box is also collected in gainSpinBoxes, from which showEvent makes it read-only.
    auto spinBox = [&](const QString &name, int decimals, const QString &suffix) {
        auto *box = new MelixDoubleSpinBox(group, false);
        box->setNexalObjectName(name.arg(pid));
        box->setDecimals(decimals);
        box->setSuffix(suffix);
        gainSpinBoxes << box;
        return box;
    };
    // The overall gain has no unit, so it gets an empty suffix and stays out of the unit switcher
    // below.
    MelixDoubleSpinBox *gain = spinBox(QStringLiteral(":dl:lock:pid%1:gain:all"), 2, QString());
    MelixDoubleSpinBox *p = spinBox(QStringLiteral(":dl:lock:pid%1:gain:p"), 4, QStringLiteral(" mA/V"));
    MelixDoubleSpinBox *i = spinBox(QStringLiteral(":dl:lock:pid%1:gain:i"), 4, QStringLiteral(" mA/V/ms"));
    MelixDoubleSpinBox *d = spinBox(QStringLiteral(":dl:lock:pid%1:gain:d"), 4, QStringLiteral(" mA/V*\u00b5s"));

    auto *sign = new MelixCheckBox(group);
    sign->setNexalObjectName(QStringLiteral(":dl:lock:pid%1:sign").arg(pid));
    sign->setText(QStringLiteral("Sign Positive"));
    // Collected so that showEvent can shut out user input.
    signCheckBoxes << sign;

    grid->addWidget(gridLabel(QStringLiteral("Gain")), 0, 0);
    grid->addWidget(gain, 0, 1);
    grid->addWidget(gridLabel(QStringLiteral("P")), 0, 2);
    grid->addWidget(p, 0, 3);
    grid->addWidget(gridLabel(QStringLiteral("I")), 1, 0);
    grid->addWidget(i, 1, 1);
    grid->addWidget(gridLabel(QStringLiteral("D")), 1, 2);
    grid->addWidget(d, 1, 3);
    grid->addWidget(sign, 2, 1);

    // The units follow the PID's output channel.
    auto *settings = new SpinBoxUnitSwitcherSettings;
    // The laser number is written into the name here, unlike the box names with their leading
    // colon: laser 1 and PID 2 give laser1:dl:lock:pid2:output-channel.
    settings->setChannelParameter(
        QStringLiteral("laser%1:dl:lock:pid%2:output-channel").arg(session()->laser()).arg(pid));
    QList<SpinBoxUnitSwitcherSettings::UnitEntry> units;
    // One entry for each output channel of this laser model, pairing the channel's value with the
    // unit to show for it.
    for (const ChannelEntry &channel : lockOutputChannels(session()->laserModel()))
        units << SpinBoxUnitSwitcherSettings::UnitEntry(channel.value, channel.unit);
    settings->setUnits(units);
    settings->spinBoxes << p << i << d;
    // These tails follow the channel's unit. With mA, the three boxes read mA/V, mA/V/ms and
    // mA/V*µs, the suffixes they were created with.
    settings->unitSuffixes.insert(p, QStringLiteral("/V"));
    settings->unitSuffixes.insert(i, QStringLiteral("/V/ms"));
    settings->unitSuffixes.insert(d, QStringLiteral("/V*\u00b5s"));
    new SpinBoxUnitSwitcher(settings, p);

    return group;
}

void PageAutomaticOptimizationConfiguration::startPage()
{
    analysisProgressBar->setValue(0);
    optimizationProgressBar->setValue(0);
    // A lamp left blinking by an earlier visit would blink on the fresh page.
    analysisBlinkTimer->stop();
    optimizationBlinkTimer->stop();
    analysisLed->setLedStyle(MelixLED::GreenOff);
    optimizationLed->setLedStyle(MelixLED::GreenOff);
    statusEdit->clear();
    // The wizard pointer may be null, so each use of it is guarded. Curves from an earlier run
    // must not stay on show for a new one.
    if (wizard)
        wizard->clearDisturbanceSuppression();
    // Success counts for one visit only. This reset is also what lets Start work again after a
    // finished optimization.
    optimized = false;
    running = false;
    emit pageStarted(true);
}

void PageAutomaticOptimizationConfiguration::finishPage()
{
    // Next is accepted only after the optimization stage has reported its finish; a finished
    // analysis is not enough.
    if (optimized) {
        emit pageFinished(true);
        return;
    }
    QMessageBox::critical(this, QStringLiteral("Valid optimization required"),
                          QStringLiteral("Start optimization procedure to continue."));
    emit pageFinished(false);
}

void PageAutomaticOptimizationConfiguration::cancelPage()
{
    // A run in progress is not aborted by cancelling: the user is told to wait or abort, and the
    // page answers with a refusal.
    if (running) {
        showOptimizationInProgress();
        emit pageCanceled(false);
        return;
    }
    emit pageCanceled(true);
}

bool PageAutomaticOptimizationConfiguration::handleBackRequest()
{
    // False leaves the request to the caller; true means that the page has dealt with it, here by
    // refusing to go back.
    if (!running)
        return false;
    showOptimizationInProgress();
    return true;
}

void PageAutomaticOptimizationConfiguration::showOptimizationInProgress()
{
    QMessageBox::critical(
        this, QStringLiteral("Optimization in progress"),
        QStringLiteral("Wait until the optimization process is finished or abort the optimization to continue."));
}

void PageAutomaticOptimizationConfiguration::_startAnalysisClicked()
{
    // A finished optimization is not overwritten by another click. Leaving the page and entering
    // it again clears the flag through startPage.
    if (optimized) {
        QMessageBox::critical(this, QStringLiteral("Start of optimization procedure not possible"),
                              QStringLiteral("The system is already optimized successfully. In order to initialize "
                                             "a new optimization procedure go back to the previous page."));
        return;
    }
    // Without the program nothing would ever report, and Cancel and Back
    // would stay refused for a run that never comes.
    if (!client->isAvailable()) {
        statusEdit->setText(QStringLiteral("Tuning program not available."));
        return;
    }
    // Set before the call, so that a report arriving during start() can still change it. From here
    // on Cancel and Back are refused.
    running = true;
    client->start();
}

void PageAutomaticOptimizationConfiguration::_abortAnalysisClicked()
{
    // The flags are cleared without waiting for the client to confirm, so Cancel and Back work
    // again at once, while Next needs a new successful run.
    client->abort();
    optimized = false;
    running = false;
}

void PageAutomaticOptimizationConfiguration::_analysisProgress(int progress_percent, int status, QString message)
{
    analysisProgressBar->setValue(progress_percent);
    statusEdit->setText(message);
    // Provisional: applyStatus sets the final value from the status. A report with status 2
    // therefore leaves running false and the lamp steady green.
    running = true;
    applyStatus(status, analysisLed, analysisBlinkTimer);
}

void PageAutomaticOptimizationConfiguration::_optimizationProgress(int progress_percent, int status,
                                                                   QString message)
{
    optimizationProgressBar->setValue(progress_percent);
    statusEdit->setText(message);
    running = true;
    // Cleared on each report and set again only below. A run reporting 1, 1, 2 keeps optimized
    // false until the last report, and a later failure, status 3, takes an earlier success back.
    optimized = false;
    applyStatus(status, optimizationLed, optimizationBlinkTimer);
    if (status == StatusFinished)
        optimized = true;
}

void PageAutomaticOptimizationConfiguration::applyStatus(int status, MelixLED *led, QTimer *blinkTimer)
{
    // Sets the lamp, its blink timer and running together, so the three agree after each report.
    // Both stages use it, each with its own lamp and timer.
    switch (status) {
    case StatusRunning:
        led->setLedStyle(MelixLED::GreenOn);
        // Starting an active timer again would restart its interval. Reports coming faster than
        // every 500 ms would then hold off the timeout, and the lamp would never blink.
        if (!blinkTimer->isActive())
            blinkTimer->start(blinkIntervalMs);
        running = true;
        break;
    case StatusFinished:
        led->setLedStyle(MelixLED::GreenOn);
        // Without the stop, the next timeout would toggle the lamp and the steady colour would be
        // lost.
        blinkTimer->stop();
        running = false;
        break;
    case StatusFailed:
        led->setLedStyle(MelixLED::RedOn);
        blinkTimer->stop();
        running = false;
        break;
    // An unknown status counts as idle: lamp off, no blinking, and navigation is no longer held
    // back by running.
    default:
        led->setLedStyle(MelixLED::GreenOff);
        blinkTimer->stop();
        running = false;
        break;
    }
}

void PageAutomaticOptimizationConfiguration::toggleLed(MelixLED *led)
{
    // Any style other than GreenOn turns into GreenOn, red included, which is why a failed stage
    // stops its timer.
    led->setLedStyle(led->ledStyle() == MelixLED::GreenOn ? MelixLED::GreenOff : MelixLED::GreenOn);
}

void PageAutomaticOptimizationConfiguration::_busyAnalysisLED()
{
    toggleLed(analysisLed);
}

void PageAutomaticOptimizationConfiguration::_busyOptimizationLED()
{
    toggleLed(optimizationLed);
}

void PageAutomaticOptimizationConfiguration::_optimizationResult(int index, double gain, double p, double i,
                                                                 double d, bool sign_positive)
{
    // A result only writes: the wizard moves on Next alone, whichever page
    // it shows when the result arrives.
    QList<NexalObjectInteraction *> interactions;
    try {
        // The index is the PID number in the name: index 1 writes dl:lock:pid1:gain:all and its
        // neighbours. All five lookups come before the sequencer starts, so a missing parameter
        // cannot leave a half-written set.
        appendParameterSet(interactions, session(), QStringLiteral("dl:lock:pid%1:gain:all").arg(index), gain);
        appendParameterSet(interactions, session(), QStringLiteral("dl:lock:pid%1:gain:p").arg(index), p);
        appendParameterSet(interactions, session(), QStringLiteral("dl:lock:pid%1:gain:i").arg(index), i);
        appendParameterSet(interactions, session(), QStringLiteral("dl:lock:pid%1:gain:d").arg(index), d);
        appendParameterSet(interactions, session(), QStringLiteral("dl:lock:pid%1:sign").arg(index), sign_positive);
    } catch (const std::runtime_error &) {
        // The lookup has shown its box; nothing of this result is written.
        qDeleteAll(interactions);
        return;
    }
    // Created without a parent, so the page's end does not delete a write that is under way. It
    // removes itself once it has finished, whether or not the writes succeeded.
    auto *sequencer = new AsyncSequencer;
    sequencer->setInteractions(interactions);
    connect(sequencer, &AsyncSequencer::finished, sequencer,
            [sequencer](bool, QString) { sequencer->deleteLater(); });
    sequencer->start();
}

void PageAutomaticOptimizationConfiguration::_showDisturbanceSuppression(bool show)
{
    if (!wizard)
        return;
    // The wizard shows one of the two views, so unchecking the box brings the signal monitor back.
    if (show)
        wizard->showBodePlot();
    else
        wizard->showSignalMonitor();
}

void PageAutomaticOptimizationConfiguration::_disturbanceSuppression(QVector<double> frequency,
                                                                     QVector<double> magnitude)
{
    // Passed on whether or not the check box is set; the box only selects the view.
    if (wizard)
        wizard->setDisturbanceSuppression(frequency, magnitude);
}

void PageAutomaticOptimizationConfiguration::showEvent(QShowEvent *event)
{
    LockWizardPage::showEvent(event);
    // Set again each time the page is shown, and so after the boxes have been bound in
    // setupContent. qAsConst keeps the loop from detaching the list.
    for (MelixDoubleSpinBox *box : qAsConst(gainSpinBoxes))
        box->setReadOnlyBehaviour(true);
    for (MelixCheckBox *box : qAsConst(signCheckBoxes)) {
        // Ignoring the mouse and refusing focus blocks clicks and keys without disabling the box,
        // so it still looks normal and follows its parameter.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
    }
    // Brings back the choice saved by hideEvent. If that changes the box, its toggled signal also
    // switches the wizard's view.
    if (disturbanceCheckBox)
        disturbanceCheckBox->setChecked(disturbanceWasShown);
}

void PageAutomaticOptimizationConfiguration::hideEvent(QHideEvent *event)
{
    if (disturbanceCheckBox) {
        // Saved before the box is cleared, since clearing it would lose the choice. Unchecking
        // emits toggled, which returns the wizard to the signal monitor while this page is hidden.
        disturbanceWasShown = disturbanceCheckBox->isChecked();
        disturbanceCheckBox->setChecked(false);
    }
    LockWizardPage::hideEvent(event);
}
