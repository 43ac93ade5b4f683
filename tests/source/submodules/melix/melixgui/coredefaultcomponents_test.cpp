// The framework's core default components, each run through its jobs with a
// real resource pool: logging, product and main settings, the device
// controller and system, the main window's geometry, the widget integrator,
// the style sheet and showing the main window.

#include "frameworktestsupport.h"
#include "testpeer/deadline.h"
#include "melixtest/controllerwaits.h"

#include <DeviceDescription/devicedescription.h>
#include <MelixGui/defaultguicomponentfactory.h>
#include <MelixGui/defaultlogguicomponent.h>
#include <MelixGui/defaultmainsettingsguicomponent.h>
#include <MelixGui/defaultmainwindowsettingsguicomponent.h>
#include <MelixGui/defaultmainwindowshowerguicomponent.h>
#include <MelixGui/defaultnexalcontrollerguicomponent.h>
#include <MelixGui/defaultnexalsystemguicomponent.h>
#include <MelixGui/defaultproductsettingsguicomponent.h>
#include <MelixGui/defaultstylesheetguicomponent.h>
#include <MelixGui/defaultwidgetintegratorguicomponent.h>
#include <MelixGui/guicomponent.h>
#include <MelixMain/consoleoutputlogmessagehandler.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/messageboxlogmessagehandler.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using frameworktest::SettingsSandbox;
using melix::GuiComponent;
using melix::LogMessage;
using melix::ResourcePool;
using melixguitest::LogCapture;

// Filled in during static initialisation, before main runs, and read by several tests below. It is
// the same path the scripted controller is started with, so the system under test and its peer
// work from one description.
const QString TestDescription =
    QString::fromStdString(testpeer::ScriptedController::testDescriptionPath());

// Records with the text and level.
std::vector<LogMessage> recordsOf(const LogCapture &log, const QString &text, int level)
{
    // The matches are copied in the order the log hands them over, so callers can index them by
    // the order in which their jobs ran and keep the result after clearing the log.
    std::vector<LogMessage> found;
    for (const LogMessage &record : log.withText(text)) {
        if (record.level() == level)
            found.push_back(record);
    }
    return found;
}

// ---- the factory ----

TEST(DefaultComponentFactory, CreatesTheCoreComponentsWithItsPoolAsTheirParent)
{
    // Declared ahead of the factory so that it is destroyed after it; the factory and its
    // components keep a pointer to this pool.
    auto pool = std::make_unique<ResourcePool>(nullptr);
    melix::DefaultGuiComponentFactory factory(pool.get(), nullptr);
    // The ids have gaps, and each one must yield exactly the class named here. Renaming a
    // component class or moving it to another id breaks this table.
    const QList<QPair<int, QString>> expected = {
        {0, QStringLiteral("melix::DefaultLogGuiComponent")},
        {1, QStringLiteral("melix::DefaultProductSettingsGuiComponent")},
        {2, QStringLiteral("melix::DefaultMainSettingsGuiComponent")},
        {3, QStringLiteral("melix::DefaultNexalControllerGuiComponent")},
        {4, QStringLiteral("melix::DefaultNexalSystemGuiComponent")},
        {6, QStringLiteral("melix::DefaultMainWindowSettingsGuiComponent")},
        {12, QStringLiteral("melix::DefaultWidgetIntegratorGuiComponent")},
        {14, QStringLiteral("melix::DefaultStyleSheetGuiComponent")},
        {15, QStringLiteral("melix::DefaultMainWindowShowerGuiComponent")},
        {16, QStringLiteral("melix::DefaultAutoconnectOnStartupGuiComponent")},
        {17, QStringLiteral("melix::DefaultAutosetUserlevelOnConnectGuiComponent")},
    };
    for (const auto &entry : expected) {
        // The component is also a child of the factory. Deleting it through the unique_ptr
        // detaches it from that parent first, so the factory's destructor does not delete it a
        // second time.
        std::unique_ptr<GuiComponent> component(factory.createComponent(entry.first));
        ASSERT_NE(component, nullptr) << entry.first;
        // metaObject() is virtual, so this compares the class that was really created, not the
        // GuiComponent base the factory returns.
        EXPECT_EQ(QString::fromLatin1(component->metaObject()->className()), entry.second);
        EXPECT_EQ(component->parent(), &factory);
        EXPECT_EQ(component->resourceAs<int>(999), 0) << "reads through the factory's pool";
    }
    // An id without a default component gives a null pointer, so a caller has to test the result
    // before using it.
    for (int id : {5, 11, 13})
        EXPECT_EQ(factory.createComponent(id), nullptr) << id;
}

