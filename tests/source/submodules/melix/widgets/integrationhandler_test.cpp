// Binding forms to the device through the integration handler, against the
// scripted controller: states, values, writes, monitoring while shown,
// use counts, detaching, messages, commands, editors and detached dialogs.

#include "boundformtest.h"
#include "testwidgets.h"

#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/dialogplacement.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixspinbox.h>
#include <MelixWidgets/parameterconnectionspecification.h>

#include <MelixNexal/nexalcommand.h>

#include "testpeer/modaldialoghelper.h"
#include "melixtest/subscriptions.h"

#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using testpeer::Line;
using widgettest::waitFor;

namespace {

// Adds nothing to the base fixture; it only gives these tests their own suite name. The peer,
// pool, handler, system and log used below are inherited from it.
class IntegrationHandler : public widgettest::BoundFormTest
{
};

// A form for laser 1: the names begin with ":" and get the prefix.
struct LaserForm
{
    // The names and properties have to be in place before a test integrates the form, because
    // binding reads them then. unbound gets no ParameterName on purpose, and the first test
    // expects its name to read "none".
    LaserForm()
    {
        root.setObjectName(QStringLiteral("laserForm"));
        auto *layout = new QVBoxLayout(&root);
        current = new MelixDoubleSpinBox(&root);
        current->setObjectName(QStringLiteral("currentSet"));
        // Sets the text the test expects: the value 85.5 is shown as "85.500". The actual box
        // below keeps its default precision, so 84.75 appears there as "84.75000".
        current->setDecimals(3);
        // Set through the property system by name, yet it comes back through nexalObjectName(),
        // where the first test reads it after prefixing.
        current->setProperty("ParameterName", QStringLiteral(":dl:cc:current-set"));
        position = new MelixSpinBox(&root);
        position->setObjectName(QStringLiteral("positionSet"));
        position->setProperty("ParameterName", QStringLiteral(":dl:motor:position-set"));
        actual = new MelixDoubleSpinBox(&root);
        actual->setObjectName(QStringLiteral("currentAct"));
        actual->setProperty("ParameterName", QStringLiteral(":dl:cc:current-act"));
        unbound = new MelixDoubleSpinBox(&root);
        unbound->setObjectName(QStringLiteral("unbound"));
        layout->addWidget(current);
        layout->addWidget(position);
        layout->addWidget(actual);
        layout->addWidget(unbound);
    }

