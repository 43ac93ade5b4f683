// The parameter trace window: rebuilt for every system model with the
// catalogue rows that fit it, its shown state and geometry kept per controller,
// both y axes in the full automatic mode, the default pens, and sampling that
// follows the connection.

#include <ParameterTrace/parametertracecatalogues.h>
#include <ParameterTrace/parametertracewidget.h>
#include <ParameterTrace/parametertracewindow.h>

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixGui/guicomponent.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtdynamicplotcurve.h>
#include <MelixPlot/parameterovertimehandler.h>
#include <MelixPlot/parameterovertimeupdater.h>

#include "melixtest/productdevice.h"
#include "testpeer/deadline.h"
#include "testpeer/modaldialoghelper.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <qwt_scale_widget.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The identifier holds a space and a slash, and the expected settings group has an underscore in
// place of each: "KYR pro 4711/B" becomes "KYR_pro_4711_B". The tests read the stored keys back
// under that group.
const QString identifier = QStringLiteral("KYR pro 4711/B");
const QString group = QStringLiteral("KYR_pro_4711_B");
const QString defaultsFile = QStringLiteral(":/config/parameter_trace.ini");

// Keeps the order of the entries, so comparing two label lists checks the sequence of the rows as
// well as their presence.
QStringList labels(const QList<TraceParameterEntry> &entries)
{
    QStringList result;
    for (const TraceParameterEntry &entry : entries)
        result << entry.label;
    return result;
}

// Gives each test a pool with settings in a fresh temporary directory, a main window and a trace
// window that has no widget yet. A test then calls updateSystemModel() to get content and looks at
// it through trace() and item().
class TraceWindow : public melixtest::ProductDevice
{
protected:
    // The order matters: the pool must know the settings and the main window before the trace
    // window is constructed, because the trace window ends up as a child of that main window. A
    // failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        melixtest::ProductDevice::SetUp();
        settings = std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
        pool->setMainSettings(settings.get());
        mainWindow = std::make_unique<QWidget>();
        mainWindow->setGeometry(100, 120, 300, 200);
        pool->setMainWindow(mainWindow.get());
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
        window = std::make_unique<ParameterTraceWindow>(pool.get(), QList<ParameterTraceWindow::InitialEntry>(),
                                                        QStringLiteral("Parameter Trace"), 1000, defaultsFile,
                                                        nullptr);
        // Drops what the setup itself logged, so that errors() reports only messages caused by the
        // test body.
        log.clear();
    }

    // Undoes SetUp from the inside out. The trace window is a child of the main window, so it has
    // to go first: deleting the main window earlier would delete it too and leave the unique_ptr
    // with a dangling pointer. The settings go last because the pool was given their raw pointer.
    void TearDown() override
    {
        // The pointer is still null when SetUp stopped at an earlier assertion.
        if (window)
            window->_close();
        window.reset();
        virtualObjects.reset();
        mainWindow.reset();
        melixtest::ProductDevice::TearDown();
        settings.reset();
    }

    // Shared by the fixture's settings and by the second QSettings objects with which a test reads
    // the same file back.
    QString iniPath() const { return settingsDir.filePath(QStringLiteral("main.ini")); }

    // Null both when there is no widget and when it has another type, so one null check covers
    // both. Fetch it anew after each updateSystemModel(), which replaces the widget.
    ParameterTraceWidget *trace() const { return qobject_cast<ParameterTraceWidget *>(window->widget()); }

    // The item of the available list with the text.
    QListWidgetItem *item(const QString &label) const
    {
        // The whole text has to match, including a laser prefix such as "L2 " when the model has
        // two heads. Without a match the result is null, so callers check it before use.
        const QList<QListWidgetItem *> found = trace()->availableList()->findItems(label, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    QStringList errors() const { return log.atLeast(melix::LogMessage::Error); }

    // Removed from disk when the fixture is destroyed, which is after TearDown has released the
    // QSettings writing into it.
    QTemporaryDir settingsDir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
    std::unique_ptr<ParameterTraceWindow> window;
};

TEST_F(TraceWindow, IsTheControllerWindowOfType18UnderTheMainWindow)
{
    EXPECT_EQ(window->componentType(), 18);
    EXPECT_EQ(window->laserIndex(), 1);
    EXPECT_EQ(window->shownKeyName(), QStringLiteral("ParameterTraceWidgetShown"));
    EXPECT_EQ(window->title(), QStringLiteral("Parameter Trace"));
    EXPECT_EQ(window->parent(), mainWindow.get());
    EXPECT_EQ(window->updateIntervalMs(), 1000);
    EXPECT_EQ(window->defaultSettingsFile(), defaultsFile);
    EXPECT_EQ(window->widget(), nullptr) << "nothing is built before a system model arrives";
}

// Builds the expected list from the same catalogue functions: controller rows first, then laser 1,
// then laser 2. The true argument asks for the prefixed labels that a model with two heads needs.
TEST_F(TraceWindow, TwoHeadsOpenTheWindowWithControllerAndPrefixedLaserRows)
{
    // The number before each colon is the laser's index and the dash-separated words after it are
    // its parts, so laser 1 is DL-TA-SHG and laser 2 is DL.
    const SystemModel model(QStringLiteral("1:DL-TA-SHG 2:DL"), {}, 3);
    window->updateSystemModel(model, identifier);
    ParameterTraceWidget *widget = trace();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::Window));
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Parameter Trace"));
    EXPECT_EQ(window->settingsGroup(), group);

    QList<TraceParameterEntry> expected = controllerTraceCatalogue(pool.get());
    expected += laserTraceCatalogue(model.lasers().value(1), true, pool.get());
    expected += laserTraceCatalogue(model.lasers().value(2), true, pool.get());
    const QStringList shown = labels(widget->entries());
    EXPECT_EQ(shown, labels(expected));
    EXPECT_EQ(shown.first(), QStringLiteral("Air Pressure (mbar)"));
    EXPECT_TRUE(shown.contains(QStringLiteral("L1 SHG Locked")));
    EXPECT_TRUE(shown.contains(QStringLiteral("L2 DL Locked")));
    // With two heads an unprefixed laser row would be ambiguous, so the bare label must not appear
    // beside "L1 DL Locked" and "L2 DL Locked".
    EXPECT_FALSE(shown.contains(QStringLiteral("DL Locked")));
    EXPECT_EQ(widget->availableList()->count(), shown.size());
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();

    // The updater samples once a second and goes with the widget.
    auto *updater = widget->findChild<ParameterOverTimeUpdater *>();
    ASSERT_NE(updater, nullptr);
    // The interval is the 1000 given to the constructor in SetUp. There is one handler per row,
    // although no row has been selected for drawing.
    EXPECT_EQ(updater->interval(), 1000);
    EXPECT_EQ(updater->handlers().size(), shown.size());
}