// ---- logging (id 0) ----

class LogComponent : public ::testing::Test
{
protected:
    // The dispatcher is one instance for the whole process. Destroying it before and after each
    // test gives every test a start without one, which the null checks on instance() depend on,
    // and keeps its handlers out of later tests.
    void SetUp() override { melix::LogMessageDispatcher::destroy(); }
    void TearDown() override { melix::LogMessageDispatcher::destroy(); }

    // The kinds of the dispatcher's handlers, in order.
    static QStringList handlerKinds()
    {
        // Dereferences the dispatcher, so it may be called only after a setup job has succeeded. A
        // recording handler would be listed as "other", which is why the tests ask for the kinds
        // before they add theirs.
        QStringList kinds;
        for (melix::LogMessageHandler *handler : melix::LogMessageDispatcher::instance()->handlers()) {
            // The handlers are told apart by their dynamic type. The order of the result matters,
            // as the tests compare whole lists.
            if (dynamic_cast<melix::ConsoleOutputLogMessageHandler *>(handler))
                kinds << QStringLiteral("console");
            else if (dynamic_cast<melix::MessageBoxLogMessageHandler *>(handler))
                kinds << QStringLiteral("message box");
            else
                kinds << QStringLiteral("other");
        }
        return kinds;
    }
};

TEST_F(LogComponent, NormalModeFiltersBelowInfoAndShowsFatalErrorsInABox)
{
    ResourcePool pool(nullptr);
    // Allocated with new so that the test can end its life before the end of the scope and look at
    // what happens to the dispatcher.
    auto *component = new melix::DefaultLogGuiComponent(&pool, nullptr);
    ASSERT_TRUE(component->execute(melix::jobSetup));
    ASSERT_NE(melix::LogMessageDispatcher::instance(), nullptr);
    // Without internal mode there is no console handler; the message box is the sole handler.
    EXPECT_EQ(handlerKinds(), QStringList{QStringLiteral("message box")});
    EXPECT_EQ(melix::LogMessageDispatcher::instance()->fatalErrorPolicy(),
              melix::LogMessageDispatcher::FatalErrorExitEventLoop);

    // Read the recorder before the component is deleted below: the dispatcher's handlers go with
    // it.
    auto *recorder = new melixguitest::RecordingHandler();
    melix::LogMessageDispatcher::instance()->addHandler(recorder);
    // Three records are published and one arrives. The debug record is under the info level, the
    // second is held back for being internal although it is an error, and the info record passes.
    LogMessage(LogMessage::Debug).setText(QStringLiteral("debug")).publish();
    LogMessage(LogMessage::Error).setInternal(true).setText(QStringLiteral("internal")).publish();
    LogMessage(LogMessage::Info).setText(QStringLiteral("info")).publish();
    ASSERT_EQ(recorder->records.size(), 1u);
    EXPECT_EQ(recorder->records.front().text(), QStringLiteral("info"));

    // Logging ends with the component (and takes its handlers along).
    delete component;
    EXPECT_EQ(melix::LogMessageDispatcher::instance(), nullptr);
}