    // Held by value and parent of all four boxes, so destroying the form deletes them. The
    // pointers below do not own anything and must not be deleted.
    QWidget root;
    MelixDoubleSpinBox *current;
    MelixSpinBox *position;
    MelixDoubleSpinBox *actual;
    MelixDoubleSpinBox *unbound;
};

// QAbstractSpinBox::lineEdit() is protected, so the editor is looked up as a child object instead.
// The result is null if the box has no QLineEdit child.
QLineEdit *lineEditOf(QAbstractSpinBox *box)
{
    return box->findChild<QLineEdit *>();
}

TEST_F(IntegrationHandler, ALaserFormFollowsStatesShowsValuesAndWrites)
{
    // Set before connecting, so the first values the boxes receive are known. The peer holds
    // values as text.
    peer->setValue("laser1:dl:cc:current-set", "85.5");
    peer->setValue("laser1:dl:cc:current-act", "84.75");
    peer->setValue("laser1:dl:motor:position-set", "1200");
    LaserForm form;
    // Has to run before integration, since the device's objects are found by their full names.
    // ":dl:cc:current-set" becomes "laser1:dl:cc:current-set", while "none" does not start with a
    // colon and stays as it is.
    prefixConnectionSpecificationNames(&form.root, QStringLiteral("laser1"));
    EXPECT_EQ(form.current->nexalObjectName(), QStringLiteral("laser1:dl:cc:current-set"));
    EXPECT_EQ(form.unbound->nexalObjectName(), QStringLiteral("none"));

    // Bound while disconnected: the device's boxes are disabled, the unbound
    // one keeps its designed appearance.
    melix::integrateMelixObjects(&form.root, pool.get());
    EXPECT_FALSE(form.current->isEnabled());
    EXPECT_FALSE(form.position->isEnabled());
    EXPECT_TRUE(form.unbound->isEnabled());
    auto *currentSet = find("laser1:dl:cc:current-set");
    ASSERT_NE(currentSet, nullptr);
    // Binding counts as a use even with no connection yet; the count belongs to the parameter, not
    // to the widget.
    EXPECT_EQ(handler->parameterUseCount(currentSet), 1);

    // Only shown widgets subscribe, so the form has to be visible before the telegrams further
    // down can be expected. An exposed window is also needed for the focus and key steps.
    form.root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.root));
    ASSERT_TRUE(connectSystem());

    // States: writable boxes are enabled, the read-only parameter's box is
    // enabled but read-only.
    ASSERT_TRUE(waitFor([&] { return form.current->isEnabled(); }));
    // Only the current box is waited for. The checks that follow read the other boxes directly and
    // count on their states having been delivered by then.
    EXPECT_FALSE(form.current->isReadOnly());
    EXPECT_TRUE(form.position->isEnabled());
    EXPECT_TRUE(form.actual->isEnabled());
    EXPECT_TRUE(form.actual->isReadOnly());

    // Shown widgets subscribe with the default interval of 300 ms.
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:cc:current-set 300"));
    // The expected text stops after the interval, which leaves open whatever the telegram carries
    // behind it, such as a threshold.
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:motor:position-set 300"));
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:cc:current-act 300"));
    EXPECT_TRUE(waitFor([&] { return form.current->text() == QStringLiteral("85.500"); }));
    EXPECT_TRUE(waitFor([&] { return form.position->text() == QStringLiteral("1200"); }));
    EXPECT_TRUE(waitFor([&] { return form.actual->text() == QStringLiteral("84.75000"); }));

    // A pushed value reaches the idle box.
    peer->setValue("laser1:dl:cc:current-set", "90.25");
    // Done before the box gets the focus, so no edit is in progress that the incoming value could
    // disturb.
    peer->push("laser1:dl:cc:current-set");
    ASSERT_TRUE(waitFor([&] { return form.current->text() == QStringLiteral("90.250"); }));

    // A step on the units digit writes at once.
    form.current->setFocus();
    ASSERT_TRUE(waitFor([&] { return form.current->hasFocus(); }));
    // In "90.250" position 2 is directly behind the units digit, so the Up key steps by 1 and
    // 90.25 becomes 91.25. Another cursor position would select another step and the telegram
    // expected below would not match.
    lineEditOf(form.current)->setCursorPosition(2);
    QTest::keyClick(form.current, Qt::Key_Up);
    ASSERT_TRUE(receivedOn(Line::Command, "(param-set! 'laser1:dl:cc:current-set 91.25"));
    EXPECT_TRUE(waitFor([&] { return peer->value("laser1:dl:cc:current-set") == "91.25"; }));

    // Typed text is written when editing finishes.
    form.position->setFocus();
    ASSERT_TRUE(waitFor([&] { return form.position->hasFocus(); }));
    // Selecting everything lets the typed digits replace "1200"; without it they would be inserted
    // into the old text. Return then ends the edit, which triggers the write.
    lineEditOf(form.position)->selectAll();
    QTest::keyClicks(form.position, "1300");
    QTest::keyClick(form.position, Qt::Key_Return);
    ASSERT_TRUE(receivedOn(Line::Command, "(param-set! 'laser1:dl:motor:position-set 1300)"));
    ASSERT_TRUE(waitFor([&] { return form.position->text() == QStringLiteral("1300"); }));

    // Hidden widgets unsubscribe.
    form.root.hide();
    // The unsubscribe telegrams are awaited before the connection is closed, because they can only
    // reach the peer while the monitor line is open.
    ASSERT_TRUE(receivedOn(Line::Monitor, "(remove 'laser1:dl:cc:current-set)"));
    ASSERT_TRUE(receivedOn(Line::Monitor, "(remove 'laser1:dl:motor:position-set)"));
    EXPECT_TRUE(melixtest::waitForNoSubscription(*peer, "laser1:dl:cc:current-act"));

    // Losing the connection resets and disables the boxes.
    ASSERT_TRUE(disconnectSystem());
    EXPECT_TRUE(waitFor([&] { return !form.current->isEnabled(); }));
    EXPECT_TRUE(form.unbound->isEnabled());
    // Checked last, so it covers binding, connecting, showing, hiding and disconnecting: in none
    // of these may the name "none" be looked up as if it were a real parameter.
    EXPECT_TRUE(log.withText(QStringLiteral("Could not find parameter 'none', specified in "
                                            "'unbound' ['laserForm'>] "))
                    .empty());
}

// One row of the name table: the name given to a widget, the log record it should cause and
// whether the widget is told a state.
struct NameCase
{
    // Becomes the last part of the generated test name, so it has to be unique in the table and
    // made of characters GoogleTest accepts there.
    const char *name;
    const char *parameterName;
    // With -1 the log must be completely empty, not just free of one text. Otherwise exactly one
    // record with this level and text is required.
    int level;         // level of the expected record, -1 for none
    const char *text;  // its text
    // True expects a single call with state 0 and a disabled widget; false expects no state call
    // at all and a widget left enabled.
    bool stateSlotsInvoked;
};

