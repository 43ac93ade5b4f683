// The device-control area of the product's main window against the scripted
// controller serving the product description: connect instructions, the
// dashboard and the compact view per system model, conflict and firmware
// boxes, the status-bar message indicator, and the tool windows kept in step
// with the model, the connection and the user level.

#include <MainWindow/commandlineoptions.h>
#include <MainWindow/mainwindow.h>
#include <MainWindow/servicewindow.h>

#include <Dashboard/dashboardentry.h>
#include <Dashboard/dashboardheader.h>
#include <DeviceControl/kyrprodevicecontrolbuildercomponent.h>
#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceDescription/devicedescription.h>
#include <SystemMessages/errorview.h>
#include <WindowComponents/lasercontrollerspecificwidget.h>
#include <WindowComponents/laserheadspecificwidget.h>
#include <WindowComponents/laserwindowlist.h>

#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixWidgets/pushlabel.h>

#include "programaccess.h"
#include "programarguments.h"
#include "testpeer/deadline.h"
#include "testpeer/modaldialoghelper.h"
#include "testpeer/scriptedcontroller.h"

#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Whole-window builds take seconds on a loaded two-core machine: the
// deadline is generous, the waits end as soon as their condition holds.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Counts the passes of the event loop while it lives.
class LoopPasses
{
public:
    LoopPasses()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++count; });
        m_timer.start();
    }
    int count = 0;

private:
    QTimer m_timer;
};

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

const QStringList instructionTexts{
    QStringLiteral("Connect to the laser controller (KYRpro)"),
    QStringLiteral("1. Menu -> Connection Settings and use TCP/IP or Serial Connection"),
    QStringLiteral("2. Menu -> Connect"), QStringLiteral("3. Enjoy")};

// Records the text and title of every message box shown while it lives and
// answers it with Ok.
class BoxRecorder : public QObject
{
public:
    BoxRecorder()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || m_answered.contains(box))
                return;
            m_answered.append(box);
            titles << box->windowTitle();
            texts << box->text();
            formats << box->textFormat();
            if (whileOpen) {
                auto action = whileOpen;
                whileOpen = nullptr;
                action();
            }
            box->accept();
        });
        m_timer.start();
    }

    QStringList titles;
    QStringList texts;
    QList<Qt::TextFormat> formats;
    // Runs once inside the first box's event loop, before it is answered.
    std::function<void()> whileOpen;

private:
    QTimer m_timer;
    QList<QPointer<QMessageBox>> m_answered;
};

class DeviceControlBuildingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeviceDescription::registerResource();
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString()));
        peer->setValue("fw-ver", quoted("3.5.2"));
        peer->setValue("serial-number", quoted("SN-0001"));
        peer->setValue("system-label", quoted(""));
        peer->setValue("system-model", quoted(""));
        peer->start();
        // The main settings live under the product's name, which the window's
        // product settings make the application's name.
        QCoreApplication::setApplicationName(QStringLiteral("KYRpro"));
        melix::MelixSettings(melix::MainSettingsGroup).clear();
    }

    void TearDown() override
    {
        if (window) {
            window->close();
            delete window.data();
        }
        // Closing a main window (here or in the test) ended the device
        // controller's service, as the program does when it closes; the next
        // test finds it serving, as the test program's start left it.
        melix::NexalController::instance()->initialize();
        peer->stop();
    }

    void start(bool connect)
    {
        options = std::make_unique<CommandLineOptions>();
        ASSERT_EQ(options->parseArguments(programArguments(*peer, connect)), int(CommandLineOptions::Ready));
        window = new MainWindow(options.get());
        ASSERT_TRUE(waitFor([&] { return pool() && pool()->getResourceAsQObject(10); }));
        ASSERT_TRUE(waitFor([&] { return builder() && builder()->windowNameUpdater(); }));
        if (connect) {
            ASSERT_TRUE(waitFor([&] { return system() && system()->isConnected(); }));
        }
    }

    // Changes the device's model and pushes it to the program.
    void pushModel(const std::string &model)
    {
        peer->setValue("system-model", quoted(model));
        peer->push("system-model");
    }

    bool waitForModel(const QString &model)
    {
        return waitFor([&] { return builder()->systemModel() == model; });
    }

    melix::ResourcePool *pool() const { return programtest::poolOf(window); }
    melix::NexalSystem *system() const { return programtest::systemOf(window); }
    KYRProDeviceControlBuilderComponent *builder() const { return programtest::builderOf(window); }
    QWidget *area() const { return qobject_cast<QWidget *>(pool()->getResourceAsQObject(3)); }
    QList<DashboardEntry *> rows() const { return area()->findChildren<DashboardEntry *>(); }
    QStringList instructionLines() const
    {
        QStringList lines;
        for (QLabel *label : area()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            if (instructionTexts.contains(label->text()))
                lines << label->text();
        return lines;
    }
    QStringList tabTitles() const
    {
        QStringList titles;
        auto *tabs = area()->findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (int i = 0; tabs && i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        return titles;
    }
    template <typename T>
    T *resource(int id) const
    {
        return qobject_cast<T *>(pool()->getResourceAsQObject(id));
    }

    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<CommandLineOptions> options;
    QPointer<MainWindow> window;
};

TEST_F(DeviceControlBuildingTest, WithoutModelTheInstructionsShowAndTheIndicatorsHide)
{
    start(false);
    EXPECT_EQ(instructionLines(), instructionTexts);
    for (QLabel *label : area()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_EQ(label->styleSheet(),
                  QStringLiteral("color: #d9d9d9; font-size: 20; font-weight: 700;"));
    for (const char *name : {"_Uv266EmissionTransparentWidget", "_OrvalinEmissionTransparentWidget"})
        EXPECT_TRUE(window->findChild<QWidget *>(QString::fromLatin1(name))->isHidden()) << name;
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(DeviceControlBuildingTest, TheSavedModelGivesItsViewBeforeConnecting)
{
    melix::MelixSettings(melix::MainSettingsGroup)
        .setValue(melix::SettingsKeys::DeviceControlBuildLastModel, QStringLiteral("1:DL-TA 2:DL"));
    start(false);
    ASSERT_FALSE(system()->isConnected());
    // The view is built in the passes of the event loop right after the start.
    EXPECT_TRUE(waitFor([&] { return rows().size() == 2 && !builder()->isBuilding(); }));
    EXPECT_TRUE(instructionLines().isEmpty());
}

TEST_F(DeviceControlBuildingTest, TheDevicesModelBuildsTheDashboardAndANewModelRebuildsIt)
{
    peer->setValue("system-model", quoted("1:DL-TA 2:DL"));
    start(true);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }));
    EXPECT_TRUE(instructionLines().isEmpty());
    for (DashboardEntry *row : rows()) {
        EXPECT_NE(row->laserControlWindow, nullptr);
        EXPECT_NE(row->lockWizardWindow, nullptr);
        EXPECT_NE(row->diagnosisWindow, nullptr);
        EXPECT_EQ(row->smcWindow, nullptr);
        EXPECT_FALSE(row->windows.isEmpty());
    }
    // Every registered window received the model: 8 controller windows, and
    // 10 per-laser lists' windows.
    EXPECT_EQ(builder()->controllerWindows().size(), 8);
    EXPECT_EQ(builder()->laserWindows().size(), 4 + 4 + 10 + 5 + 4 + 4 + 4 + 4 + 4 + 4);

    // The laser window custodian makes the head's tabs once it is shown.
    const LaserWindowList custodians = pool()->getResource(13).value<LaserWindowList>();
    QWidget *laserWindow = custodians.at(0)->widget();
    ASSERT_NE(laserWindow, nullptr);
    EXPECT_EQ(laserWindow->findChild<QTabWidget *>(), nullptr);
    laserWindow->show();
    QTabWidget *tabs = nullptr;
    ASSERT_TRUE(waitFor([&] {
        tabs = laserWindow->findChild<QTabWidget *>();
        return tabs && tabs->count() > 0;
    }));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Laser"));

    pushModel("1:DL-TA");
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }));
    EXPECT_EQ(pool()->mainSettings()->value(melix::SettingsKeys::DeviceControlBuildLastModel)
                  .toString(),
              QStringLiteral("1:DL-TA"));
}