TEST_F(LogComponent, InternalModeLetsEveryRecordThroughToTheConsole)
{
    ResourcePool pool(nullptr);
    // Set before the component runs its setup job, so that the job already finds the pool in
    // internal mode.
    pool.setInternalMode(true);
    melix::DefaultLogGuiComponent component(&pool, nullptr);
    ASSERT_TRUE(component.execute(melix::jobSetup));
    EXPECT_EQ(handlerKinds(), (QStringList{QStringLiteral("console"), QStringLiteral("message box")}));

    auto *recorder = new melixguitest::RecordingHandler();
    melix::LogMessageDispatcher::instance()->addHandler(recorder);
    // The same debug record that normal mode drops has to arrive here, which gives a count of 1.
    LogMessage(LogMessage::Debug).setText(QStringLiteral("debug")).publish();
    EXPECT_EQ(recorder->records.size(), 1u);
}

TEST_F(LogComponent, WithoutPoolTheCheckFails)
{
    // With a null pool the setup check fails, and it must do so before anything is created:
    // instance() is still null afterwards.
    melix::DefaultLogGuiComponent component(nullptr, nullptr);
    EXPECT_FALSE(component.execute(melix::jobSetup));
    EXPECT_EQ(melix::LogMessageDispatcher::instance(), nullptr);
    // A job it does not handle passes the check and is not carried out.
    EXPECT_TRUE(component.canExecute(melix::jobClose, true));
    EXPECT_FALSE(component.execute(melix::jobClose));
}

// ---- settings (ids 1 and 2) ----

class SettingsComponents : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order: the pool goes first, then the log capture, and the
    // sandbox that holds the settings files last. Components are locals of the test bodies and are
    // gone before all three.
    SettingsSandbox sandbox;
    LogCapture log;
    ResourcePool pool{nullptr};
};

// The product settings with another file.
class ProductSettingsFrom : public melix::DefaultProductSettingsGuiComponent
{
public:
    ProductSettingsFrom(const QString &file, ResourcePool *pool)
        : melix::DefaultProductSettingsGuiComponent(pool, nullptr)
    {
        // Replaces the path after the base constructor has run. This works because the setup job
        // reads the member when it executes, not during construction.
        m_productSettingsFile = file;
    }
};

TEST_F(SettingsComponents, ProductSettingsNameTheApplicationAndTheMainSettingsFollow)
{
    // The order of the two components matters. The product settings give the application its name,
    // and that name becomes part of the path of the main settings file, so they have to be set up
    // first.
    melix::DefaultProductSettingsGuiComponent product(&pool, nullptr);
    EXPECT_EQ(product.productSettingsFile(), QStringLiteral(":/product.ini"));
    ASSERT_TRUE(product.execute(melix::jobSetup));
    ASSERT_NE(pool.productSettings(), nullptr);
    // The component owns the settings object and the pool refers to it, so the component has to
    // live as long as anyone reads the settings through the pool.
    EXPECT_EQ(pool.productSettings()->parent(), &product);
    // Shows that the file was really read: a QSettings without this key would give an invalid
    // value, which toInt() turns into 0.
    EXPECT_EQ(pool.productSettings()->value(QStringLiteral("GuiVersionMinor")).toInt(), 3);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("melixgui-framework-test"));

    melix::DefaultMainSettingsGuiComponent main(&pool, nullptr);
    ASSERT_TRUE(main.execute(melix::jobSetup));
    // The pool hands out a plain QSettings pointer; the cast verifies that a MelixSettings stands
    // behind it.
    auto *settings = qobject_cast<melix::MelixSettings *>(pool.mainSettings());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->parent(), &main);
    // The folder above melix.ini is the application name checked earlier, so the path proves that
    // the main settings were created after the product settings had set the name.
    EXPECT_EQ(settings->fileName(),
              sandbox.path() + QStringLiteral("/Kelvane/melixgui-framework-test/melix.ini"));
    EXPECT_TRUE(log.records().empty());
}