class BindingNames : public widgettest::BoundFormTest,
                     public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(BindingNames, LogAndStateFollowTheName)
{
    // The system is not connected in this test, so the states and records come from binding alone.
    const NameCase c = GetParam();
    QWidget form;
    form.setObjectName(QStringLiteral("form"));
    // The extra level between form and probe makes the context path two steps long, which the
    // expected texts show as ['form'>'page'>].
    auto *page = new QWidget(&form);
    page->setObjectName(QStringLiteral("page"));
    auto *widget = new ProbeParameterWidget(page);
    widget->setObjectName(QStringLiteral("probe"));
    widget->setNexalObjectName(QString::fromUtf8(c.parameterName));

    melix::integrateMelixObjects(&form, pool.get());

    EXPECT_EQ(widget->initialStateRecords, 1) << "the designed state is recorded first";
    if (c.level < 0) {
        // The streamed message is evaluated only if the check fails. In that case the log has at
        // least one record, so front() is valid there.
        EXPECT_TRUE(log.records().empty()) << log.records().front().text().toStdString();
    } else {
        const auto records = log.withText(QString::fromUtf8(c.text), c.level);
        // Here a failure can also mean an empty log, so the message tests for that before it calls
        // front().
        ASSERT_EQ(records.size(), 1u) << (log.records().empty()
                                              ? std::string("no record")
                                              : log.records().front().text().toStdString());
        EXPECT_TRUE(records.front().isInternal());
        // In this table only the empty name is expected at level 2, and its record carries the
        // hint on how to opt out. The rows at level 3 leave the details unchecked.
        if (c.level == 2) {
            EXPECT_EQ(records.front().details(),
                      QStringLiteral(
                          "If you dont want it to be connected automatically, specify 'none'"));
        }
    }
    if (c.stateSlotsInvoked) {
        // Comparing the whole list also proves that the state was delivered once and not repeated.
        EXPECT_EQ(widget->states, QList<int>{0});
        EXPECT_FALSE(widget->isEnabled());
    } else {
        EXPECT_TRUE(widget->states.isEmpty());
        EXPECT_TRUE(widget->isEnabled());
    }
}