// A large model is applied one window per pass of the event loop: the
// program keeps running between the steps, and the view and the applied
// model come with the last step.
TEST_F(DeviceControlBuildingTest, ApplyingAModelReturnsToTheEventLoopBetweenTheWindows)
{
    start(false);
    ASSERT_TRUE(waitFor([&] { return instructionLines().size() == 4 && !builder()->isBuilding(); }));

    int passes = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++passes; });
    ticker.start();

    builder()->build(area(), QStringLiteral("1:DL-TA 2:DL"));
    EXPECT_TRUE(builder()->isBuilding());
    EXPECT_TRUE(instructionLines().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(builder()->appliedSystemModel().lasers().isEmpty());

    ASSERT_TRUE(waitFor([&] { return !builder()->isBuilding(); }));
    // One pass for each of the 8 controller windows and the 47 laser
    // windows at least.
    EXPECT_GE(passes, 8 + 47);
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(builder()->appliedSystemModel().lasers().keys(), (QList<uint>{1, 2}));
    EXPECT_EQ(builder()->controllerWindows().size(), 8);
    EXPECT_EQ(builder()->laserWindows().size(), 47);
}

// Builds asked for while a model is applied wait for its last step; the
// newest model is the one applied at the end, and work waiting for the
// build runs after that.
TEST_F(DeviceControlBuildingTest, AModelAskedForWhileOneIsAppliedFollowsIt)
{
    start(false);
    ASSERT_TRUE(waitFor([&] { return !builder()->isBuilding(); }));

    builder()->build(area(), QStringLiteral("1:DL-TA 2:DL"));
    ASSERT_TRUE(builder()->isBuilding());
    builder()->build(area(), QStringLiteral("1:DL 2:DL 3:DL"));
    builder()->build(area(), QStringLiteral("1:DL"));
    int rowsWhenBuilt = -1;
    builder()->whenBuilt([&] { rowsWhenBuilt = rows().size(); });
    EXPECT_EQ(rowsWhenBuilt, -1);

    ASSERT_TRUE(waitFor([&] { return !builder()->isBuilding() && rowsWhenBuilt >= 0; }));
    EXPECT_EQ(rowsWhenBuilt, 1);
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(builder()->appliedSystemModel().lasers().keys(), (QList<uint>{1}));

    // Without a build under way the work runs at once.
    bool ranAtOnce = false;
    builder()->whenBuilt([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
}

// The dashboard is built row by row, one row per pass of the event loop,
// each row bound to its laser head; a model pushed while the rows are built
// is the one whose rows stand at the end.
TEST_F(DeviceControlBuildingTest, TheDashboardIsBuiltRowByRowAndEndsWithTheNewestModel)
{
    for (int n = 1; n <= 4; ++n)
        peer->setValue("laser" + std::to_string(n) + ":product-name", quoted("Head " + std::to_string(n)));
    peer->setValue("system-model", quoted("1:DL"));
    start(true);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1 && !builder()->isBuilding(); }));

    // The number of rows in each pass of the event loop.
    QList<int> counts{rows().size()};
    QTimer passes;
    passes.setInterval(0);
    QObject::connect(&passes, &QTimer::timeout, [&] {
        const int count = rows().size();
        if (counts.last() != count)
            counts << count;
    });
    passes.start();
    pushModel("1:DL 2:DL 3:DL 4:DL");
    ASSERT_TRUE(waitFor([&] {
        return builder()->appliedSystemModel().lasers().size() == 4 && !builder()->isBuilding();
    }));
    passes.stop();
    EXPECT_EQ(counts, (QList<int>{1, 0, 1, 2, 3, 4}));

    // Each row shows its own head's product name, read through its binding.
    auto productNamesShown = [&](const QList<int> &heads) {
        const QList<DashboardEntry *> shown = rows();
        if (shown.size() != heads.size())
            return false;
        for (int i = 0; i < heads.size(); ++i) {
            const QString name = QStringLiteral("Head %1").arg(heads.at(i));
            bool found = false;
            for (QLabel *label : shown.at(i)->findChildren<QLabel *>())
                found = found || label->text() == name;
            if (shown.at(i)->colorIndex() != heads.at(i) || !found)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(waitFor([&] { return productNamesShown({1, 2, 3, 4}); }));

    // A new model while the rows of the one before are built: pushed in the
    // pass of the event loop that sees the first new row.
    bool cleared = false;
    bool pushed = false;
    bool pushedWhileBuilding = false;
    QTimer midway;
    midway.setInterval(0);
    QObject::connect(&midway, &QTimer::timeout, [&] {
        cleared = cleared || rows().isEmpty();
        if (pushed || !cleared || rows().isEmpty())
            return;
        pushed = true;
        pushedWhileBuilding = builder()->isBuilding();
        pushModel("2:DL 3:DL");
    });
    pushModel("1:DL 2:DL-TA");
    midway.start();
    ASSERT_TRUE(waitFor([&] {
        return pushed && builder()->appliedSystemModel().lasers().keys() == QList<uint>{2, 3}
               && !builder()->isBuilding();
    }));
    midway.stop();
    EXPECT_TRUE(pushedWhileBuilding);
    EXPECT_TRUE(waitFor([&] { return productNamesShown({2, 3}); }));
    EXPECT_EQ(area()->findChildren<DashboardHeader *>().size(), 1);
}

// Closing the program while its view is still being built leaves no build
// behind: the next main window builds its view.
TEST_F(DeviceControlBuildingTest, AWindowClosedWhileItsViewIsBuiltLeavesNoBuildBehind)
{
    melix::MelixSettings(melix::MainSettingsGroup)
        .setValue(melix::SettingsKeys::DeviceControlBuildLastModel, QStringLiteral("1:DL-TA 2:DL"));
    start(false);
    ASSERT_TRUE(builder()->isBuilding());
    window->close();
    delete window.data();

    start(false);
    EXPECT_TRUE(waitFor([&] { return rows().size() == 2 && !builder()->isBuilding(); }));
}

TEST_F(DeviceControlBuildingTest, AModelDifferingOnlyInConflictsWarnsAndKeepsTheWidgets)
{
    peer->setValue("system-model", quoted("1:DL-TA 2:DL"));
    start(true);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }));
    const QList<DashboardEntry *> before = rows();

    BoxRecorder boxes;
    pushModel("1:DL-TA 2:DL 2:TA");
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 1; }));
    EXPECT_EQ(boxes.titles.value(0), QStringLiteral("System Model Conflict"));
    EXPECT_EQ(boxes.texts.value(0),
              QStringLiteral("Interpreting the KYRpro's system-model revealed the following "
                             "conflicts:\n\nMultiple definitions of laser number '2'.\n\nSome "
                             "features might not be available."));
    ASSERT_TRUE(waitForModel(QStringLiteral("1:DL-TA 2:DL 2:TA")));
    EXPECT_EQ(rows(), before);
}

