// The demonstration as a user meets it: the program connected to the
// demonstration controller (the scripted controller with its demonstration
// running, as scripts/run.sh starts it) opens every window of the
// demonstration's model, and each plot shows data within two seconds of the
// window's show (a curve with samples, axis titles with a name and a unit),
// and every list box bound to the controller shows the controller's value.
//
// The two seconds are the requirement, so they are asserted on the time
// measured from each window's show, while the waits themselves run up to a
// deadline far beyond it. Each window is opened alone, after a round trip
// that ends what the windows before it asked for, and the controller holds
// every display's data from the start, so a display's first value comes
// with its subscription rather than with the next refresh.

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
#include <MelixWidgets/melixcombobox.h>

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

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

// What the requirement allows from a window's show to data in each of its
// plots.
const qint64 dataWithinMs = 2000;
// The test waits at most the shared deadline before it gives up: far beyond
// the requirement, so that a slow run fails on the measured time, not on a
// wait.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

QString nameOf(const QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                          widget->objectName());
}

// Why a plot shows no data yet; empty when it shows some: at least one
// visible curve with samples, and every axis it shows titled with a name and
// a unit (the display's "Name (Unit)", never a bare "()").
QString missingData(const QwtPlot *plot)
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

QList<QwtPlot *> shownPlots(QWidget *window)
{
    QList<QwtPlot *> plots;
    for (QwtPlot *plot : window->findChildren<QwtPlot *>())
        if (plot->isVisible())
            plots << plot;
    return plots;
}

// Brings the widget into view as a user does: every tab widget around it
// shows the page that holds it. False when it stays hidden all the same
// (hidden on purpose, for example by the user level or the model).
bool reveal(QWidget *widget)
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
void pickFirstTracedParameter(QWidget *window)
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

bool boundToController(const MelixComboBox *box)
{
    const QString parameter = box->nexalObjectName();
    return !parameter.isEmpty() && parameter != QLatin1String("None");
}

QString describe(const MelixComboBox *box, const std::string &value)
{
    return QStringLiteral("%1 (%2 = %3, showing \"%4\" of %5 items)")
        .arg(nameOf(box), box->nexalObjectName(), QString::fromStdString(value), box->currentText())
        .arg(box->count());
}

// Whether the box shows the item of the controller's value: the item whose
// data is the value, or the item at the value's index where the box takes
// indexes.
bool showsValue(const MelixComboBox *box, const std::string &value)
{
    if (box->currentIndex() < 0)
        return false;
    const std::optional<double> number = testpeer::Literal::number(value);
    if (!number)
        return true;
    if (box->receiveIndexNotUserData())
        return box->currentIndex() == int(*number);
    bool isNumber = false;
    const double data = box->currentData().toDouble(&isNumber);
    return isNumber && data == *number;
}

class DemonstrationTest : public ::testing::Test
{
protected:
    void SetUp() override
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

    void TearDown() override
    {
        if (window) {
            window->close();
            delete window.data();
        }
        demonstration->stop();
        peer->stop();
    }

    melix::ResourcePool *pool() const { return window ? window->resourcePool() : nullptr; }
    melix::NexalSystem *system() const
    {
        return pool() ? qobject_cast<melix::NexalSystem *>(pool()->system<QObject>(0)) : nullptr;
    }
    KYRProDeviceControlBuilderComponent *builder() const
    {
        return pool() && pool()->hasResource(4) ? KYRProDeviceControlBuilderComponent::instance(pool())
                                                : nullptr;
    }

    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<testpeer::Demonstration> demonstration;
    std::unique_ptr<CommandLineOptions> options;
    QPointer<MainWindow> window;
};