// The rows separate three outcomes. "none" in any of the three spellings opts out silently; an
// empty name is no opt-out and gives a level 2 record; a name that resolves to no parameter gives
// level 3. The last row names an existing object of the wrong kind, a command, and is treated like
// an unknown one.
INSTANTIATE_TEST_SUITE_P(
    Names, BindingNames,
    ::testing::Values(
        NameCase{"LowerNone", "none", -1, "", false},
        NameCase{"CapitalNone", "None", -1, "", false},
        NameCase{"UpperNone", "NONE", -1, "", false},
        NameCase{"Empty", "", 2, "No NexalObject specified in 'probe' ['form'>'page'>] ", true},
        NameCase{"Unknown", "laser1:dl:cc:no-such", 3,
                 "Could not find parameter 'laser1:dl:cc:no-such', specified in 'probe' "
                 "['form'>'page'>] ",
                 true},
        NameCase{"ACommandIsNoParameter", "laser1:dl:store", 3,
                 "Could not find parameter 'laser1:dl:store', specified in 'probe' "
                 "['form'>'page'>] ",
                 true}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

TEST_F(IntegrationHandler, AnObjectWithoutParentHasNoContext)
{
    // Without a parent there is no path to report, so the expected text ends right after the
    // quoted object name, with no bracketed part behind it.
    ProbeParameterWidget widget;
    widget.setObjectName(QStringLiteral("lonely"));
    widget.setNexalObjectName(QStringLiteral("no-such"));
    melix::integrateMelixObjects(&widget, pool.get());
    EXPECT_EQ(log.withText(QStringLiteral("Could not find parameter 'no-such', specified in "
                                          "'lonely'"),
                           3)
                  .size(),
              1u);
    EXPECT_TRUE(melix::bindingContext(&widget).isNull());
}

// One row of the monitoring table: the options set on the widget and the subscription telegram
// they should lead to.
struct MonitoringCase
{
    const char *name;
    // Values of zero or below are not sent as they are: the rows with -1 and 0 both expect the
    // default of 300 ms.
    int interval;
    double threshold;
    const char *expectedAdd; // the "(add" telegram up to its end
};

class MonitoringOptions : public widgettest::BoundFormTest,
                          public ::testing::WithParamInterface<MonitoringCase>
{
};

// Connecting, setting the options and showing the form all come before integration, so the
// subscription is due as soon as the widget is bound and must already carry the options.
TEST_P(MonitoringOptions, SubscribeWithTheEffectiveIntervalAndThreshold)
{
    const MonitoringCase c = GetParam();
    ASSERT_TRUE(connectSystem());
    QWidget form;
    auto *widget = new ProbeParameterWidget(&form);
    widget->setNexalObjectName(QStringLiteral("laser1:dl:tc:temp-set"));
    widget->setMonitoringInterval(c.interval);
    widget->setMonitoringThreshold(c.threshold);
    form.show();
    melix::integrateMelixObjects(&form, pool.get());
    ASSERT_TRUE(receivedOn(Line::Monitor, c.expectedAdd)) << peer->received(Line::Monitor);
}

// In the OwnInterval row both options are sent, giving "750 0.25". The other rows have a negative
// threshold, and their expected text ends with the interval.
INSTANTIATE_TEST_SUITE_P(
    Options, MonitoringOptions,
    ::testing::Values(
        MonitoringCase{"DefaultInterval", -1, -1.0, "(add 'laser1:dl:tc:temp-set 300"},
        MonitoringCase{"ZeroInterval", 0, -1.0, "(add 'laser1:dl:tc:temp-set 300"},
        MonitoringCase{"OwnInterval", 750, 0.25, "(add 'laser1:dl:tc:temp-set 750 0.25"},
        MonitoringCase{"NegativeThresholdIsZero", 500, -0.5, "(add 'laser1:dl:tc:temp-set 500"}),
    [](const ::testing::TestParamInfo<MonitoringCase> &info) {
        return std::string(info.param.name);
    });

TEST_F(IntegrationHandler, MonitoringNotRequiredNeverSubscribes)
{
    ASSERT_TRUE(connectSystem());
    QWidget form;
    auto *quiet = new ProbeParameterWidget(&form);
    quiet->setNexalObjectName(QStringLiteral("laser1:dl:tc:temp-act"));
    // Has to be set before integration, because the form is already shown when binding takes place
    // and a subscription would go out at that point.
    quiet->setMonitoringRequired(false);
    // A subscribing neighbour tells when the telegrams have been sent.
    auto *neighbour = new ProbeParameterWidget(&form);
    neighbour->setNexalObjectName(QStringLiteral("laser1:dl:tc:temp-set"));
    form.show();
    melix::integrateMelixObjects(&form, pool.get());
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:tc:temp-set"));
    form.hide();
    ASSERT_TRUE(receivedOn(Line::Monitor, "(remove 'laser1:dl:tc:temp-set)"));
    // Searches everything the monitor line has received, so neither an add nor a remove for the
    // quiet widget can go unnoticed. The neighbour's add and remove, awaited above, show that both
    // moments have passed.
    EXPECT_EQ(peer->received(Line::Monitor).find("laser1:dl:tc:temp-act"), std::string::npos);
}

TEST_F(IntegrationHandler, AHiddenWidgetSubscribesWhenFirstShown)
{
    ASSERT_TRUE(connectSystem());
    QWidget form;
    auto *hidden = new ProbeParameterWidget(&form);
    hidden->setNexalObjectName(QStringLiteral("laser1:dl:tc:temp-set"));
    // The form is connected and bound but not yet visible, so binding alone must leave the monitor
    // line without a telegram for this parameter.
    melix::integrateMelixObjects(&form, pool.get());
    // Still nothing once a later subscription has come and gone.
    ASSERT_TRUE(melixtest::monitorRoundTrip(*system, *peer, QStringLiteral("uptime")));
    EXPECT_EQ(peer->received(Line::Monitor).find("temp-set"), std::string::npos);

    form.show();
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:tc:temp-set 300"));
    EXPECT_TRUE(waitFor([&] { return !hidden->values.isEmpty(); }));
}

TEST_F(IntegrationHandler, ActivationSlotsTakeAnExplicitObject)
{
    ASSERT_TRUE(connectSystem());
    ProbeParameterWidget widget;
    widget.setNexalObjectName(QStringLiteral("laser1:scan:frequency"));
    melix::integrateMelixObjects(&widget, pool.get());
    // The widget has not been shown, so the subscription can only come from this direct call. The
    // object is passed as an argument, so no signal from the widget is needed to identify it.
    handler->activateMelixObject(&widget);
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:scan:frequency 300"));
    handler->deactivateMelixObject(&widget);
    ASSERT_TRUE(receivedOn(Line::Monitor, "(remove 'laser1:scan:frequency)"));
}

TEST_F(IntegrationHandler, QueryOnConnectQueriesBoundParametersOncePerConnection)
{
    QWidget form;
    auto *widget = new ProbeParameterWidget(&form);
    widget->setNexalObjectName(QStringLiteral("laser1:scan:amplitude"));
    // With monitoring off, a value can reach the widget only through the query on connecting. That
    // makes the value and the telegram count below reliable evidence of the query.
    widget->setMonitoringRequired(false);
    peer->setValue("laser1:scan:amplitude", "2.5");
    melix::integrateMelixObjects(&form, pool.get());
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(waitFor([&] { return !widget->values.isEmpty(); }));
    EXPECT_EQ(widget->values.last().toDouble(), 2.5);
    EXPECT_EQ(receivedCount(Line::Command, "(param-ref 'laser1:scan:amplitude)"), 1);

    // Bound again while connected: queried at once.
    ProbeParameterWidget second;
    second.setNexalObjectName(QStringLiteral("laser1:scan:amplitude"));
    second.setMonitoringRequired(false);
    melix::integrateMelixObjects(&second, pool.get());
    ASSERT_TRUE(waitFor([&] { return !second.values.isEmpty(); }));
    // The count runs on from the first query, so 2 means that binding the second widget added
    // exactly one.
    EXPECT_EQ(receivedCount(Line::Command, "(param-ref 'laser1:scan:amplitude)"), 2);

    // A new connection queries each bound parameter once.
    ASSERT_TRUE(disconnectSystem());
    // Cleared between the two connections, so that only queries of the new one are counted. Two
    // widgets are now bound to the parameter, and still one query is expected, not one for each
    // widget.
    peer->clearTraffic();
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(receivedOn(Line::Command, "(param-ref 'laser1:scan:amplitude)"));
    // The round trip gives a second, unwanted query time to arrive before the count is taken.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(receivedCount(Line::Command, "(param-ref 'laser1:scan:amplitude)"), 1);
}

TEST_F(IntegrationHandler, WithoutQueryOnConnectNeitherBindingNorConnectingQueries)
{
    // Switched off before anything is bound or connected, since both moments would otherwise send
    // a query.
    handler->setQueryOnConnect(false);
    QWidget form;
    auto *widget = new ProbeParameterWidget(&form);
    widget->setNexalObjectName(QStringLiteral("laser1:scan:amplitude"));
    widget->setMonitoringRequired(false);
    melix::integrateMelixObjects(&form, pool.get());
    ASSERT_TRUE(connectSystem());
    ProbeParameterWidget second;
    second.setNexalObjectName(QStringLiteral("laser1:scan:offset"));
    second.setMonitoringRequired(false);
    melix::integrateMelixObjects(&second, pool.get());
    // A query of another parameter marks the end of what was sent.
    ASSERT_TRUE(find<melix::NexalRealParameter>("laser1:scan:frequency")->query());
    // Once this later query has arrived, any query caused by binding or connecting would have
    // arrived too, so the zero counts below are meaningful.
    ASSERT_TRUE(receivedOn(Line::Command, "(param-ref 'laser1:scan:frequency)"));
    EXPECT_EQ(receivedCount(Line::Command, "(param-ref 'laser1:scan:amplitude)"), 0);
    EXPECT_EQ(receivedCount(Line::Command, "(param-ref 'laser1:scan:offset)"), 0);
    EXPECT_TRUE(widget->values.isEmpty());
}

TEST_F(IntegrationHandler, IntegratingTwiceCountsTwiceAndDetachingUndoesOneBinding)
{
    QWidget form;
    auto *widget = new ProbeParameterWidget(&form);
    widget->setNexalObjectName(QStringLiteral("laser1:scan:offset"));
    auto *offset = find("laser1:scan:offset");
    melix::integrateMelixObjects(&form, pool.get());
    melix::integrateMelixObjects(&form, pool.get());
    EXPECT_EQ(handler->parameterUseCount(offset), 2);
    // These are the widget's own specification objects, not copies: the same entries are read
    // again after detaching and show the change without being fetched anew.
    const ConnectionSpecs specs = invokeConSpecs(widget);
    auto *spec = dynamic_cast<ParameterConnectionSpecification *>(specs.at(0));
    for (ConnectionSignatureEntry *entry : spec->entries)
        EXPECT_TRUE(entry->connected);

    // One call takes the use count from 2 to 1 but already clears every connected flag. The flags
    // therefore do not tell how many bindings are still counted.
    melix::detachMelixObjects(&form, pool.get());
    EXPECT_EQ(handler->parameterUseCount(offset), 1);
    for (ConnectionSignatureEntry *entry : spec->entries)
        EXPECT_FALSE(entry->connected);
    melix::detachMelixObjects(&form, pool.get());
    EXPECT_EQ(handler->parameterUseCount(offset), 0);
    // One detach more than there were integrations: the count stays at 0 and does not go negative.
    melix::detachMelixObjects(&form, pool.get());
    EXPECT_EQ(handler->parameterUseCount(offset), 0);
}

TEST_F(IntegrationHandler, ADetachedWidgetNoLongerReceivesOrSubscribes)
{
    ASSERT_TRUE(connectSystem());
    QWidget form;
    auto *widget = new ProbeParameterWidget(&form);
    widget->setNexalObjectName(QStringLiteral("laser1:scan:offset"));
    form.show();
    melix::integrateMelixObjects(&form, pool.get());
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:scan:offset 300"));
    ASSERT_TRUE(waitFor([&] { return !widget->values.isEmpty(); }));

    melix::detachMelixObjects(&form, pool.get());
    ASSERT_TRUE(receivedOn(Line::Monitor, "(remove 'laser1:scan:offset)"));
    // Values and states from the time before detaching are dropped, so anything found later must
    // have been delivered afterwards.
    widget->values.clear();
    widget->states.clear();
    auto *offset = find("laser1:scan:offset");
    // The query goes to the parameter itself, which still exists and still gets its answer. Only
    // the path from the parameter to the widget has been cut.
    ASSERT_TRUE(offset->query());
    ASSERT_TRUE(receivedOn(Line::Command, "(param-ref 'laser1:scan:offset)"));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(widget->values.isEmpty());
    // Hiding and showing no longer reaches the handler.
    form.hide();
    // Removes the earlier add and remove telegrams from the record; otherwise the search for the
    // name at the end would find them.
    peer->clearTraffic();
    form.show();
    ASSERT_TRUE(melixtest::monitorRoundTrip(*system, *peer, QStringLiteral("uptime")));
    EXPECT_EQ(peer->received(Line::Monitor).find("laser1:scan:offset"), std::string::npos);
}

TEST_F(IntegrationHandler, DetachingAnUnresolvableNameClearsFlagsAndLogsThreeLookups)
{
    QWidget form;
    auto *widget = new ProbeParameterWidget(&form);
    widget->setObjectName(QStringLiteral("probe"));
    widget->setNexalObjectName(QStringLiteral("laser1:scan:offset"));
    melix::integrateMelixObjects(&form, pool.get());
    const ConnectionSpecs specs = invokeConSpecs(widget);
    auto *spec = dynamic_cast<ParameterConnectionSpecification *>(specs.at(0));
    ASSERT_TRUE(spec->entries.at(0)->connected);

    // The name changes without detaching first.
    widget->setNexalObjectName(QStringLiteral("laser1:scan:gone"));
    // Detaching looks the parameter up by the widget's present name, not by the one it was bound
    // with. The lookup fails, which is logged three times, but the connected flags are cleared all
    // the same.
    melix::detachMelixObjects(&form, pool.get());
    for (ConnectionSignatureEntry *entry : spec->entries)
        EXPECT_FALSE(entry->connected);
    EXPECT_EQ(log.withText(QStringLiteral("Could not find parameter 'laser1:scan:gone', "
                                          "specified in 'probe'"),
                           3)
                  .size(),
              3u);
    // Since the old parameter is not reached, its count remains 1. To keep counts right, detach a
    // widget before changing its name.
    EXPECT_EQ(handler->parameterUseCount(find("laser1:scan:offset")), 1)
        << "the old binding's count stays";
}

TEST_F(IntegrationHandler, AParameterDeletedWithItsTreeIsForgotten)
{
    QWidget form;
    auto *widget = new ProbeParameterWidget(&form);
    widget->setNexalObjectName(QStringLiteral("laser1:scan:offset"));
    widget->setMonitoringRequired(false);
    melix::integrateMelixObjects(&form, pool.get());
    auto *old = find("laser1:scan:offset");
    EXPECT_EQ(handler->parameterUseCount(old), 1);

    // The tree is rebuilt (a new device description); the next connection
    // must not touch the deleted parameter.
    system->clearTree();
    // From here on old points to a deleted object. It serves only as a key for the count and must
    // not be dereferenced.
    EXPECT_EQ(handler->parameterUseCount(old), 0);
    ASSERT_TRUE(system->buildTreeFromXml(widgettest::testDeviceXml()));
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(melixtest::roundTrip(*system));
    // The rebuilt tree has a parameter of the same name, but the widget was bound to the old
    // object. The new one is not queried, as nothing has been integrated since the rebuild.
    EXPECT_EQ(receivedCount(Line::Command, "(param-ref 'laser1:scan:offset)"), 0);
}

TEST_F(IntegrationHandler, WithoutHandlerTheFirstIntegrationCreatesOne)
{
    // The pool lets go of the handler before it is deleted, so it is not left with a dangling
    // pointer. Clearing the fixture's own pointer afterwards serves the same purpose.
    pool->setIntegrationHandler(nullptr);
    delete handler;
    handler = nullptr;
    ProbeParameterWidget widget;
    widget.setNexalObjectName(QStringLiteral("laser1:scan:offset"));
    melix::integrateMelixObjects(&widget, pool.get());
    EXPECT_EQ(log.withText(QStringLiteral("No MelixObjectIntegrationHandler available in "
                                          "Resources, going to create one"),
                           2)
                  .size(),
              1u);
    melix::MelixObjectIntegrationHandler *created = pool->integrationHandler();
    ASSERT_NE(created, nullptr);
    // The handler created on demand queries on connecting by default and has already bound the
    // widget whose integration caused it to be created.
    EXPECT_TRUE(created->queryOnConnect());
    EXPECT_EQ(created->parameterUseCount(find("laser1:scan:offset")), 1);
}

TEST_F(IntegrationHandler, SpecificationsWithoutAutoConnectNeedForce)
{
    ProbeParameterWidget widget;
    widget.setNexalObjectName(QStringLiteral("laser1:scan:offset"));
    // Changes the specification held by the widget, so the integration that follows sees the flag.
    // It skips the specification entirely: no use is counted and no state is delivered.
    invokeConSpecs(&widget).at(0)->autoConnect = false;
    melix::integrateMelixObjects(&widget, pool.get());
    EXPECT_EQ(handler->parameterUseCount(find("laser1:scan:offset")), 0);
    EXPECT_TRUE(widget.states.isEmpty());
    // The last argument forces the binding in spite of the cleared flag. This function takes a
    // single object, unlike the one above that goes through a whole tree.
    melix::integrateMelixObject(&widget, pool.get(), true);
    EXPECT_EQ(handler->parameterUseCount(find("laser1:scan:offset")), 1);
    // State 1 stands for an object that was found while there is no connection. A name that cannot
    // be resolved gives 0 instead, as in the name table.
    EXPECT_EQ(widget.states, QList<int>{1});
}

TEST_F(IntegrationHandler, FindMelixObjectsListsDescendantsThenTheRoot)
{
    ProbeParameterWidget root;
    auto *plain = new QWidget(&root);
    auto *child = new ProbeParameterWidget(plain);
    auto *grandchild = new MelixSpinBox(child);
    // The plain widget is left out, but the search goes on below it and also below another Melix
    // object, which gives three hits. Only the root's place at the end is fixed by the checks, not
    // the order of the other two.
    const QList<QObject *> found = melix::findMelixObjects(&root);
    ASSERT_EQ(found.size(), 3);
    EXPECT_TRUE(found.contains(child));
    EXPECT_TRUE(found.contains(grandchild));
    EXPECT_EQ(found.last(), &root);
}

// ---- commands and editors ---------------------------------------------------------

TEST_F(IntegrationHandler, ACommandButtonFollowsItsStateAndExecutes)
{
    QWidget form;
    auto *button = new ProbeCommandButton(&form);
    button->setProperty("CommandName", QStringLiteral(":dl:store"));
    prefixConnectionSpecificationNames(&form, QStringLiteral("laser1"));
    melix::integrateMelixObjects(&form, pool.get());
    // The command exists but the system is not connected, so the button starts with state 1 and is
    // disabled. After connecting it moves on to 3 and becomes enabled.
    EXPECT_EQ(button->states, QList<int>{1});
    EXPECT_FALSE(button->isEnabled());

    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }));
    EXPECT_EQ(button->states.last(), 3);

    button->click();
    ASSERT_TRUE(receivedOn(Line::Command, "(exec 'laser1:dl:store"));
}