TEST_F(DeviceControlBuildingTest, AModelWithAHundredConflictsShowsTheirTextCutInTheBox)
{
    peer->setValue("system-model", quoted("1:DL"));
    start(true);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }));

    BoxRecorder boxes;
    std::string model = "1:DL";
    for (int i = 0; i < 100; ++i)
        model += " 1:DL";
    pushModel(model);
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 1; }));
    const QString text = boxes.texts.value(0);
    EXPECT_EQ(text.size(), 1000);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Interpreting the KYRpro's system-model revealed the following "
                                               "conflicts:\n\nMultiple definitions of laser number '1'.\n")));
    EXPECT_TRUE(text.endsWith(QChar(0x2026)));
}

TEST_F(DeviceControlBuildingTest, AModelPushedWhileTheConflictBoxIsOpenIsTheOneShownAtTheEnd)
{
    peer->setValue("system-model", quoted("1:DL 2:DL"));
    start(true);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }));

    BoxRecorder boxes;
    boxes.whileOpen = [&] {
        pushModel("1:DL-TA");
        // The push reaches the builder while its box is open.
        waitForModel(QStringLiteral("1:DL-TA"));
    };
    pushModel("1:DL 1:TA");
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 1; }));
    ASSERT_TRUE(waitFor([&] {
        return builder()->appliedSystemModel().lasers().value(1).hasFeature(LaserModel::OptionTa);
    }));
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(DeviceControlBuildingTest, NoHeadsTwiceGivesOneSetOfLines)
{
    peer->setValue("system-model", quoted("1:DL"));
    start(true);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }));
    pushModel("");
    ASSERT_TRUE(waitFor([&] { return instructionLines().size() == 4; }));
    // The earlier view stays above the lines.
    EXPECT_EQ(rows().size(), 1);
    builder()->rebuild();
    builder()->rebuild();
    EXPECT_EQ(instructionLines(), instructionTexts);
}

