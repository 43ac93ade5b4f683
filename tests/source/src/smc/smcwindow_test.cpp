// The SMC window of laser head 2 against the scripted controller: the view's
// setpoint line, marker, options, subscriptions, user level and rebuilding,
// and the control groups' bindings.

#include "smcfixture.h"

#include <Smc/smccockpit.h>
#include <Smc/smccontrolgroups.h>
#include <Smc/smcwidget.h>
#include <Smc/smcwindow.h>

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixPlot/melixplot.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <SignalDisplay/quorixsetpointlineplotitem.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <qwt_plot_marker.h>
#include <qwt_scale_map.h>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Runs the SMC window of laser head 2 against a scripted peer and checks the control group
// factories on their own. The fixture equips the pool with main window, settings, colour governor
// and integration handler; openWindow() then connects, builds the window from a system model and
// waits until it is exposed and subscribed. From there the tests work in both directions: values
// pushed by the peer must reach lines, markers and curves, and user actions must appear among the
// lines the peer received. The view pointer leads into the window's widget tree and is good only
// until the window is rebuilt or reset.
class SmcWindowTest : public smctest::SmcDevice
{
protected:
    void SetUp() override
    {
        smctest::SmcDevice::SetUp();
        // An ini file in the temporary folder keeps the flags saved by the window out of the
        // user's own settings.
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
        pool->setMainWindow(&mainWindow);
        pool->setMainSettings(settings.get());
        governor = std::make_unique<LaserColorGovernor>(pool.get(), nullptr);
        // The pool is handed a plain pointer and the unique_ptr keeps the ownership, so the
        // governor has to be released by TearDown() at the right moment.
        pool->addResource(governor.get(), LaserColorGovernor::resourceId);
        pool->setIntegrationHandler(new melix::MelixObjectIntegrationHandler(pool.get(), pool.get()));
    }

    // Takes things down in reverse order of creation. The window goes first, since closing it
    // saves its shown flag to the settings, then the governor, and last the base fixture, whose
    // pool both were given.
    void TearDown() override
    {
        window.reset();
        governor.reset();
        smctest::SmcDevice::TearDown();
    }

    // The window of laser head 2, built for a model that defines it, shown.
    void openWindow()
    {
        connectToPeer();
        window = std::make_unique<SmcWindow>(pool.get(), 2, 41);
        // The widget is built by this call, not by the constructor. The name passed along also
        // decides the settings group.
        window->updateSystemModel(model(), QStringLiteral("DL pro/2"));
        ASSERT_NE(window->widget(), nullptr);
        view = window->widget()->findChild<SmcWidget *>();
        ASSERT_NE(view, nullptr);
        window->widget()->resize(1400, 1000);
        window->widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
        // Subscriptions are made asynchronously after the window is shown. Waiting for this one,
        // and then for the command line to settle, keeps start-up traffic apart from what a test
        // sets off itself.
        ASSERT_TRUE(waitForSubscription("laser2:dl:smc:pid:setpoint"));
        ASSERT_TRUE(commandLineSettled());
    }

    // Head 1 is in the model as well, so a name bound to the wrong head would have somewhere to go
    // and can be noticed.
    static SystemModel model() { return SystemModel(QStringLiteral("1:DL 2:DL-smc"), {}, 0); }

    // Reads the view afresh on each call. The order is that of the diagrams, so index 0 is the
    // line that stays hidden.
    QList<QuorixSetpointLinePlotItem *> lines() const
    {
        return {view->diagram1()->setpointLine(), view->diagram2()->setpointLine(),
                view->diagram3()->setpointLine()};
    }

    // Looks once at the peer's current list and does not wait. Call it when traffic has settled,
    // and use waitForSubscription() for a change that is still on its way.
    bool subscribed(const std::string &path) const
    {
        for (const testpeer::Subscription &subscription : peer->subscriptions()) {
            if (subscription.path == path)
                return true;
        }
        return false;
    }

    // Declared before the settings and so destroyed after them, which leaves the folder in place
    // while QSettings writes its file for the last time.
    QTemporaryDir dir;
    QWidget mainWindow;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<LaserColorGovernor> governor;
    std::unique_ptr<SmcWindow> window;
    // Borrowed from the window's widget tree and null until openWindow() has found it.
    SmcWidget *view = nullptr;
};