TEST_F(IntegrationHandler, AnUnknownCommandIsNotExecuted)
{
    ASSERT_TRUE(connectSystem());
    QWidget form;
    form.setObjectName(QStringLiteral("form"));
    auto *button = new ProbeCommandButton(&form);
    button->setObjectName(QStringLiteral("storeButton"));
    button->setNexalObjectName(QStringLiteral("laser1:dl:no-such"));
    melix::integrateMelixObjects(&form, pool.get());
    EXPECT_EQ(log.withText(QStringLiteral("Could not find command 'laser1:dl:no-such', specified "
                                          "in 'storeButton' ['form'>] "),
                           3)
                  .size(),
              1u);
    EXPECT_EQ(button->states, QList<int>{0});
    EXPECT_FALSE(button->isEnabled());

    // State 0 has disabled the button, and click() does nothing on a disabled button. Enabling it
    // by hand lets the click get through, so the test reaches the handling of the missing command.
    button->setEnabled(true);
    button->click();
    // Something else is executed afterwards, so the line has had its chance.
    auto *other = static_cast<melix::NexalCommand *>(
        system->findNexalObject(QStringLiteral("laser1:save"), &melix::NexalCommand::staticMetaObject));
    ASSERT_NE(other, nullptr);
    other->exec();
    ASSERT_TRUE(receivedOn(Line::Command, "(exec 'laser1:save"));
    // The save command was sent after the click and has arrived, so a telegram for the unknown
    // command would be in the record by now.
    EXPECT_EQ(peer->received(Line::Command).find("no-such"), std::string::npos);
}