TEST_F(SettingsComponents, ASecondSetupFindsTheSlotsOccupied)
{
    melix::DefaultProductSettingsGuiComponent product(&pool, nullptr);
    melix::DefaultMainSettingsGuiComponent main(&pool, nullptr);
    ASSERT_TRUE(product.execute(melix::jobSetup));
    ASSERT_TRUE(main.execute(melix::jobSetup));
    // Kept to show that the refused second setup leaves the first objects in their slots instead
    // of replacing them.
    QSettings *firstProduct = pool.productSettings();
    QSettings *firstMain = pool.mainSettings();

    melix::DefaultProductSettingsGuiComponent product2(&pool, nullptr);
    melix::DefaultMainSettingsGuiComponent main2(&pool, nullptr);
    EXPECT_FALSE(product2.execute(melix::jobSetup));
    EXPECT_FALSE(main2.execute(melix::jobSetup));
    EXPECT_EQ(pool.productSettings(), firstProduct);
    EXPECT_EQ(pool.mainSettings(), firstMain);

    const auto occupied = recordsOf(log, QStringLiteral("Resource is already occupied"),
                                    LogMessage::Error);
    // One record for each refused component, in the order of the two execute calls: product
    // settings first, main settings second.
    ASSERT_EQ(occupied.size(), 2u);
    EXPECT_EQ(occupied[0].details(),
              QStringLiteral("Resource: ProductSettings, Component: "
                             "'melix::DefaultProductSettingsGuiComponent'"));
    EXPECT_EQ(occupied[1].details(), QStringLiteral("Resource: MainSettings, Component: "
                                                    "'melix::DefaultMainSettingsGuiComponent'"));

    // Silent components check without reporting.
    log.clear();
    // Being silent changes the reporting and not the result: the job is still refused, but the log
    // stays empty.
    product2.setSilent(true);
    EXPECT_FALSE(product2.execute(melix::jobSetup));
    EXPECT_TRUE(log.records().empty());
}

TEST_F(SettingsComponents, AMissingProductFileIsAnInternalErrorAndNamesNothing)
{
    ProductSettingsFrom product(QStringLiteral(":/no-such-product.ini"), &pool);
    EXPECT_FALSE(product.execute(melix::jobSetup));
    EXPECT_EQ(pool.productSettings(), nullptr);
    // The application name belongs to the whole process. The expected value is the test program's
    // own name, so this also needs the name set by any earlier product setup to have been put
    // back.
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("melixgui-test"));
    const auto missing = recordsOf(log, QStringLiteral("File does not exist"), LogMessage::Error);
    ASSERT_EQ(missing.size(), 1u);
    // Marked internal, the kind of record that the log component keeps from its handlers in normal
    // mode.
    EXPECT_TRUE(missing[0].isInternal());
    EXPECT_EQ(missing[0].details(),
              QStringLiteral("File: :/no-such-product.ini, Component: "
                             "'melix::DefaultProductSettingsGuiComponent'"));
}

// ---- device controller and system (ids 3 and 4) ----

class SystemComponent : public ::testing::Test
{
protected:
    LogCapture log;
    ResourcePool pool{nullptr};
};

TEST_F(SystemComponent, BuildsSystemZeroFromTheDescriptionAndRemovesItOnClose)
{
    melix::DefaultNexalSystemGuiComponent component(&pool, nullptr);
    EXPECT_EQ(component.deviceXmlFile(), QStringLiteral(":/device.xml"));
    // Has to be set before the setup job, because that job reads the file and builds the tree.
    component.setDeviceXmlFile(TestDescription);
    ASSERT_TRUE(component.execute(melix::jobSetup));
    QPointer<melix::NexalSystem> system = component.system();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(pool.system(0), system.data());
    // The system has no QObject parent, so no parent's destructor cleans it up; the component
    // deletes it in its close job.
    EXPECT_EQ(system->parent(), nullptr);
    EXPECT_TRUE(system->isTreeBuilt());
    // The meta object narrows the lookup by type, so a hit means that the path exists in the tree
    // and leads to a real-valued parameter.
    EXPECT_NE(system->findNexalObject(QStringLiteral("laser1:dl:cc:current-set"),
                                      &melix::NexalRealParameter::staticMetaObject),
              nullptr);

    // A second system component finds the slot taken.
    melix::DefaultNexalSystemGuiComponent second(&pool, nullptr);
    EXPECT_FALSE(second.execute(melix::jobSetup));
    // at() throws on an empty vector, so a missing record shows up as a failed test and not as a
    // read out of bounds.
    EXPECT_EQ(recordsOf(log, QStringLiteral("Resource is already occupied"), LogMessage::Error)
                  .at(0)
                  .details(),
              QStringLiteral("Resource: NexalSystem, Component: "
                             "'melix::DefaultNexalSystemGuiComponent'"));
}