TEST_F(SmcWindowTest, TheWindowOfTheLaserHead)
{
    // An ASSERT inside openWindow() only leaves that function. Without this wrapper the test would
    // go on with a null view.
    ASSERT_NO_FATAL_FAILURE(openWindow());
    QWidget *frame = window->widget();
    EXPECT_NE(qobject_cast<ColoredRibbonWidget *>(frame), nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Laser 2 - SMC"));
    // Characters that do not suit a settings key become underscores: the blank and the slash of
    // "DL pro/2" give "DL_pro_2".
    EXPECT_EQ(window->settingsGroup(), QStringLiteral("DL_pro_2"));
    EXPECT_EQ(window->shownKey(), QStringLiteral("DL_pro_2/SMCWindowShown"));
    EXPECT_EQ(view->laser(), 2);
    EXPECT_EQ(view->diagram1()->plotTitle(), QStringLiteral("PD1 + PD2"));
    EXPECT_EQ(view->diagram2()->plotTitle(), QStringLiteral("SMC Sum + SMC Error"));
    EXPECT_EQ(view->diagram3()->plotTitle(), QStringLiteral("Fine IN 1 + SMC Error"));
    // The first diagram has no plateau curve, which is why the loop below visits the second and
    // third only.
    EXPECT_EQ(view->diagram1()->plateauCurve(), nullptr);
    for (Diagram *diagram : {view->diagram2(), view->diagram3()}) {
        ASSERT_NE(diagram->plateauCurve(), nullptr);
        EXPECT_EQ(diagram->plateauCurve()->plotCurve()->pen().width(), 4);
        EXPECT_EQ(diagram->plateauCurve()->plotCurve()->pen().color(), QColor(157, 255, 76));
        ASSERT_NE(diagram->plateauSelection(), nullptr);
        EXPECT_EQ(diagram->plateauSelection()->plotCurve()->pen().width(), 2);
        EXPECT_EQ(diagram->plateauSelection()->plotCurve()->pen().color(), QColor(255, 0, 0));
        EXPECT_EQ(diagram->rightCurve()->description().yData, SmcScanData::Stokes);
        EXPECT_EQ(diagram->rightCurve()->colour(), QColor(180, 0, 60));
        EXPECT_EQ(diagram->leftCurve()->colour(), QColor(0, 100, 255));
    }
    // A Qwt plot item can be attached to one plot at a time, so each diagram needs a plateau curve
    // of its own.
    EXPECT_NE(view->diagram2()->plateauCurve(), view->diagram3()->plateauCurve());
    EXPECT_EQ(view->diagram1()->leftCurve()->description().yParameterName,
              QStringLiteral("laser2:dl:smc:scan:data:PD1"));
    // Building and showing the whole window must not log a warning or anything worse; on failure
    // the messages are printed.
    EXPECT_TRUE(log.atLeast(melix::LogMessage::Warning).isEmpty())
        << log.atLeast(melix::LogMessage::Warning).join('\n').toStdString();
}

// Follows the setpoint in both directions: a pushed value moves all three lines, a drag in the
// second diagram sends a command, and another push moves all the lines again, including the
// dragged one.
TEST_F(SmcWindowTest, DraggingTheLineWritesTheSetpointAndTheDeviceMovesEveryLine)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    pushReal("laser2:dl:smc:pid:setpoint", 0.5);
    // The values 0.5 and 0.125 are exact in binary, so they can be compared with != after their
    // way through the peer.
    ASSERT_TRUE(waitFor([&] {
        for (QuorixSetpointLinePlotItem *line : lines()) {
            if (line->setpoint() != 0.5)
                return false;
        }
        return true;
    }));
    EXPECT_FALSE(lines().at(0)->isVisible()) << "the first diagram keeps its line hidden";
    EXPECT_TRUE(lines().at(1)->isVisible());

    Diagram *diagram = view->diagram2();
    MelixPlot *plot = diagram->plot();
    // Replotting before the map is taken makes the map match the scale that the canvas shows
    // during the drag.
    plot->replot();
    QWidget *canvas = plot->canvas();
    // A diagram has a left and a right axis, so the map must belong to the one the line is
    // attached to.
    const QwtScaleMap map = plot->canvasMap(diagram->setpointLine()->yAxis());
    const int y = qRound(map.transform(0.5));
    // The drag goes 30 pixels up from here, so y must be above 40 for the target to stay inside
    // the canvas too.
    ASSERT_GT(y, 40) << "the line lies inside the canvas";
    ASSERT_LT(y, canvas->height());
    const QPoint from(canvas->width() / 2, y);
    // Pixel rows count downwards, so y - 30 is higher up on the canvas and stands for a larger
    // value, hence the check for more than 0.5 below.
    const QPoint to(canvas->width() / 2, y - 30);
    smctest::drag(canvas, from, to);
    ASSERT_TRUE(commandReceived("(param-set! 'laser2:dl:smc:pid:setpoint "));
    const std::string received = peer->received(testpeer::Line::Command);
    // The same parameter exists by name for head 1, and the drag must not write to that one.
    EXPECT_EQ(received.find("(param-set! 'laser1:dl:smc:pid:setpoint"), std::string::npos);
    // The value the drag wrote (the controller may refuse it at this user level).
    const std::string command = "(param-set! 'laser2:dl:smc:pid:setpoint ";
    const std::size_t at = received.find(command);
    ASSERT_NE(at, std::string::npos);
    // std::stod stops at the first character that cannot belong to the number, so the closing
    // bracket of the command does no harm.
    const double written = std::stod(received.substr(at + command.size()));
    // The expected value is the one under the pointer's end position, not 0.5 plus a shift. As y
    // was rounded to a whole pixel, the two may differ by more than the tolerance.
    EXPECT_NEAR(written, map.invTransform(to.y()), 1e-6);
    EXPECT_GT(written, 0.5);

    pushReal("laser2:dl:smc:pid:setpoint", 0.125);
    EXPECT_TRUE(waitFor([&] {
        for (QuorixSetpointLinePlotItem *line : lines()) {
            if (line->setpoint() != 0.125)
                return false;
        }
        return true;
    }));
}

