/*
 * Adds a connection text and an activity light to the right-hand side of the main window's status
 * bar. createWidgets builds both, then wires the system's signals to slots inherited from the
 * default component, which handle connection changes and traffic. A single-shot timer leads to the
 * slot that ends the activity display.
 */
#include "WindowComponents/statusbarguicomponent.h"

#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixWidgets/melixbistateled.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

namespace {

const int kActivityLightMs = 150;
const int kLabelMinimumWidth = 200;
const int kSpacing = 3;

} // namespace

StatusBarGuiComponent::StatusBarGuiComponent(melix::ResourcePool *pool, QObject *parent)
    : melix::DefaultStatusBarGuiComponent(pool, parent)
{
}

StatusBarGuiComponent::~StatusBarGuiComponent() = default;

void StatusBarGuiComponent::createWidgets()
{
    auto *mainWindow = qobject_cast<QMainWindow *>(pool ? pool->mainWindowOrFail() : nullptr);
    // Returns before anything is created, so without a main window or a system the label, light
    // and timer are not set up here.
    if (!mainWindow || !system)
        return;
    QStatusBar *statusBar = mainWindow->statusBar();

    connectionLabel = new QLabel(system->connectionString());
    // Plain text keeps characters such as < in the connection string from being read as markup.
    connectionLabel->setTextFormat(Qt::PlainText);
    connectionLabel->setMinimumWidth(kLabelMinimumWidth);

    // Created without a parent; adding it to the layout below hands it to the container.
    activityLed = new MelixBistateLED(nullptr);
    // Driven by the traffic, never bound to a device parameter.
    activityLed->setNexalObjectName(QStringLiteral("none"));
    activityLed->setTrueStyle(MelixLED::GreenOn);
    activityLed->setFalseStyle(MelixLED::GreenOff);

    auto *container = new QWidget();
    melix::setStyleSheetRole(container, melix::StyleSheetRole::TransparentWidget);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addStretch();
    layout->addWidget(connectionLabel);
    layout->addWidget(activityLed);
    // The status bar takes ownership of the container, and with it the label and the light.
    // Stretch 0 gives it no share of spare width.
    statusBar->addPermanentWidget(container, 0);

    activityTimer = new QTimer(this);
    activityTimer->setInterval(kActivityLightMs);
    // One start gives one timeout after 150 ms. The timer is not started here.
    activityTimer->setSingleShot(true);
    connect(activityTimer, &QTimer::timeout, this,
            &melix::DefaultStatusBarGuiComponent::_connectionActivityOff);

    connect(system.data(), &melix::AbstractSystem::connectedToggled, this,
            &melix::DefaultStatusBarGuiComponent::_nexalSystemConnectedToggled);
    connect(system.data(), &melix::AbstractSystem::connectionActivity, this,
            &melix::DefaultStatusBarGuiComponent::_connectionActivityOn);
}