TEST_F(TraceWindow, BothYAxesOfferTheFullAutomaticMenu)
{
    window->updateSystemModel(SystemModel(QStringLiteral("1:DL"), {}, 3), identifier);
    ASSERT_NE(trace(), nullptr);
    for (int axis : {QwtPlot::yLeft, QwtPlot::yRight}) {
        QStringList texts;
        // The helper has to exist before the signal is emitted so that it is already watching when
        // the menu pops up. Its callback copies the action texts and closes the menu. The texts
        // list is new for each axis, so the right axis can't pass on the left one's entries.
        testpeer::ModalDialogHelper menu(
            [&texts](QWidget *popup) {
                for (QAction *action : popup->actions())
                    texts << action->text();
                popup->close();
            },
            testpeer::ModalDialogHelper::ofType<QMenu>(), 10000, testpeer::ModalDialogHelper::activePopup());
        QwtScaleWidget *scale = trace()->plot()->axisWidget(axis);
        // Emitting the signal stands in for a right click on the scale; the point is in the scale
        // widget's own coordinates.
        emit scale->customContextMenuRequested(QPoint(2, 2));
        ASSERT_TRUE(menu.done()) << "axis " << axis;
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Autoscale"), QStringLiteral("Top"), QStringLiteral("Bottom"),
                                      QStringLiteral("Fixed")}))
            << "axis " << axis;
    }
}

// Both heads' labels carry a prefix, yet the curves must get the same default colour, so the
// default pen may not depend on the unprefixed label alone.
TEST_F(TraceWindow, CurvesTakeTheirDefaultPensInEveryForm)
{
    window->updateSystemModel(SystemModel(QStringLiteral("1:DL 2:DL"), {}, 3), identifier);
    ASSERT_NE(trace(), nullptr);
    for (const QString &label : {QStringLiteral("L1 CC Current (mA)"), QStringLiteral("L2 CC Current (mA)")}) {
        QListWidgetItem *entry = item(label);
        ASSERT_NE(entry, nullptr) << label.toStdString();
        const QPen pen = trace()->handlerForItem(entry)->curve()->pen();
        EXPECT_EQ(pen.color(), QColor(0, 85, 255)) << label.toStdString();
    }
    QListWidgetItem *temperature = item(QString::fromUtf8("L2 TC Temperature (°C)"));
    ASSERT_NE(temperature, nullptr);
    EXPECT_EQ(trace()->handlerForItem(temperature)->curve()->pen().color(), QColor(255, 0, 0));
}