TEST_F(DeviceControlBuildingTest, ViewsFollowTheModel)
{
    struct Case {
        const char *model;
        bool dashboard;
        QStringList tabs; // of the compact view, or of laser window n's custodian
        int custodianLaser;
    };
    const QList<Case> cases{
        // Each model's head differs from the one before, so the wait below
        // sees the new model applied.
        {"2:DPSS", false, {QStringLiteral("Laser")}, 2},
        {"1:DL-SHG-FHG", true,
         {QStringLiteral("Laser"), QStringLiteral("Scan&&Lock"), QStringLiteral("ReLock"), QStringLiteral("SHG"),
          QStringLiteral("FHG"), QStringLiteral("Stabilization")},
         1},
        {"3:DL-hfc", true,
         {QStringLiteral("Laser"), QStringLiteral("Scan&&Lock"), QStringLiteral("ReLock"),
          QStringLiteral("Stabilization"), QStringLiteral("TZR")},
         3},
        {"1:DL-OPO", true,
         {QStringLiteral("Laser"), QStringLiteral("Scan&&Lock"), QStringLiteral("ReLock"), QStringLiteral("OPO")},
         1},
        {"2:DL-SHG", true,
         {QStringLiteral("Laser"), QStringLiteral("Scan&&Lock"), QStringLiteral("ReLock"), QStringLiteral("SHG"),
          QStringLiteral("Stabilization")},
         2},
        {"1:DL-SHG-servo", true,
         {QStringLiteral("Laser"), QStringLiteral("Scan&&Lock"), QStringLiteral("ReLock"), QStringLiteral("SHG"),
          QStringLiteral("Optimization/Stabilization")},
         1},
    };
    start(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        pushModel(c.model);
        ASSERT_TRUE(waitFor([&] {
            return builder()->appliedSystemModel().lasers().size() == 1
                   && builder()->appliedSystemModel().lasers().contains(uint(c.custodianLaser));
        }));
        EXPECT_EQ(!rows().isEmpty(), c.dashboard);
        if (!c.dashboard) {
            EXPECT_EQ(tabTitles(), c.tabs);
            continue;
        }
        std::unique_ptr<QTabWidget> tabs(builder()->createLaserTabWidget(
            builder()->appliedSystemModel().lasers().value(uint(c.custodianLaser))));
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        EXPECT_EQ(titles, c.tabs);
    }
}

// The controller's Orvalin automatic mode reduces two heads to one head's
// view; the fitting is remembered for the next start and follows the mode.
TEST_F(DeviceControlBuildingTest, TheOrvalinAutomaticModeGivesTheCompactViewAndIsRemembered)
{
    peer->setValue("system-model", quoted("1:DL-TA 2:DL"));
    peer->setValue("orvalin:automatic-mode", "#t");
    start(true);
    ASSERT_TRUE(waitFor([&] { return rows().isEmpty() && !tabTitles().isEmpty() && !builder()->isBuilding(); }));
    EXPECT_TRUE(builder()->appliedSystemModel().controller().isOrvalinFittingActive());
    EXPECT_TRUE(pool()->mainSettings()->value(QStringLiteral("DeviceControlBuild/SoftwareFittingsOrvalin"))
                    .toBool());

    peer->setValue("orvalin:automatic-mode", "#f");
    peer->push("orvalin:automatic-mode");
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }));
    EXPECT_FALSE(pool()->mainSettings()->value(QStringLiteral("DeviceControlBuild/SoftwareFittingsOrvalin"))
                     .toBool());
}

