// The system label widget against the scripted controller: serial number and
// label, setting a new label, errors, and where the label parameter is found.

#include "furnituretestsupport.h"

#include <MelixGui/nexalsystemlabelwidget.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixNexal/actualnexalparameter.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using furnituretest::child;
using frameworktest::quoted;
using melix::NexalSystemLabelWidget;

class SystemLabelTest : public furnituretest::DeviceFixture
{
protected:
    void SetUp() override { prepareWith(furnituretest::LabelPlacement()); }
    // Also called from inside tests that need another label placement: they tear down the default
    // set-up and call prepareWith() again. The widget goes first because it was built on the raw
    // pool pointer.
    void TearDown() override
    {
        widget.reset();
        furnituretest::DeviceFixture::TearDown();
    }
    void prepareWith(const furnituretest::LabelPlacement &placement)
    {
        prepare(placement);
        // The two parameters hold different texts, so the label shown tells which of them the
        // widget picked. A value is set only for a parameter that the placement contains.
        if (placement.top)
            peer->setValue("system-label", quoted("top label"));
        if (placement.general)
            peer->setValue("general:system-label", quoted("general label"));
        widget = std::make_unique<NexalSystemLabelWidget>(pool.get());
    }

    QString shown(const char *label) const
    {
        return child<QLabel>(widget.get(), QString::fromLatin1(label))->text();
    }
    QLineEdit *field() const
    {
        return child<QLineEdit>(widget.get(), QStringLiteral("lineEdit_newlabel"));
    }
    // Polls, because the label arrives with the controller's answer some time after setup() has
    // returned.
    bool showsLabel(const QString &label) const
    {
        return frameworktest::waitFor([&] { return shown("label_systemlabel") == label; });
    }

    std::unique_ptr<NexalSystemLabelWidget> widget;
};

TEST_F(SystemLabelTest, ShowsSerialNumberAndLabelOfAConnectedController)
{
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(widget->setup(true));
    ASSERT_TRUE(showsLabel(QStringLiteral("top label")));
    // Waited for separately, since the serial number is another parameter and its answer need not
    // have arrived together with the label.
    EXPECT_TRUE(frameworktest::waitFor([&] { return shown("label_serialnumber") == "SN-4711"; }));
    EXPECT_EQ(field()->text(), QStringLiteral("top label"));
}

TEST_F(SystemLabelTest, DisconnectedSetupAsksNothing)
{
    ASSERT_TRUE(widget->setup(true));
    ASSERT_TRUE(connectSystem());
    // The round trip makes sure that anything sent earlier has reached the peer, so the missing
    // query below means it was not sent, not that it is still on its way.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("system-label"), std::string::npos);
    EXPECT_EQ(shown("label_systemlabel"), QString());
}

TEST_F(SystemLabelTest, SetLabelWritesAndReadsBack)
{
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(widget->setup(true));
    ASSERT_TRUE(showsLabel(QStringLiteral("top label")));
    // The markup in the text serves two checks: it must reach the controller unchanged, and it
    // must be displayed literally. A QLabel left on its default automatic format would render the
    // tags as bold.
    field()->setText(QStringLiteral("<b>lab</b> 3"));
    child<QPushButton>(widget.get(), QStringLiteral("pushButton_setlabel"))->click();
    ASSERT_TRUE(receivedOn(testpeer::Line::Command, "(param-set! 'system-label \"<b>lab</b> 3\")\n"));
    ASSERT_TRUE(showsLabel(QStringLiteral("<b>lab</b> 3")));
    EXPECT_EQ(peer->value("system-label"), quoted("<b>lab</b> 3"));
    EXPECT_EQ(child<QLabel>(widget.get(), QStringLiteral("label_systemlabel"))->textFormat(),
              Qt::PlainText)
        << "the controller's text is never read as markup";
}