TEST_F(DemonstrationTest, EveryWindowShowsDataWithinTwoSecondsAndEveryListHoldsTheControllersValue)
{
    options = std::make_unique<CommandLineOptions>();
    ASSERT_EQ(options->parseArguments(programArguments(*peer, true)), int(CommandLineOptions::Ready));
    window = new MainWindow(options.get());
    ASSERT_TRUE(waitFor([&] { return system() && system()->isConnected(); }));
    ASSERT_TRUE(waitFor([&] {
        return builder() && builder()->systemModel() == QLatin1String(testpeer::Demonstration::kSystemModel)
               && !builder()->isBuilding();
    }));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));

    QStringList late;
    QStringList noData;
    QStringList emptyLists;
    QStringList withPlots;
    QStringList timings;
    const QList<WidgetGuiComponent *> components = window->findChildren<WidgetGuiComponent *>();
    for (WidgetGuiComponent *component : components) {
        QPointer<QWidget> widget = component->widget();
        if (!widget)
            continue;
        // Each window alone: the program has answered everything the ones
        // before asked for, so the time measured is this window's.
        ASSERT_TRUE(melixtest::roundTrip(*system()));
        QElapsedTimer shown;
        shown.start();
        widget->show();
        // A laser control window makes its tabs once it is shown.
        if (auto *custodian = qobject_cast<LaserWindowCustodian *>(component))
            ASSERT_TRUE(waitFor([&] { return !custodian->isBuildingTabs(); }));
        pickFirstTracedParameter(widget);
        qint64 elapsed = -1;
        const bool allData = waitFor([&] {
            if (!widget)
                return false;
            for (QwtPlot *plot : shownPlots(widget))
                if (!missingData(plot).isEmpty())
                    return false;
            elapsed = shown.elapsed();
            return true;
        });
        ASSERT_FALSE(widget.isNull());
        const QString title = widget->windowTitle();
        if (!shownPlots(widget).isEmpty()) {
            withPlots << title;
            timings << QStringLiteral("%1: %2 ms").arg(title).arg(elapsed);
            if (allData && elapsed > dataWithinMs)
                late << QStringLiteral("%1: %2 ms").arg(title).arg(elapsed);
        }

        // The plots on the window's other pages, each once its page is shown.
        for (QPointer<QwtPlot> plot : widget->findChildren<QwtPlot *>()) {
            if (!reveal(plot))
                continue;
            waitFor([&] { return !plot || missingData(plot).isEmpty(); });
            ASSERT_FALSE(plot.isNull());
            if (!missingData(plot).isEmpty())
                noData << QStringLiteral("%1: %2: %3").arg(title, nameOf(plot), missingData(plot));
        }
        // Every list box bound to the controller shows the controller's
        // value once its read has come back.
        for (QPointer<MelixComboBox> box : widget->findChildren<MelixComboBox *>()) {
            if (!boundToController(box) || !reveal(box))
                continue;
            // Boxes of the program's own (virtual) parameters only need an
            // item shown. The controller's value is read with each look, as
            // the program may write it meanwhile.
            const std::string path = box->nexalObjectName().toStdString();
            const testpeer::DeviceObject *object = peer->model().find(path);
            auto controllerValue = [&] {
                return object && object->kind == testpeer::ObjectKind::Parameter ? peer->value(path)
                                                                                 : std::string();
            };
            waitFor([&] { return !box || showsValue(box, controllerValue()); });
            ASSERT_FALSE(box.isNull());
            const std::string value = controllerValue();
            if (!showsValue(box, value))
                emptyLists << QStringLiteral("%1: %2").arg(title, describe(box, value));
        }
        widget->hide();
    }

    EXPECT_TRUE(noData.isEmpty()) << noData.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(late.isEmpty()) << late.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(emptyLists.isEmpty()) << emptyLists.join(QLatin1Char('\n')).toStdString();
    // Both heads' signal displays, wide-scan displays, Bode plots and SMC
    // windows, the SHG display, the optimisation progress and the parameter
    // trace.
    EXPECT_GE(withPlots.size(), 11) << withPlots.join(QLatin1Char('\n')).toStdString();
    std::cout << "data after the show: " << timings.join(QStringLiteral(", ")).toStdString() << std::endl;
}

} // namespace