TEST_F(SmcWindowTest, TheMarkerFollowsThePiezoOutputAndTheSmcError)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    pushReal("laser2:dl:pc:voltage-out", 3.5);
    pushReal("laser2:dl:smc:pd:stokes", -0.25);
    // The marker's x is the piezo voltage and its y the stokes value. They arrive as two separate
    // messages, so the test waits for the complete point.
    ASSERT_TRUE(waitFor([&] { return view->diagram3()->marker()->value() == QPointF(3.5, -0.25); }));
    EXPECT_EQ(view->diagram2()->marker()->value(), QPointF(3.5, -0.25));
    EXPECT_TRUE(view->diagram2()->marker()->isVisible());
    EXPECT_FALSE(view->diagram1()->marker()->isVisible());
    // Only x is pushed this time, so the marker must keep -0.25 as the y it already had.
    pushReal("laser2:dl:pc:voltage-out", 4.0);
    EXPECT_TRUE(waitFor([&] { return view->diagram2()->marker()->value() == QPointF(4.0, -0.25); }));
}

TEST_F(SmcWindowTest, OptionsShowAndHideTheDiagrams)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    QGroupBox *options = nullptr;
    for (QGroupBox *group : view->cockpit()->findChildren<QGroupBox *>()) {
        if (group->title() == QStringLiteral("Options"))
            options = group;
    }
    ASSERT_NE(options, nullptr);
    QStringList labels;
    for (QLabel *label : options->findChildren<QLabel *>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Show PD1 + PD2", "Show SMC Sum + SMC Error", "Show Fine IN 1 + SMC Error"}));
    const QList<QCheckBox *> boxes = options->findChildren<QCheckBox *>();
    ASSERT_EQ(boxes.size(), 3);
    // Boxes and diagrams are matched by index, which works because findChildren() lists the boxes
    // in the order they were added.
    const QList<Diagram *> diagrams{view->diagram1(), view->diagram2(), view->diagram3()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(boxes.at(i)->isChecked());
        // click() takes the same route as a user's click, so it tests the signal connection as
        // well. The second click must bring the diagram back.
        boxes.at(i)->click();
        EXPECT_FALSE(diagrams.at(i)->isVisible()) << i;
        boxes.at(i)->click();
        EXPECT_TRUE(diagrams.at(i)->isVisible()) << i;
    }
}