// Walks through one cycle of state: show the window, rebuild it, find the flag and geometry in the
// file, wait for it to return, close it, and rebuild once more to see that it stays closed.
TEST_F(TraceWindow, EveryUpdateRebuildsAndAShownWindowReturnsAtItsGeometry)
{
    const SystemModel model(QStringLiteral("1:DL-TA-SHG 2:DL"), {}, 3);
    window->updateSystemModel(model, identifier);
    // A QPointer turns null when its widget is deleted, which proves the rebuild. Comparing raw
    // addresses would not, since a new widget may be allocated where the old one was.
    QPointer<QWidget> first = window->widget();
    ASSERT_FALSE(first.isNull());
    first->setGeometry(150, 160, 400, 300);
    first->show();
    ASSERT_TRUE(waitFor([&] { return first->isVisible(); }));
    // Read only once the window is visible and taken from the widget, not from the numbers passed
    // in, because the window system may adjust a requested position or size.
    const QRect shownAt = first->geometry();

    window->updateSystemModel(model, identifier);
    EXPECT_TRUE(first.isNull()) << "the same model still rebuilds the window";
    QPointer<QWidget> second = window->widget();
    ASSERT_FALSE(second.isNull());
    // No events are processed between the rebuild and this check, so a delayed show can't have
    // happened yet.
    EXPECT_FALSE(second->isVisible()) << "shown again only after a delay";

    // Writes the pending values out, so that the separate QSettings on the same path sees what the
    // rebuild stored.
    settings->sync();
    QSettings plain(iniPath(), QSettings::IniFormat);
    // The flag must be true although the old widget is already gone, so its state has to be
    // recorded before it is destroyed.
    EXPECT_TRUE(plain.value(group + QStringLiteral("/ParameterTraceWidgetShown")).toBool());
    // The geometry key is the shown key with "Geometry" appended, in the same group.
    EXPECT_FALSE(plain.value(group + QStringLiteral("/ParameterTraceWidgetShownGeometry")).toByteArray().isEmpty());

    // The null test comes first because events run during the wait and the widget could be deleted
    // in the meantime.
    ASSERT_TRUE(waitFor([&] { return !second.isNull() && second->isVisible(); }));
    EXPECT_EQ(second->geometry(), shownAt);

    // A window closed by the user stays closed after the next rebuild.
    second->close();
    // The rebuild now starts from a closed widget, so it must store false in place of the earlier
    // true.
    window->updateSystemModel(model, identifier);
    settings->sync();
    QSettings again(iniPath(), QSettings::IniFormat);
    EXPECT_FALSE(again.value(group + QStringLiteral("/ParameterTraceWidgetShown")).toBool());
    ASSERT_NE(window->widget(), nullptr);
    EXPECT_FALSE(window->isPreviouslyShown());
}