TEST_F(SystemLabelTest, TypedTextIsNotOverwrittenByIncomingLabels)
{
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(widget->setup(true));
    ASSERT_TRUE(showsLabel(QStringLiteral("top label")));
    // Setup has already filled the field with the current label, so it is emptied first. Key
    // clicks are used because they count as user edits in a QLineEdit, which setText() does not.
    field()->clear();
    QTest::keyClicks(field(), QStringLiteral("typing"));
    peer->setValue("system-label", quoted("changed elsewhere"));
    // Changing the peer's value alone tells the widget nothing; the query fetches it. Waiting for
    // the label then proves that the new text arrived before the field is checked.
    pool->nexalObject<melix::NexalStringParameter>(QStringLiteral("system-label"))->query();
    ASSERT_TRUE(showsLabel(QStringLiteral("changed elsewhere")));
    EXPECT_EQ(field()->text(), QStringLiteral("typing"));
}

TEST_F(SystemLabelTest, FailedWriteShowsTheError)
{
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(widget->setup(true));
    ASSERT_TRUE(showsLabel(QStringLiteral("top label")));
    peer->script(testpeer::Verb::ParamSet, "system-label", testpeer::Reply::error(-11, "<i>read only</i>"), 1);
    // Created before the click so that it is already waiting when the error box opens.
    furnituretest::MessageBoxAnswer box;
    field()->setText(QStringLiteral("new"));
    child<QPushButton>(widget.get(), QStringLiteral("pushButton_setlabel"))->click();
    ASSERT_TRUE(frameworktest::waitFor([&] { return box.done(); }));
    EXPECT_EQ(box.title, QStringLiteral("Error"));
    // Compares only the fixed beginning with the error number, and leaves the wording that follows
    // open.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Cannot set system label\nError-Nr: -11 Error-Msg: ")))
        << box.text.toStdString();
    EXPECT_TRUE(box.plainText);
}

TEST_F(SystemLabelTest, LabelOnlyBelowGeneralIsUsed)
{
    furnituretest::LabelPlacement placement;
    placement.top = false;
    // SetUp() has already built the default placement, so it is taken down before the one without
    // a top-level label is prepared.
    TearDown();
    prepareWith(placement);
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(widget->setup(true));
    EXPECT_TRUE(showsLabel(QStringLiteral("general label")));
}

TEST_F(SystemLabelTest, HigherWriteLevelWinsAndTheTopOneOnATie)
{
    furnituretest::LabelPlacement placement;
    // Writing the top parameter now needs the service level, so the widget is expected to choose
    // the one below general although both exist. The second half restores the default placement,
    // where the levels tie and the top one is used.
    placement.topWriteLevel = QStringLiteral("service");
    TearDown();
    prepareWith(placement);
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(widget->setup(true));
    EXPECT_TRUE(showsLabel(QStringLiteral("general label"))) << "open to less privileged users";

    TearDown();
    prepareWith(furnituretest::LabelPlacement());
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(widget->setup(true));
    EXPECT_TRUE(showsLabel(QStringLiteral("top label")));
}

TEST_F(SystemLabelTest, MissingParametersAreReportedWithTheirPlaceholders)
{
    system->clearTree();
    EXPECT_FALSE(widget->setup(true));
    const auto records = log.withText(QStringLiteral("NexalObject not found (or cast failed)"));
    // Both lookups are reported in one setup() call, label first, so a missing label does not stop
    // the check for the serial number.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].details().contains(QStringLiteral("<SYSTEM-LABEL-NOTFOUND>")));
    EXPECT_TRUE(records[1].details().contains(QStringLiteral("<SERIAL-NUMBER-NOTFOUND>")));

    // Without a pool there is nothing to look up in, so setup() fails with a record of its own
    // kind.
    NexalSystemLabelWidget withoutPool(nullptr);
    EXPECT_FALSE(withoutPool.setup(true));
    EXPECT_EQ(log.withText(QStringLiteral("Resource pointer invalid")).size(), 1u);
}

} // namespace