TEST_F(DeviceControlBuildingTest, ControllerWindowsTakeTheSanitisedSerialAndReopenOnConnect)
{
    peer->setValue("serial-number", quoted("SN/7 a"));
    peer->setValue("system-label", quoted("lab 3"));
    peer->setValue("system-model", quoted("1:DL"));
    start(true);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }));
    EXPECT_TRUE(waitFor([&] { return window->windowTitle() == QStringLiteral("melix-kyrpro - lab 3"); }));

    auto *parameters = qobject_cast<LaserControllerSpecificWidget *>(pool()->getResourceAsQObject(17));
    ASSERT_NE(parameters, nullptr);
    ASSERT_NE(parameters->widget(), nullptr);
    parameters->widget()->show();

    system()->disconnectAsync();
    ASSERT_TRUE(waitFor([&] { return !system()->isConnected(); }));
    // Disconnecting closes no window.
    EXPECT_TRUE(parameters->widget()->isVisible());
    parameters->widget()->hide();

    system()->connectAsync();
    ASSERT_TRUE(waitFor([&] { return system()->isConnected(); }));
    // The serial number is read without waiting; the windows are restored
    // when it arrives.
    EXPECT_TRUE(waitFor([&] { return parameters->widget() && parameters->widget()->isVisible(); }));
    EXPECT_EQ(parameters->settingsGroup(), QStringLiteral("SN_7_a"));
}

TEST_F(DeviceControlBuildingTest, UserLevelChangesRebuildADpssHeadAndCloseLevelBoundWindows)
{
    peer->setPassword(0, "internal-pw");
    peer->setValue("system-model", quoted("1:DPSS"));
    start(true);
    ASSERT_TRUE(waitFor([&] { return !tabTitles().isEmpty(); }));
    system()->changeUserLevel(0, QStringLiteral("internal-pw"));
    ASSERT_TRUE(waitFor([&] { return system()->userLevel() == 0; }));
    // The internal view of a DPSS head is the dashboard; the windows take the
    // level once it is built.
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1 && !builder()->isBuilding(); }));

    auto *service = qobject_cast<ServiceWindow *>(pool()->getResourceAsQObject(18));
    ASSERT_NE(service, nullptr);
    ASSERT_NE(service->widget(), nullptr);
    service->widget()->show();
    const LaserWindowList diagnoses = pool()->getResource(16).value<LaserWindowList>();
    QWidget *diagnosis = diagnoses.at(0)->createWidget();
    ASSERT_NE(diagnosis, nullptr);
    diagnosis->show();

    // The rebuild for the new level goes on in later passes of the event
    // loop; the windows take the level once it is done.
    builder()->userLevelChanged(1);
    ASSERT_TRUE(waitFor([&] { return !builder()->isBuilding(); }));
    EXPECT_FALSE(service->widget()->isVisible());
    EXPECT_TRUE(diagnosis->isVisible());
    builder()->userLevelChanged(2);
    ASSERT_TRUE(waitFor([&] { return !builder()->isBuilding(); }));
    EXPECT_FALSE(diagnosis->isVisible());

    system()->changeUserLevel(3, QString());
    ASSERT_TRUE(waitFor([&] { return system()->userLevel() == 3; }));
    EXPECT_TRUE(waitFor([&] { return rows().isEmpty() && tabTitles() == QStringList{"Laser"}; }));
}

TEST_F(DeviceControlBuildingTest, AFailedFirmwareReadIsReportedWithItsError)
{
    peer->script(testpeer::Verb::ParamRef, "fw-ver", testpeer::Reply::error(-5, "Timeout"));
    BoxRecorder boxes;
    start(true);
    ASSERT_TRUE(waitFor([&] { return boxes.titles.size() == 1; }));
    EXPECT_EQ(boxes.titles.at(0), QStringLiteral("Firmware Version Error"));
    EXPECT_EQ(boxes.texts.at(0),
              QStringLiteral("Could not read the device firmware version:\nErrorNr.: -5 - "
                             "ErrorMsg.: Timeout\n\nThe program might not work as expected!"));
}