// The spies listen on the component, not on its widget, so a count of exactly one shows that each
// signal is passed on once. They are read without waiting, which requires the forwarding to happen
// directly inside show() and close().
TEST_F(TraceWindow, ClosedAndShownAreForwarded)
{
    window->updateSystemModel(SystemModel(QStringLiteral("1:DL"), {}, 3), identifier);
    ASSERT_NE(window->widget(), nullptr);
    QSignalSpy shown(window.get(), &ParameterTraceWindow::shown);
    QSignalSpy closed(window.get(), &ParameterTraceWindow::closed);
    window->widget()->show();
    EXPECT_EQ(shown.count(), 1);
    window->widget()->close();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(TraceWindow, ReducedDpssViewOfLaserOneLeavesTheWindowClosed)
{
    // Starts from a model that does have content, so that the next update has a widget to remove.
    window->updateSystemModel(SystemModel(QStringLiteral("1:DL"), {}, 3), identifier);
    QPointer<QWidget> before = window->widget();
    ASSERT_FALSE(before.isNull());
    // Laser 2 is a DL head that could fill rows by itself, but the reduced view of laser 1 still
    // leaves the whole window without content.
    window->updateSystemModel(SystemModel(QStringLiteral("1:DPSS-SHG 2:DL"), {}, 3), identifier);
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(window->widget(), nullptr);

    // The internal view of the same head has its rows.
    window->updateSystemModel(SystemModel(QStringLiteral("1:DPSS-SHG"), {}, 0), identifier);
    ASSERT_NE(trace(), nullptr);
    EXPECT_TRUE(labels(trace()->entries()).contains(QStringLiteral("HWP Transmittance")));
}

// The second constructor argument, empty in the other tests, carries the fitting here. The rows
// then come from laser 1's Orvalin catalogue alone: the controller's rows and those of laser 2
// disappear although the model still lists two heads.
TEST_F(TraceWindow, TheOrvalinFittingOffersOnlyTheOrvalinRows)
{
    const SystemModel model(QStringLiteral("1:DL-TA-SHG 2:DL"), {{0, true}}, 3);
    window->updateSystemModel(model, identifier);
    ASSERT_NE(trace(), nullptr);
    const QStringList shown = labels(trace()->entries());
    EXPECT_EQ(shown, labels(orvalinTraceCatalogue(model.lasers().value(1), pool.get())));
    EXPECT_EQ(shown.first(), QStringLiteral("Master Diode Set Current (mA)"));
    EXPECT_FALSE(shown.contains(QStringLiteral("Air Pressure (mbar)")));
    EXPECT_FALSE(shown.contains(QStringLiteral("L1 DL Locked")));
}

TEST_F(TraceWindow, InitialEntriesAreResolvedSilently)
{
    // A second window beside the fixture's, with two pairs of parameter name and label. Only the
    // first name exists, so the widget must end up with one entry, and the missing one must not
    // log an error.
    ParameterTraceWindow seeded(pool.get(),
                                {{QStringLiteral("laser1:dl:cc:current-act"), QStringLiteral("Seeded Current")},
                                 {QStringLiteral("laser1:no-such-thing"), QStringLiteral("Missing")}},
                                QStringLiteral("Parameter Trace"), 1000, defaultsFile, nullptr);
    // Called directly, without a system model, so the entries can only come from the constructor's
    // list.
    auto *widget = qobject_cast<ParameterTraceWidget *>(seeded.createWidget());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(labels(widget->entries()), QStringList{QStringLiteral("Seeded Current")});
    EXPECT_EQ(seeded.createWidget(), widget) << "built once";
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    seeded._close();
}

// Connects before building, so the rows are subscribed at once. The trace is then shown, takes at
// least two samples and is cut off from the controller, after which neither the timer nor a manual
// tick may add a sample.
TEST_F(TraceWindow, SamplingFollowsTheConnection)
{
    connectToPeer();
    window->updateSystemModel(SystemModel(QStringLiteral("1:DL"), {}, 3), identifier);
    ASSERT_NE(trace(), nullptr);
    auto *updater = trace()->findChild<ParameterOverTimeUpdater *>();
    ASSERT_NE(updater, nullptr);
    // Sampling runs while the trace is shown.
    trace()->show();
    EXPECT_TRUE(updater->isActive());

    // Every traced parameter is subscribed on the controller, drawn or not.
    EXPECT_TRUE(subscribed("mc:air-pressure"));
    // No row has been selected at this point, so the subscriptions can't depend on a curve being
    // drawn.
    EXPECT_TRUE(subscribed("laser1:dl:cc:current-act"));

    QListWidgetItem *current = item(QStringLiteral("CC Current (mA)"));
    ASSERT_NE(current, nullptr);
    MelixQwtDynamicPlotCurve *curve = trace()->handlerForItem(current)->curve();
    // With one sample per 1000 ms, two samples take on the order of two seconds, hence the
    // explicit deadline.
    ASSERT_TRUE(waitFor([&] { return curve->sampleCount() >= 2; }, testpeer::kDeadlineMs)) << curve->sampleCount();

    // Created before disconnect() so that the signal is caught even if it is emitted during that
    // call.
    QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
    ASSERT_TRUE(system->disconnect());
    ASSERT_TRUE(waitFor([&] { return !toggled.isEmpty(); }));
    EXPECT_FALSE(updater->isActive());
    for (ParameterOverTimeHandler *handler : updater->handlers())
        EXPECT_FALSE(handler->isActive());
    const int held = curve->sampleCount();
    // Calls the handler by hand because the stopped timer no longer does. It must return false and
    // leave the sample count where it was.
    EXPECT_FALSE(trace()->handlerForItem(current)->sampleTick(QDateTime::currentDateTime()));
    EXPECT_EQ(curve->sampleCount(), held);
}

// Does without the fixture because that one brings a system. Here the pool has none, so no
// catalogue row can be resolved and the window must stay without a widget. The window is declared
// last and is therefore destroyed before the pool, its parent widget and the settings.
TEST(TraceWindowWithoutSystem, NoResolvedRowLeavesTheWindowClosed)
{
    melixtest::LogCapture log;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
    QWidget mainWindow;
    melix::ResourcePool pool;
    pool.setMainWindow(&mainWindow);
    pool.setMainSettings(&settings);
    ParameterTraceWindow window(&pool, {}, QStringLiteral("Parameter Trace"), 1000, defaultsFile, nullptr);
    window.updateSystemModel(SystemModel(QStringLiteral("1:DL"), {}, 3), identifier);
    EXPECT_EQ(window.widget(), nullptr);
    // Rows from the catalogue are reported when they can't be resolved, with the window's title in
    // the message.
    EXPECT_FALSE(log.withText(QStringLiteral("Parameter 'mc:air-pressure' not found (cannot be added to "
                                             "Parameter Trace)"))
                     .empty());
}

} // namespace