TEST_F(SystemComponent, CloseClearsTheSlotAndDeletesTheSystem)
{
    melix::DefaultNexalSystemGuiComponent component(&pool, nullptr);
    component.setDeviceXmlFile(TestDescription);
    ASSERT_TRUE(component.execute(melix::jobSetup));
    // A QPointer becomes null when its object is deleted, which makes the deletion visible below;
    // a raw pointer would be left dangling.
    QPointer<melix::NexalSystem> system = component.system();
    ASSERT_TRUE(component.execute(melix::jobClose));
    EXPECT_EQ(system, nullptr);
    EXPECT_EQ(component.system(), nullptr);
    EXPECT_EQ(pool.system(0), nullptr);
    // Closing is not repeatable: the check wants a system in slot 0, and the first close has
    // emptied it.
    EXPECT_FALSE(component.execute(melix::jobClose)) << "no system 0 any more";
}

TEST_F(SystemComponent, TheProductDescriptionBuildsAllFourHeads)
{
    // Makes the description available under its resource path, so it must come before the setup
    // job that opens that path.
    DeviceDescription::registerResource();
    melix::DefaultNexalSystemGuiComponent component(&pool, nullptr);
    component.setDeviceXmlFile(DeviceDescription::resourcePath());
    ASSERT_TRUE(component.execute(melix::jobSetup));
    // arg(head) fills in the number, so the paths run from laser1:dl:cc:current-set to
    // laser4:dl:cc:current-set.
    for (int head = 1; head <= 4; ++head) {
        EXPECT_NE(component.system()->findNexalObject(
                      QStringLiteral("laser%1:dl:cc:current-set").arg(head),
                      &melix::NexalRealParameter::staticMetaObject),
                  nullptr)
            << head;
    }
    EXPECT_TRUE(log.records().empty());
}