// Only versions beginning with "3.5." are supported; every check reads the
// version again. The supported ones between the others show no box.
TEST_F(DeviceControlBuildingTest, FirmwareVersionsOutsideThreePointFiveWarn)
{
    BoxRecorder boxes;
    start(true);
    const QList<QPair<const char *, bool>> versions{
        {"3.5.9", false}, {"3.5", true}, {"3.50.1", true}, {"3.5.0.1", false}, {"13.5.1", true}};
    auto reads = [&] {
        const std::string received = peer->received(testpeer::Line::Command);
        int count = 0;
        for (std::size_t at = received.find("'fw-ver)"); at != std::string::npos;
             at = received.find("'fw-ver)", at + 1))
            ++count;
        return count;
    };
    // The check that connecting started reads the supported start-up value.
    ASSERT_TRUE(waitFor([&] { return reads() >= 1; }));
    QStringList expected;
    for (const auto &version : versions) {
        SCOPED_TRACE(version.first);
        peer->setValue("fw-ver", quoted(version.first));
        const int readsBefore = reads();
        QMetaObject::invokeMethod(builder(), "_checkFirmwareVersion", Qt::QueuedConnection);
        ASSERT_TRUE(waitFor([&] { return reads() > readsBefore; }));
        if (!version.second)
            continue; // the next warning shows that this check added none
        expected << QStringLiteral("The device firmware version is not supported by this software.\n"
                                   "Device version: %1\nSupported versions: 3.5.*\n\n"
                                   "The program might not work as expected!")
                        .arg(QLatin1String(version.first));
        ASSERT_TRUE(waitFor([&] { return boxes.texts.size() >= expected.size(); }));
        EXPECT_EQ(boxes.texts, expected);
    }
    for (const QString &title : boxes.titles)
        EXPECT_EQ(title, QStringLiteral("Firmware Version Mismatch"));
}

TEST_F(DeviceControlBuildingTest, TheLastSystemMessageShowsLiterallyAndAClickOpensTheMessages)
{
    start(true);
    PushLabel *indicator = builder()->errorIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->styleSheet(), QStringLiteral("QLabel { color:red; }"));
    EXPECT_EQ(indicator->textFormat(), Qt::PlainText);
    const std::string message = "2026-12-17T10:00:00.000Z A 3 (0000042) <b>Pump</b> &amp; fail";
    peer->setValue("system-messages:latest-message", quoted(message));
    peer->push("system-messages:latest-message");
    EXPECT_TRUE(waitFor([&] { return indicator->text().contains(QStringLiteral("<b>Pump</b> &amp;")); }));

    ASSERT_NE(builder()->errorView(), nullptr);
    EXPECT_FALSE(builder()->errorView()->isVisible());
    QTest::mouseClick(indicator, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return builder()->errorView()->isVisible(); }));
    builder()->errorView()->hide();

    // The main window's message counters open it too.
    auto *counter = window->findChild<QWidget *>(QStringLiteral("melixLabelNewErrors"));
    ASSERT_NE(counter, nullptr);
    QTest::mouseClick(counter, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return builder()->errorView()->isVisible(); }));
}

// The device's model is read without waiting for it: the event loop runs
// on while the controller takes its time, and the view comes with the reply.
TEST_F(DeviceControlBuildingTest, TheModelReadLeavesTheEventLoopRunning)
{
    peer->setValue("system-model", quoted("1:DL"));
    start(true);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1 && !builder()->isBuilding(); }));

    peer->script(testpeer::Verb::ParamRef, "system-model", testpeer::Reply::normal().after(std::chrono::milliseconds(3000)));
    peer->setValue("system-model", quoted("1:DL 2:DL"));
    LoopPasses passes;
    builder()->rebuild();
    ASSERT_TRUE(builder()->isBuilding());
    // Passes of the event loop go on while the read is unanswered.
    ASSERT_TRUE(waitFor([&] { return passes.count >= 10; }));
    EXPECT_TRUE(builder()->isBuilding());
    EXPECT_EQ(rows().size(), 1);
    EXPECT_TRUE(waitFor([&] { return rows().size() == 2 && !builder()->isBuilding(); }));
}