TEST_F(SmcWindowTest, TheCockpitsGroupsShareOneWidthThatHoldsEach)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    // The groups of the column: the group boxes beside the "Options" group.
    QWidget *column = nullptr;
    for (QGroupBox *group : view->cockpit()->findChildren<QGroupBox *>()) {
        if (group->title() == QStringLiteral("Options"))
            column = group->parentWidget();
    }
    ASSERT_NE(column, nullptr);
    // Direct children only, so a group nested inside another would not be counted. The six include
    // "Options" itself.
    const QList<QGroupBox *> groups =
        column->findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(groups.size(), 6);
    for (QGroupBox *group : groups) {
        EXPECT_EQ(group->width(), groups.first()->width())
            << group->title().toStdString() << " beside " << groups.first()->title().toStdString();
        // Equal widths alone would also hold if all were too narrow. Together the two checks mean
        // that the shared width must satisfy the group with the greatest need.
        EXPECT_GE(group->width(), group->minimumSizeHint().width()) << group->title().toStdString();
    }
}

// Two kinds of subscription are told apart. Setpoint, piezo voltage and stokes value belong to the
// view and end when it is hidden; scan records and results belong to the curves and go on.
TEST_F(SmcWindowTest, HidingEndsTheViewsSubscriptionsButNotTheCurves)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    for (const char *path : {"laser2:dl:smc:pid:setpoint", "laser2:dl:pc:voltage-out", "laser2:dl:smc:pd:stokes",
                             "laser2:dl:smc:scan:data:output", "laser2:dl:smc:scan:data:stokes",
                             "laser2:dl:smc:scan:data:PD1", "laser2:dl:smc:scan:data:plateaus",
                             "laser2:dl:smc:result:plateau-slope"})
        ASSERT_TRUE(waitForSubscription(path)) << path;
    window->widget()->hide();
    for (const char *path : {"laser2:dl:smc:pid:setpoint", "laser2:dl:pc:voltage-out", "laser2:dl:smc:pd:stokes"}) {
        EXPECT_TRUE(waitForNoSubscription(path)) << path;
        // The remove line shows that the client itself ended the subscription, which its absence
        // from the peer's list alone would not prove.
        const std::string remove = std::string("(remove '") + path;
        EXPECT_TRUE(waitFor([&] { return peer->received(testpeer::Line::Monitor).find(remove) != std::string::npos; }))
            << path;
    }
    // subscribed() does not wait, so without this a removal still on its way would be missed.
    ASSERT_TRUE(commandLineSettled());
    for (const char *path : {"laser2:dl:smc:scan:data:output", "laser2:dl:smc:scan:data:PD1",
                             "laser2:dl:smc:scan:data:plateaus", "laser2:dl:smc:result:plateau-slope"})
        EXPECT_TRUE(subscribed(path)) << path;

    // Scan data still arrives while hidden.
    Curve *sum = view->diagram2()->leftCurve();
    // The curve takes x from "output" and y from "sum". Both records must come with the same
    // length, here two values each, before two points can be drawn.
    pushRecord(scanPath(2, "output"), smctest::floatRecord({0.0, 1.0}));
    pushRecord(scanPath(2, "sum"), smctest::floatRecord({5.0, 6.0}));
    EXPECT_TRUE(waitFor([&] { return sum->plotCurve()->dataSize() == 2; }));

    window->widget()->show();
    EXPECT_TRUE(waitForSubscription("laser2:dl:smc:pid:setpoint"));
}