TEST_F(SystemComponent, DescriptionsThatCannotBeReadLeaveAnEmptyTree)
{
    QTemporaryDir directory;
    struct Case
    {
        QString path;
        QString details; // prefix; empty: nothing is logged
    };
    // No path at all counts as nothing to load and is not reported, while a path that was given
    // but cannot be read produces one error record.
    const QList<Case> cases = {
        {QString(), QString()},
        {QStringLiteral("/no/such/description.xml"), QStringLiteral("File does not exist")},
        // A folder exists but cannot be opened as a file (error number 5: open error).
        {directory.path(), QStringLiteral("Nr: '5', Message: '")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        log.clear();
        // Hides the fixture's pool. Each case gets a pool with a free slot 0, so no setup can be
        // refused because of the system from the case before.
        ResourcePool pool(nullptr);
        melix::DefaultNexalSystemGuiComponent component(&pool, nullptr);
        component.setDeviceXmlFile(c.path);
        // An unreadable description does not fail the job. Code that needs the parameters has to
        // ask isTreeBuilt() and cannot rely on the result of execute.
        ASSERT_TRUE(component.execute(melix::jobSetup));
        ASSERT_NE(pool.system(0), nullptr) << "the system is there, without tree";
        EXPECT_FALSE(component.system()->isTreeBuilt());
        if (c.details.isEmpty()) {
            EXPECT_TRUE(log.records().empty());
            continue;
        }
        const auto records = recordsOf(
            log, QStringLiteral("Cannot open XML file '%1'").arg(c.path), LogMessage::Error);
        ASSERT_EQ(records.size(), 1u);
        // Only the beginning is compared, since the rest of an open error is a message text that
        // differs between systems.
        EXPECT_TRUE(records[0].details().startsWith(c.details)) << records[0].details().toStdString();
    }
}

TEST_F(SystemComponent, TheControllerComponentDrivesAsynchronousConnects)
{
    // The peer must be running before the connect below, which takes both port numbers from it.
    auto peer = frameworktest::startController(testpeer::ScriptedController::testDescriptionPath());
    // The controller component is set up before the system component and closed after it, so the
    // controller is there for as long as the system may have a connection.
    melix::DefaultNexalControllerGuiComponent controller(&pool, nullptr);
    ASSERT_TRUE(controller.execute(melix::jobSetup));
    melix::DefaultNexalSystemGuiComponent component(&pool, nullptr);
    component.setDeviceXmlFile(TestDescription);
    ASSERT_TRUE(component.execute(melix::jobSetup));

    // The spy is in place before the connect starts, so the signal cannot be missed.
    // connectTcpAsync only reports that the attempt has begun; wait() then runs the event loop
    // until the signal arrives or the deadline passes.
    QSignalSpy connected(component.system(), &melix::AbstractSystem::connected);
    ASSERT_TRUE(component.system()->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                                    peer->monitorPort()));
    ASSERT_TRUE(connected.wait(testpeer::kDeadlineMs));

    // Closing the system component disconnects and deletes the system; the
    // controller is shut down last.
    ASSERT_TRUE(component.execute(melix::jobClose));
    // The other side notices the disconnect with some delay, so the test waits for the peer to see
    // its command line closed instead of checking once.
    EXPECT_TRUE(melixtest::waitForClosed(*peer, testpeer::Line::Command));
    EXPECT_TRUE(controller.execute(melix::jobClose));
    // The controller instance is shared by the whole process and was just shut down by the close
    // job. Initialising it again leaves it usable for the tests that follow.
    melix::NexalController::instance()->initialize();
}

// ---- main window: geometry, integrator, shower (ids 6, 12, 15) ----

class WindowComponents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setObjectName(QStringLiteral("window"));
        // The window takes ownership of the central widget, which later serves as the parent of
        // the probe.
        window.setCentralWidget(new QWidget(&window));
    }
    // By now the locals of the test body are gone, and the pool is dropped while the window and
    // the sandbox still exist.
    void TearDown() override { pool.reset(); }

    SettingsSandbox sandbox;
    LogCapture log;
    QMainWindow window;
    std::unique_ptr<ResourcePool> pool = std::make_unique<ResourcePool>(nullptr);
};

TEST_F(WindowComponents, GeometryIsSavedOnCloseAndRestoredOnSetup)
{
    melix::MelixSettings settings(melix::MainSettingsGroup);
    pool->setMainSettings(&settings);
    pool->setMainWindow(&window);
    // An unusual size, so that finding 432 x 321 again in another window cannot be a coincidence
    // with a default.
    window.setGeometry(40, 50, 432, 321);
    melix::DefaultMainWindowSettingsGuiComponent component(pool.get(), nullptr);
    ASSERT_TRUE(component.execute(melix::jobSetup)) << "nothing stored: nothing restored";
    ASSERT_TRUE(component.execute(melix::jobClose));
    const QByteArray stored = settings.value(melix::SettingsKeys::MainWindowGeometry).toByteArray();
    EXPECT_EQ(stored, window.saveGeometry());

    // A second window shows that the size comes from the stored bytes. The pool now points to it,
    // and the same component picks it up because it takes the window from the pool when the job
    // runs. It starts at 100 x 100 and has to end at 432 x 321; the position is not compared.
    QMainWindow other;
    other.resize(100, 100);
    pool->setMainWindow(&other);
    ASSERT_TRUE(component.execute(melix::jobSetup));
    EXPECT_EQ(other.size(), QSize(432, 321));
}