// A failed read of the device's model gives the empty model: the connect
// instructions below the earlier view, which stays.
TEST_F(DeviceControlBuildingTest, AFailedModelReadAddsTheInstructionsBelowTheView)
{
    peer->setValue("system-model", quoted("1:DL"));
    start(true);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1 && !builder()->isBuilding(); }));

    peer->script(testpeer::Verb::ParamRef, "system-model", testpeer::Reply::error(-10, "parameter not readable"));
    pushModel("1:DL 2:DL");
    ASSERT_TRUE(waitFor([&] { return instructionLines().size() == 4 && !builder()->isBuilding(); }));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(builder()->appliedSystemModel().lasers().keys(), (QList<uint>{1}));
}

// The firmware version is read without waiting for it.
TEST_F(DeviceControlBuildingTest, TheFirmwareReadLeavesTheEventLoopRunning)
{
    peer->script(testpeer::Verb::ParamRef, "fw-ver", testpeer::Reply::normal().after(std::chrono::milliseconds(5000)));
    peer->setValue("fw-ver", quoted("2.0.1"));
    BoxRecorder boxes;
    start(true);
    ASSERT_TRUE(waitFor([&] { return peer->received(testpeer::Line::Command).find("'fw-ver)") != std::string::npos; }));
    LoopPasses passes;
    ASSERT_TRUE(waitFor([&] { return passes.count >= 10; }));
    EXPECT_TRUE(boxes.titles.isEmpty());
    ASSERT_TRUE(waitFor([&] { return boxes.titles.size() == 1; }));
    EXPECT_EQ(boxes.titles.at(0), QStringLiteral("Firmware Version Mismatch"));
}

// Answers nothing: when a message box with the title shows, runs the action
// (which here ends the main window) while the box is open.
class WhileBoxOpen : public QObject
{
public:
    WhileBoxOpen(const QString &title, std::function<void()> action)
        : m_title(title)
        , m_action(std::move(action))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->windowTitle() != m_title || !m_action)
                return;
            const std::function<void()> action = m_action;
            m_action = nullptr;
            action();
            ran = true;
        });
        m_timer.start();
    }
    bool ran = false;

private:
    QString m_title;
    std::function<void()> m_action;
    QTimer m_timer;
};

// The main window closed while the firmware box of a connect is open: the
// program ends the window cleanly (no code of the connect's delivery or of
// the builder runs on the deleted objects) and a new window works.
TEST_F(DeviceControlBuildingTest, TheMainWindowClosedWhileTheFirmwareBoxIsOpen)
{
    peer->setValue("fw-ver", quoted("2.0.1"));
    peer->setValue("system-model", quoted("1:DL"));
    WhileBoxOpen closing(QStringLiteral("Firmware Version Mismatch"), [&] {
        window->close();
        delete window.data();
    });
    start(true);
    ASSERT_TRUE(waitFor([&] { return closing.ran; }));
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    peer->setValue("fw-ver", quoted("3.5.2"));
    start(true);
    EXPECT_TRUE(waitFor([&] { return rows().size() == 1 && !builder()->isBuilding(); }));
}

// The same for the conflict box of a model build.
TEST_F(DeviceControlBuildingTest, TheMainWindowClosedWhileTheConflictBoxIsOpen)
{
    peer->setValue("system-model", quoted("1:DL 1:TA"));
    WhileBoxOpen closing(QStringLiteral("System Model Conflict"), [&] {
        window->close();
        delete window.data();
    });
    start(true);
    ASSERT_TRUE(waitFor([&] { return closing.ran; }));
    EXPECT_TRUE(window.isNull());

    peer->setValue("system-model", quoted("1:DL"));
    start(true);
    EXPECT_TRUE(waitFor([&] { return rows().size() == 1 && !builder()->isBuilding(); }));
}

TEST(FormatNexalRequestError, KindFollowsTheSignOfTheCode)
{
    struct Case {
        int code;
        const char *text;
        const char *expected;
    };
    const QList<Case> cases{{-3, "Not allowed", "ErrorNr.: -3 - ErrorMsg.: Not allowed"},
                            {2, "x", "WarningNr.: 2 - WarningMsg.: x"},
                            {0, "x", "Nr.: 0 - Msg.: x"}};
    for (const Case &c : cases)
        EXPECT_EQ(KYRProDeviceControlBuilderComponent::formatNexalRequestError(
                      melix::NexalRequestError(c.code, QString::fromLatin1(c.text))),
                  QString::fromLatin1(c.expected));
}

} // namespace