TEST_F(IntegrationHandler, AnEmptyCommandNameWarnsWithTheHint)
{
    QWidget form;
    form.setObjectName(QStringLiteral("form"));
    auto *button = new ProbeCommandButton(&form);
    button->setObjectName(QStringLiteral("button"));
    button->setNexalObjectName(QString());
    melix::integrateMelixObjects(&form, pool.get());
    // The object name stands without quotes here, unlike in the text for parameters, which has
    // 'probe'. The comparison depends on this difference and on the trailing space.
    EXPECT_EQ(log.withText(QStringLiteral("No NexalObject specified in button ['form'>] "), 2)
                  .size(),
              1u);
    EXPECT_EQ(button->states, QList<int>{0});
}

TEST_F(IntegrationHandler, AnEditorButtonGetsTheReadCommandState)
{
    QWidget form;
    auto *editor = new ProbeEditorButton(&form);
    editor->setReadCommand(QStringLiteral(":config:list"));
    // Prefixing also covers the read command of an editor: ":config:list" becomes
    // "laser1:config:list", and its state is what the button then receives.
    prefixConnectionSpecificationNames(&form, QStringLiteral("laser1"));
    melix::integrateMelixObjects(&form, pool.get());
    EXPECT_EQ(editor->states, QList<int>{1});
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(waitFor([&] { return editor->states.last() == 3; }));

    ProbeEditorButton missing;
    // Written with its full name, as this button is not part of the prefixed form. It gets state 0
    // although the system is connected, because the command does not exist.
    missing.setReadCommand(QStringLiteral("laser1:config:no-such"));
    melix::integrateMelixObjects(&missing, pool.get());
    EXPECT_EQ(missing.states, QList<int>{0});
}