// Level 0 leaves the window open, while 1 and 3 hide it. Going back to 0 does not show it again,
// so the test does that itself before trying level 3.
TEST_F(SmcWindowTest, LeavingTheInternalLevelClosesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    QSignalSpy closed(view, &SmcWidget::closed);
    window->adaptToUserLevel(0);
    EXPECT_TRUE(window->widget()->isVisible());
    window->adaptToUserLevel(1);
    EXPECT_FALSE(window->widget()->isVisible());
    window->adaptToUserLevel(0);
    EXPECT_FALSE(window->widget()->isVisible()) << "the level change does not reopen it";
    window->widget()->show();
    window->adaptToUserLevel(3);
    EXPECT_FALSE(window->widget()->isVisible());
    // Hiding because of the level must not look like the user closing the window: closed() is
    // expected from view->close() alone.
    EXPECT_TRUE(closed.isEmpty());
    view->close();
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(SmcWindowTest, EveryModelRebuildsTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    // A QPointer becomes null when its object is deleted, so these two show that the old widget
    // tree is really gone and not just hidden.
    QPointer<QWidget> first = window->widget();
    QPointer<Curve> firstCurve = view->diagram2()->leftCurve();
    // The old widgets are deleted here, so view dangles from now on and the rest of the test goes
    // through window only.
    window->updateSystemModel(model(), QStringLiteral("DL pro(2)"));
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(firstCurve.isNull());
    ASSERT_NE(window->widget(), nullptr);
    // The blank and both brackets of "DL pro(2)" become underscores, so the group differs from the
    // former one by its last character.
    EXPECT_EQ(window->settingsGroup(), QStringLiteral("DL_pro_2_"));
    EXPECT_EQ(settings->value(QStringLiteral("DL_pro_2/SMCWindowShown")).toBool(), true)
        << "closing saved the shown flag under the former group";

    window->updateSystemModel(SystemModel(QStringLiteral("1:DL"), {}, 0), QStringLiteral("DL pro"));
    EXPECT_EQ(window->widget(), nullptr) << "a model without laser head 2 leaves no window";
    EXPECT_EQ(window->createWidget(), nullptr) << "outside a model update nothing is built";
}

// The control groups after the window's prefix walk: every name of laser
// head 2, each found in the description.
TEST_F(SmcWindowTest, ControlGroupsBindLaserHeadTwo)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    QSet<QString> names;
    // An object without the property returns an invalid QVariant, whose string is empty, so it
    // drops out. The set merges names used by more than one widget.
    for (QObject *object : view->cockpit()->findChildren<QObject *>()) {
        for (const char *property : {"ParameterName", "CommandName"}) {
            const QString name = object->property(property).toString();
            if (!name.isEmpty())
                names.insert(name);
        }
    }
    QSet<QString> expected;
    for (const char *relative :
         {":dl:smc:enabled", ":dl:smc:discover", ":dl:smc:config:smc:positive-smc-slope",
          ":dl:smc:config:smc:slope-compare", ":dl:smc:config:smc:diff-change-threshold",
          ":dl:smc:config:smc:max-kink-distance", ":dl:smc:config:smc:plateau-width-min",
          ":dl:smc:config:smc:moving-average-distance", ":dl:pc:voltage-set", ":dl:pc:voltage-out",
          ":dl:smc:pd:stokes", ":dl:smc:sm-state-txt", ":dl:smc:scan:emission-settled-time",
          ":dl:smc:scan:fpi-recording", ":dl:smc:scan:begin", ":dl:smc:scan:end", ":dl:smc:scan:stepsize",
          ":dl:smc:scan:start", ":dl:smc:scan:stop", ":dl:smc:pid:enabled", ":dl:smc:pid:setpoint",
          ":dl:smc:pid:auto-gain-mode", ":dl:smc:pid:gain-mode", ":dl:smc:pid:relaxed-lock:all-gain",
          ":dl:smc:pid:relaxed-lock:p-gain", ":dl:smc:pid:relaxed-lock:i-gain",
          ":dl:smc:pid:relaxed-lock:d-gain", ":dl:smc:pid:tight-lock:all-gain", ":dl:smc:pid:tight-lock:p-gain",
          ":dl:smc:pid:tight-lock:i-gain", ":dl:smc:pid:tight-lock:d-gain", ":dl:smc:pid:output-inverted"})
        expected.insert(QStringLiteral("laser2") + QString::fromLatin1(relative));
    // Comparing whole sets finds an extra name as well as a missing one, for instance one that
    // kept its relative form or got the prefix twice.
    EXPECT_EQ(names, expected);
    for (const QString &name : expected)
        EXPECT_NE(system->findNexalObject(name, &melix::NexalObject::staticMetaObject), nullptr)
            << name.toStdString();

    // Fixed widths, whatever the group's width.
    QWidget *setpoint = nullptr;
    QList<QWidget *> gains;
    for (MelixDoubleSpinBox *box : view->cockpit()->findChildren<MelixDoubleSpinBox *>()) {
        const QString name = box->property("ParameterName").toString();
        // The "-lock:" part is common to the relaxed and the tight gains. With all, p, i and d for
        // each, that makes eight boxes.
        if (name == QStringLiteral("laser2:dl:smc:pid:setpoint"))
            setpoint = box;
        else if (name.contains(QStringLiteral("-lock:")))
            gains << box;
    }
    ASSERT_NE(setpoint, nullptr);
    ASSERT_EQ(gains.size(), 8);
    // The content is made 600 wide so that a layout able to stretch the boxes would do so; they
    // must still measure 140.
    view->cockpit()->content()->resize(600, 2000);
    gains << setpoint;
    // qAsConst keeps the range loop from detaching the non-const list, which would copy it if it
    // were shared.
    for (QWidget *box : qAsConst(gains)) {
        EXPECT_EQ(box->minimumWidth(), 140);
        EXPECT_EQ(box->maximumWidth(), 140);
        EXPECT_EQ(box->width(), 140);
    }
    const QList<MelixCommandButton *> buttons = view->cockpit()->findChildren<MelixCommandButton *>();
    ASSERT_EQ(buttons.size(), 2);
    for (MelixCommandButton *button : buttons)
        EXPECT_EQ(button->size(), QSize(80, 40)) << button->text().toStdString();
}

