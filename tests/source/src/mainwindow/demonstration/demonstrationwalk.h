// The demonstration as a user meets it, for the demonstration test and the
// benchmark of the time to data: the program connected to the demonstration
// controller (the scripted controller with its demonstration running, as
// scripts/run.sh starts it), and a walk that opens every window of the
// demonstration's model one by one and waits until each plot shows data.
//
// Each window is opened alone, after a round trip that ends what the windows
// before it asked for, and the controller holds every display's data from the
// start, so a display's first value comes with its subscription rather than
// with the next refresh. The walk runs the event loop through the waiter it is
// given: the test's waits poll, the benchmark's look after every pass of the
// event loop.

#pragma once

#include <MainWindow/commandlineoptions.h>
#include <MainWindow/mainwindow.h>

#include <DeviceControl/kyrprodevicecontrolbuildercomponent.h>
#include <DeviceControl/laserwindowcustodian.h>
#include <DeviceDescription/devicedescription.h>
#include <WindowComponents/widgetguicomponent.h>

#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixPlot/genericparametertracewidget.h>

#include "../programaccess.h"
#include "../programarguments.h"
#include "melixtest/roundtrip.h"
#include "testpeer/deadline.h"
#include "testpeer/demonstration.h"
#include "testpeer/scriptedcontroller.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_plot_item.h>
#include <qwt_text.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace demonstrationwalk {

// Runs the event loop until the condition holds; false when it does not hold
// by the waiter's deadline.
using WaitFor = std::function<bool(const std::function<bool()> &condition)>;

inline QString nameOf(const QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                          widget->objectName());
}

// Why a plot shows no data yet; empty when it shows some: at least one
// visible curve with samples, and every axis it shows titled with a name and
// a unit (the display's "Name (Unit)", never a bare "()").
inline QString missingData(const QwtPlot *plot)
{
    bool samples = false;
    for (const QwtPlotItem *item : plot->itemList()) {
        if (!item->isVisible())
            continue;
        if (item->rtti() == QwtPlotItem::Rtti_PlotCurve && static_cast<const QwtPlotCurve *>(item)->dataSize() > 0)
            samples = true;
        if (item->rtti() == QwtPlotItem::Rtti_PlotIntervalCurve
            && static_cast<const QwtPlotIntervalCurve *>(item)->dataSize() > 0)
            samples = true;
    }
    if (!samples)
        return QStringLiteral("no curve with samples");
    // The parameter trace names its curves in its lists, with their units,
    // and leaves its axes untitled.
    for (const QWidget *parent = plot->parentWidget(); parent; parent = parent->parentWidget())
        if (qobject_cast<const melix::GenericParameterTraceWidget *>(parent))
            return QString();
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        if (!plot->axisEnabled(axis))
            continue;
        const QString title = plot->axisTitle(axis).text().trimmed();
        if (title.isEmpty() || title.contains(QLatin1String("()")))
            return QStringLiteral("axis %1 titled \"%2\"").arg(axis).arg(title);
    }
    return QString();
}

inline QList<QwtPlot *> shownPlots(QWidget *window)
{
    QList<QwtPlot *> plots;
    for (QwtPlot *plot : window->findChildren<QwtPlot *>())
        if (plot->isVisible())
            plots << plot;
    return plots;
}

// Whether every plot the window shows has data (true for a window that shows
// none).
inline bool shownPlotsHaveData(QWidget *window)
{
    for (QwtPlot *plot : shownPlots(window))
        if (!missingData(plot).isEmpty())
            return false;
    return true;
}

// Brings the widget into view as a user does: every tab widget around it
// shows the page that holds it. False when it stays hidden all the same
// (hidden on purpose, for example by the user level or the model).
inline bool reveal(QWidget *widget)
{
    QWidget *page = widget;
    for (QWidget *parent = widget->parentWidget(); parent; page = parent, parent = parent->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(parent)) {
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(page);
        }
    }
    return widget->isVisible();
}

// The parameter trace draws what the user picks, nothing before: as a user
// would, pick the first parameter it offers onto the left axis.
inline void pickFirstTracedParameter(QWidget *window)
{
    auto *available = window->findChild<QListWidget *>(QStringLiteral("availableList"));
    auto *left = window->findChild<QListWidget *>(QStringLiteral("leftList"));
    auto *assign = window->findChild<QPushButton *>(QStringLiteral("leftAssignButton"));
    if (!available || !left || !assign || left->count() > 0 || available->count() == 0)
        return;
    available->setCurrentRow(0);
    available->item(0)->setSelected(true);
    assign->click();
}