TEST_F(IntegrationHandler, OpeningAnEditorWhileDisconnectedSaysSo)
{
    ProbeEditorButton editor;
    editor.setReadCommand(QStringLiteral("laser1:config:list"));
    // Keeps the button enabled without a connection; otherwise the click below would be ignored
    // and no message box would appear.
    editor.setDisconnectedActions(WidgetBasicActions::NO_ACTION);
    melix::integrateMelixObjects(&editor, pool.get());
    ASSERT_TRUE(editor.isEnabled());
    QString title;
    QString text;
    // Has to exist before the click, because the message box is modal and click() returns only
    // after the box has been closed. The texts are copied out while the box is still open.
    testpeer::ModalDialogHelper answer(
        [&](QWidget *w) {
            auto *box = static_cast<QMessageBox *>(w);
            title = box->windowTitle();
            text = box->text();
            box->accept();
        },
        testpeer::ModalDialogHelper::ofType<QMessageBox>());
    editor.click();
    ASSERT_TRUE(answer.done());
    EXPECT_EQ(title, QStringLiteral("Not connected"));
    EXPECT_EQ(text, QStringLiteral("Not connected to a device"));
}

// ---- dialogs at the mouse position ----------------------------------------------------

TEST_F(IntegrationHandler, DetachedDialogsRunWithoutParentAtTheMouse)
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 400, 300);
    mainWindow.show();
    pool->setMainWindow(&mainWindow);
    pool->setDetachedDialogs(true);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The middle of the screen leaves room on all sides, so the dialog does not have to be moved
    // away from an edge and its centre can be compared with the mouse position.
    QCursor::setPos(screen.center());

    // Declared after its parent and therefore destroyed first, so the main window does not try to
    // delete an object on the stack.
    QDialog dialog(&mainWindow);
    dialog.resize(200, 100);
    // Starts with a value other than null, so that the null found later must have been written by
    // the helper while the dialog was running.
    QWidget *parentWhileRunning = &mainWindow;
    QPoint centreWhileRunning;
    testpeer::ModalDialogHelper answer([&](QWidget *w) {
        parentWhileRunning = w->parentWidget();
        centreWhileRunning = w->geometry().center();
        static_cast<QDialog *>(w)->accept();
    });
    EXPECT_EQ(handler->execDialog(&dialog), int(QDialog::Accepted));
    ASSERT_TRUE(answer.done());
    EXPECT_EQ(parentWhileRunning, nullptr);
    // A few pixels are allowed, because halving the dialog's size involves rounding.
    EXPECT_LE((centreWhileRunning - QCursor::pos()).manhattanLength(), 4);
    // The parent is taken away only while the dialog runs and is back once execDialog() returns,
    // so the usual ownership holds again.
    EXPECT_EQ(dialog.parentWidget(), &mainWindow);

    // Without the flag the dialog keeps its parent.
    pool->setDetachedDialogs(false);
    testpeer::ModalDialogHelper reject([&](QWidget *w) {
        parentWhileRunning = w->parentWidget();
        static_cast<QDialog *>(w)->reject();
    });
    EXPECT_EQ(handler->execDialog(&dialog), int(QDialog::Rejected));
    EXPECT_EQ(parentWhileRunning, &mainWindow);
}