TEST(SmcControlGroups, TitlesRowsAndSettings)
{
    // Must be declared before the groups. Locals are destroyed in reverse order, so each
    // unique_ptr deletes its group, which then leaves the parent; the other way round the group
    // would be deleted twice.
    QWidget parent;
    std::unique_ptr<QGroupBox> control(createSmcControlGroup(&parent));
    EXPECT_EQ(control->title(), QStringLiteral("SMC Control"));
    EXPECT_EQ(control->maximumWidth(), 280);
    EXPECT_EQ(control->property("StyleSheetRole").toString(), QStringLiteral("GroupBoxNoTopPadding"));
    std::unique_ptr<QGroupBox> config(createSmcConfigGroup(&parent));
    EXPECT_EQ(config->title(), QStringLiteral("SMC Config"));
    // An invalid variant means that the property was not set at all, unlike the control and PID
    // groups, which carry a role.
    EXPECT_FALSE(config->property("StyleSheetRole").isValid());
    QStringList labels;
    for (QLabel *label : config->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        labels << label->text();
        EXPECT_EQ(label->minimumWidth(), 140);
    }
    EXPECT_EQ(labels, (QStringList{"Positive Slope", "Slope Compare", "Diff. Change Thres.", "Max. Kink Dist.",
                                   "Plateau width Min.", "Moving Avg. Dist."}));
    std::unique_ptr<QGroupBox> position(createPositionControlGroup(&parent));
    const QList<MelixDoubleSpinBox *> boxes = position->findChildren<MelixDoubleSpinBox *>();
    ASSERT_EQ(boxes.size(), 3);
    // Parameter name, decimals and suffix, in the order of the boxes. The names have no laser
    // prefix here, because no window has completed them.
    const QList<std::tuple<const char *, int, const char *>> specs{
        {":dl:pc:voltage-set", 6, " V"}, {":dl:pc:voltage-out", 6, " V"}, {":dl:smc:pd:stokes", 4, "  "}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes.at(i)->property("ParameterName").toString(), QString::fromLatin1(std::get<0>(specs.at(i))));
        EXPECT_EQ(boxes.at(i)->decimals(), std::get<1>(specs.at(i)));
        EXPECT_EQ(boxes.at(i)->suffix(), QString::fromLatin1(std::get<2>(specs.at(i))));
        EXPECT_EQ(boxes.at(i)->maximumWidth(), 140);
        // Only the first box, the voltage to set, takes input. The other two show values read
        // back.
        EXPECT_EQ(boxes.at(i)->isReadOnly(), i > 0) << i;
    }
    std::unique_ptr<QGroupBox> pid(createPidControlGroup(&parent));
    EXPECT_EQ(pid->property("StyleSheetRole").toString(), QStringLiteral("GroupBoxNoTopPadding"));
}

} // namespace