TEST_F(WindowComponents, GeometryChecksReportBothMissingResources)
{
    melix::DefaultMainWindowSettingsGuiComponent component(pool.get(), nullptr);
    EXPECT_FALSE(component.execute(melix::jobSetup));
    EXPECT_FALSE(component.execute(melix::jobClose));
    const auto missing =
        recordsOf(log, QStringLiteral("Resource not available"), LogMessage::Error);
    // The check goes on after the first missing resource, so each job reports both: 2 resources
    // times 2 jobs makes 4 records.
    ASSERT_EQ(missing.size(), 4u) << "main settings and main window, for both jobs";
}

TEST_F(WindowComponents, IntegratorCreatesTheHandlerBindsTheWindowAndDeletesItOnClose)
{
    // Built by hand from the description, without a system component, so that the test covers the
    // integrator alone.
    melix::NexalSystem system;
    QFile file(TestDescription);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(system.buildTreeFromXml(file.readAll()));
    pool->setSystem(&system, 0);
    pool->setMainWindow(&window);
    // Placed in the window before the setup job, because that job binds the widgets it finds
    // there.
    auto *probe = new frameworktest::ProbeWidget(QStringLiteral("serial-number"),
                                                 window.centralWidget());

    melix::DefaultWidgetIntegratorGuiComponent component(pool.get(), nullptr);
    EXPECT_TRUE(component.queryOnConnect());
    // Changed from its default of true before setup, so that the flag read from the new handler
    // further down must have come from the component.
    component.setQueryOnConnect(false);
    ASSERT_TRUE(component.execute(melix::jobSetup));
    QPointer<melix::MelixObjectIntegrationHandler> handler = pool->integrationHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->parent(), nullptr);
    EXPECT_FALSE(handler->queryOnConnect());
    // The static_cast relies on the lookup having been narrowed to NexalParameter by the meta
    // object.
    auto *serial = static_cast<melix::NexalParameter *>(system.findNexalObject(
        QStringLiteral("serial-number"), &melix::NexalParameter::staticMetaObject));
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(handler->parameterUseCount(serial), 1) << "the probe in the window is bound";
    EXPECT_TRUE(log.records().empty());

    ASSERT_TRUE(component.execute(melix::jobClose));
    // The handler has no parent, so its disappearance is the work of the close job. The pool's
    // slot is emptied as well, which is why a second close is refused.
    EXPECT_EQ(handler, nullptr);
    EXPECT_EQ(pool->integrationHandler(), nullptr);
    EXPECT_FALSE(component.execute(melix::jobClose));
    // Deleted while the system it was bound to is still alive; the window, its parent, outlives
    // the system.
    delete probe;
}

TEST_F(WindowComponents, IntegratorUsesAHandlerThatIsThereAndSaysSo)
{
    melix::NexalSystem system;
    pool->setSystem(&system, 0);
    pool->setMainWindow(&window);
    // The flag of this handler stays at its default of true while the component is told false, so
    // the check below can tell whether the component touched it.
    auto *existing = new melix::MelixObjectIntegrationHandler(pool.get(), nullptr);
    pool->setIntegrationHandler(existing);

    melix::DefaultWidgetIntegratorGuiComponent component(pool.get(), nullptr);
    component.setQueryOnConnect(false);
    // Unlike the settings and system components, this one succeeds on an occupied slot: it reports
    // the error and works with the handler it finds.
    ASSERT_TRUE(component.execute(melix::jobSetup));
    EXPECT_EQ(pool->integrationHandler(), existing);
    EXPECT_TRUE(existing->queryOnConnect()) << "an existing handler keeps its own flag";
    const auto occupied =
        recordsOf(log, QStringLiteral("Resource is already occupied"), LogMessage::Error);
    ASSERT_EQ(occupied.size(), 1u);
    EXPECT_EQ(occupied[0].details(),
              QStringLiteral("Resource: MelixObjectIntegrationHandler, Component: "
                             "'melix::DefaultWidgetIntegratorGuiComponent'"));
    ASSERT_TRUE(component.execute(melix::jobClose));
}