TEST(DialogPlacement, KeepsTheFrameOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.setFixedSize(120, 80);
    // Near the bottom-right corner: moved left and up onto the screen.
    placeWidgetNearPoint(screen.bottomRight() - QPoint(5, 5), &dialog);
    // Worked through without a window frame: a dialog of 120 by 80 is placed 40 left of and 20
    // above the point. With the point 5 pixels inside the corner it would stick out by 74 pixels
    // to the right and 54 below, so it has to be moved.
    EXPECT_LE(dialog.frameGeometry().right(), screen.right());
    EXPECT_LE(dialog.frameGeometry().bottom(), screen.bottom());
    // Near the left edge: moved right onto it.
    centerWidgetOnPoint(QPoint(screen.left() + 10, screen.center().y()), &dialog);
    // Centred on a point 10 pixels from the edge, a dialog 120 wide would begin 50 pixels outside
    // the screen. It is moved just far enough for its frame to begin at the edge.
    EXPECT_EQ(dialog.frameGeometry().left(), screen.left());
    // In the middle: where it was asked to be.
    placeWidgetNearPoint(screen.center(), &dialog);
    // With the fixed size the offset is 120 / 3 = 40 and 80 / 4 = 20, so the point lies inside the
    // dialog near its upper left and not at its centre.
    EXPECT_EQ(dialog.pos(), screen.center() - QPoint(dialog.width() / 3, dialog.height() / 4));
}

} // namespace