// The program's main window connected to a demonstration controller of its
// own, with the demonstration's model built and the main window shown.
class DemonstrationProgram
{
public:
    DemonstrationProgram()
    {
        DeviceDescription::registerResource();
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString()));
        demonstration = std::make_unique<testpeer::Demonstration>(*peer);
        peer->start();
        demonstration->start();
        QCoreApplication::setApplicationName(QStringLiteral("KYRpro"));
        melix::MelixSettings(melix::MainSettingsGroup).clear();
    }
    ~DemonstrationProgram()
    {
        if (window) {
            window->close();
            delete window.data();
        }
        demonstration->stop();
        peer->stop();
    }
    DemonstrationProgram(const DemonstrationProgram &) = delete;
    DemonstrationProgram &operator=(const DemonstrationProgram &) = delete;

    // Starts the main window; empty when it is shown, connected and has built
    // the demonstration's model, else what did not come about.
    QString open(const WaitFor &waitFor)
    {
        options = std::make_unique<CommandLineOptions>();
        if (options->parseArguments(programArguments(*peer, true)) != int(CommandLineOptions::Ready))
            return QStringLiteral("the command line was refused");
        window = new MainWindow(options.get());
        if (!waitFor([&] { return system() && system()->isConnected(); }))
            return QStringLiteral("the main window did not connect");
        if (!waitFor([&] {
                return builder()
                       && builder()->systemModel() == QLatin1String(testpeer::Demonstration::kSystemModel)
                       && !builder()->isBuilding();
            }))
            return QStringLiteral("the demonstration's model was not built");
        window->show();
        if (!QTest::qWaitForWindowExposed(window.data(), testpeer::kDeadlineMs))
            return QStringLiteral("the main window was not exposed");
        return QString();
    }

    melix::ResourcePool *pool() const { return programtest::poolOf(window); }
    melix::NexalSystem *system() const { return programtest::systemOf(window); }
    KYRProDeviceControlBuilderComponent *builder() const { return programtest::builderOf(window); }

    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<testpeer::Demonstration> demonstration;
    std::unique_ptr<CommandLineOptions> options;
    QPointer<MainWindow> window;
};

// What the walk saw of one window.
struct WindowVisit
{
    QString title;
    // Whether the window shows plots on the page it opens with.
    bool hasPlots = false;
    // From the window's show to data in every plot it shows then; -1 when the
    // data had not come by the waiter's deadline.
    qint64 dataMs = -1;
    // The window's plots, on any of its pages, that had no data by the
    // deadline, each with why.
    QStringList noData;
};

// Opens every window of the program's components one by one: shows it, waits
// for data in every plot it shows, then in the plots of its other pages, each
// once its page is shown, hands the still shown window to atWindow and hides
// it again. Empty when the walk went through, else what stopped it (also
// what atWindow returns to stop it).
inline QString walkWindows(DemonstrationProgram &program, const WaitFor &waitFor,
                           const std::function<QString(QWidget *window, WindowVisit &visit)> &atWindow)
{
    const QList<WidgetGuiComponent *> components = program.window->findChildren<WidgetGuiComponent *>();
    for (WidgetGuiComponent *component : components) {
        QPointer<QWidget> widget = component->widget();
        if (!widget)
            continue;
        // Each window alone: the program has answered everything the ones
        // before asked for, so the time measured is this window's.
        if (!program.system() || !melixtest::roundTrip(*program.system()))
            return QStringLiteral("no round trip before %1").arg(widget->windowTitle());
        QElapsedTimer shown;
        shown.start();
        widget->show();
        // A laser control window makes its tabs once it is shown.
        if (auto *custodian = qobject_cast<LaserWindowCustodian *>(component))
            if (!waitFor([&] { return !custodian->isBuildingTabs(); }))
                return QStringLiteral("%1 did not make its tabs").arg(widget->windowTitle());
        pickFirstTracedParameter(widget);
        WindowVisit visit;
        if (waitFor([&] { return widget && shownPlotsHaveData(widget); }))
            visit.dataMs = shown.elapsed();
        if (!widget)
            return QStringLiteral("a window was deleted while it was shown");
        visit.title = widget->windowTitle();
        visit.hasPlots = !shownPlots(widget).isEmpty();

        // The plots on the window's other pages, each once its page is shown.
        for (QPointer<QwtPlot> plot : widget->findChildren<QwtPlot *>()) {
            if (!reveal(plot))
                continue;
            waitFor([&] { return !plot || missingData(plot).isEmpty(); });
            if (!plot)
                return QStringLiteral("%1: a plot was deleted while its page was shown").arg(visit.title);
            if (!missingData(plot).isEmpty())
                visit.noData << QStringLiteral("%1: %2").arg(nameOf(plot), missingData(plot));
        }
        const QString stop = atWindow(widget, visit);
        if (!stop.isEmpty())
            return stop;
        if (widget)
            widget->hide();
    }
    return QString();
}

} // namespace demonstrationwalk