TEST_F(WindowComponents, IntegratorNeedsSystemAndWindow)
{
    melix::DefaultWidgetIntegratorGuiComponent component(pool.get(), nullptr);
    EXPECT_FALSE(component.execute(melix::jobSetup));
    EXPECT_EQ(pool->integrationHandler(), nullptr);
    // One record for the system and one for the window; no handler is created when either check
    // fails.
    EXPECT_EQ(recordsOf(log, QStringLiteral("Resource not available"), LogMessage::Error).size(),
              2u);
}

TEST_F(WindowComponents, ShowerShowsTheMainWindow)
{
    melix::DefaultMainWindowShowerGuiComponent component(pool.get(), nullptr);
    // The refused job leaves nothing behind that blocks a retry: the same component succeeds as
    // soon as the pool has a window.
    EXPECT_FALSE(component.execute(melix::jobSetup)) << "no main window yet";
    pool->setMainWindow(&window);
    ASSERT_TRUE(component.execute(melix::jobSetup));
    EXPECT_TRUE(window.isVisible());
    window.hide();
}

// ---- style sheet (id 14) ----

class StyleSheetComponent : public ::testing::Test
{
protected:
    // The style sheet applies to the whole application, so it is cleared to keep it from affecting
    // the widgets of later tests.
    void TearDown() override { qApp->setStyleSheet(QString()); }
    LogCapture log;
};

TEST_F(StyleSheetComponent, ChoosesTheIntegratedSheetAndAppendsTheApplicationsOwn)
{
    QTemporaryDir directory;
    QFile templateFile(directory.filePath(QStringLiteral("extra.template")));
    ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
    // COLOR is a placeholder. The instructions below assign red to it, so this line becomes
    // "QLabel#extra { color: red; }" in the finished sheet.
    templateFile.write("QLabel#extra { color: COLOR; }\n");
    templateFile.close();
    QFile instructions(directory.filePath(QStringLiteral("extra.ini")));
    ASSERT_TRUE(instructions.open(QIODevice::WriteOnly));
    // The template is named without a folder and is found next to the instructions file. Both
    // files are closed before use so that their content is on disk when the sheet is built.
    instructions.write("templates=extra.template\nCOLOR=red\n");
    instructions.close();

    melix::DefaultStyleSheetGuiComponent component(nullptr, nullptr);
    EXPECT_EQ(component.integratedStyleSheetFile(), melix::DefaultStyleSheetInstructions);
    ASSERT_TRUE(component.execute(melix::jobSetup)) << "the style sheet needs no pool";
    const QString defaultSheet = melix::buildStyleSheet(melix::DefaultStyleSheetInstructions);
    // Without this, two empty sheets would make the comparison that follows pass.
    ASSERT_FALSE(defaultSheet.isEmpty());
    EXPECT_EQ(qApp->styleSheet(), defaultSheet);

    // 1 selects the compact sheet. 2 is not a known choice and is ignored, so it neither changes
    // the selection nor falls back to the default.
    component.setIntegratedStyleSheet(1);
    component.setIntegratedStyleSheet(2); // keeps the compact choice
    EXPECT_EQ(component.integratedStyleSheetFile(), melix::CompactStyleSheetInstructions);
    component.setStyleSheetInstructionsFile(instructions.fileName());
    // Puts the new choices into effect without another setup job.
    component.applyStyleSheet();
    const QString compactSheet = melix::buildStyleSheet(melix::CompactStyleSheetInstructions);
    // The two sheets must differ, or the next check could not show which one was used.
    EXPECT_NE(compactSheet, defaultSheet);
    // The application's own rules come after the integrated ones; in a Qt style sheet the later of
    // two equally specific rules wins, so they can override the built-in look.
    EXPECT_EQ(qApp->styleSheet(), compactSheet + QStringLiteral("QLabel#extra { color: red; }\n"));

    component.setIntegratedStyleSheet(0);
    EXPECT_EQ(component.integratedStyleSheetFile(), melix::DefaultStyleSheetInstructions);
    EXPECT_TRUE(log.records().empty());
}

} // namespace
