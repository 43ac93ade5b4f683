/*
 * Adds a permanent area to the main window's status bar with a busy bar, the connection text and
 * an activity light. The setup job takes system 0 from the pool, and createWidgets() builds the
 * area and connects it to that system's signals. From then on connectedToggled refreshes the text,
 * while connectionActivity turns on the light and starts a timer that turns it off. The slots and
 * showBusy() test their widget pointers, so they do nothing before setup.
 */
#include "MelixGui/defaultstatusbarguicomponent.h"

#include "MelixGui/objectclassname.h"

#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixWidgets/melixbistateled.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

namespace melix {

namespace {

// How long the light stays on after the last activity signal, in milliseconds.
const int kActivityLightMs = 150;

} // namespace

DefaultStatusBarGuiComponent::DefaultStatusBarGuiComponent(ResourcePool *pool, QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultStatusBarGuiComponent::~DefaultStatusBarGuiComponent() = default;

bool DefaultStatusBarGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    return true;
}

bool DefaultStatusBarGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        return true;
    }
    return false;
}

bool DefaultStatusBarGuiComponent::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    // The two results are stored first so that a missing system and a missing window are both
    // reported.
    const bool hasSystem = pool->checkSystem(component, report, 0);
    const bool window = pool->checkMainWindow(component, report);
    return hasSystem && window;
}

void DefaultStatusBarGuiComponent::_setup()
{
    system = pool->systemOrFail(0);
    createWidgets();
}

void DefaultStatusBarGuiComponent::createWidgets()
{
    // canSetup() asks for a main window but not for its type. If the window is not a QMainWindow,
    // the cast gives null and no status bar area is built.
    auto *mainWindow = qobject_cast<QMainWindow *>(pool ? pool->mainWindow() : nullptr);
    if (!mainWindow || !system)
        return;
    QStatusBar *statusBar = mainWindow->statusBar();

    auto *container = new QWidget(statusBar);
    setStyleSheetRole(container, StyleSheetRole::TransparentWidget);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    busyIndicator = new QProgressBar(container);
    // A minimum and maximum of 0 make QProgressBar show a moving busy display instead of a
    // percentage.
    busyIndicator->setRange(0, 0);
    busyIndicator->setMaximumHeight(20);
    busyIndicator->hide();
    layout->addWidget(busyIndicator);
    layout->addSpacing(50);

    layout->addWidget(new QLabel(QStringLiteral("Connection: "), container));
    connectionLabel = new QLabel(container);
    // Plain text keeps characters in the connection string from being read as markup.
    connectionLabel->setTextFormat(Qt::PlainText);
    connectionLabel->setMinimumWidth(200);
    connectionLabel->setText(system->connectionString());
    layout->addWidget(connectionLabel);
    layout->addSpacing(30);

    layout->addWidget(new QLabel(QStringLiteral("Device Communication"), container));
    activityLed = new MelixBistateLED(container);
    // Driven by the traffic, never bound to a device parameter.
    activityLed->setNexalObjectName(QStringLiteral("none"));
    activityLed->setTrueStyle(MelixLED::GreenOn);
    activityLed->setFalseStyle(MelixLED::GreenOff);
    layout->addWidget(activityLed);
    layout->addSpacing(10);

    statusBar->addPermanentWidget(container);

    activityTimer = new QTimer(this);
    activityTimer->setInterval(kActivityLightMs);
    activityTimer->setSingleShot(true);
    activityTimer->setTimerType(Qt::PreciseTimer);
    connect(activityTimer, &QTimer::timeout, this,
            &DefaultStatusBarGuiComponent::_connectionActivityOff);
    connect(system.data(), &AbstractSystem::connectedToggled, this,
            &DefaultStatusBarGuiComponent::_nexalSystemConnectedToggled);
    connect(system.data(), &AbstractSystem::connectionActivity, this,
            &DefaultStatusBarGuiComponent::_connectionActivityOn);
}

void DefaultStatusBarGuiComponent::_nexalSystemConnectedToggled(bool)
{
    // The text is asked from the system for both directions of the change, so the signal's
    // argument is not needed.
    if (connectionLabel && system)
        connectionLabel->setText(system->connectionString());
}

void DefaultStatusBarGuiComponent::_connectionActivityOn()
{
    if (activityLed)
        activityLed->setValue(true);
    // Starting a running timer restarts it. With signals at 0 ms and 100 ms the light goes off at
    // about 250 ms, not at 150 ms, so steady traffic keeps it lit.
    if (activityTimer)
        activityTimer->start();
}

void DefaultStatusBarGuiComponent::_connectionActivityOff()
{
    if (activityLed)
        activityLed->setValue(false);
}

void DefaultStatusBarGuiComponent::showBusy(bool busy)
{
    if (busyIndicator)
        busyIndicator->setVisible(busy);
}

QLabel *DefaultStatusBarGuiComponent::connectionText() const
{
    return connectionLabel.data();
}

MelixBistateLED *DefaultStatusBarGuiComponent::activityLight() const
{
    return activityLed.data();
}

QProgressBar *DefaultStatusBarGuiComponent::busyBar() const
{
    return busyIndicator.data();
}

} // namespace melix
