// The network settings widget against the scripted controller: the current
// settings, DHCP or manual addresses, applying, and refused addresses.

#include "furnituretestsupport.h"

#include <MelixGui/devicenetworkconfigwidget.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

#include <memory>

namespace {

using furnituretest::child;
using frameworktest::quoted;
using melix::DeviceNetworkConfigWidget;

// Gives each test a widget on a scripted peer whose network values are already in place. Tests
// connect the system themselves, because some need the widget set up before the connection or with
// no connection at all.
class NetworkConfigTest : public furnituretest::DeviceFixture
{
protected:
    void SetUp() override
    {
        // Has to come first, as the peer and the pool used below belong to the base fixture.
        furnituretest::DeviceFixture::SetUp();
        peer->setValue("net-conf:ip-addr", quoted("192.168.1.20"));
        peer->setValue("net-conf:net-mask", quoted("255.255.255.0"));
        peer->setValue("net-conf:mac-addr", quoted("00:1a:2b:3c:4d:5e"));
        // Manual addressing is the default here; the DHCP test overrides it before setting the
        // widget up.
        peer->setValue("net-conf:dhcp", "#f");
        widget = std::make_unique<DeviceNetworkConfigWidget>(pool.get());
    }
    void TearDown() override
    {
        // The widget was built on the fixture's pool, so it goes before the base class tears down.
        widget.reset();
        furnituretest::DeviceFixture::TearDown();
    }

    QString shown(const char *label) const
    {
        return child<QLabel>(widget.get(), QString::fromLatin1(label))->text();
    }
    QRadioButton *radio(const char *name) const
    {
        return child<QRadioButton>(widget.get(), QString::fromLatin1(name));
    }
    QLineEdit *edit(const char *name) const
    {
        return child<QLineEdit>(widget.get(), QString::fromLatin1(name));
    }
    bool setUpShowingValues()
    {
        if (!widget->setup(true))
            return false;
        // Values arrive after setup returns, so this polls until the MAC address and the manual
        // choice show. With DHCP on, the manual button would not become checked and the wait would
        // fail, which is why the DHCP test does its own setup and wait.
        return frameworktest::waitFor([&] {
            return shown("label_show_mac") == QStringLiteral("00:1a:2b:3c:4d:5e")
                   && radio("radioButton_manual_config")->isChecked();
        });
    }
    // The network commands need the level MAINTENANCE (2).
    bool becomeMaintenance() { return system->changeUserLevel(2, QString()).code() == 0; }
    // click() runs the handler synchronously, so a modal box opens and is answered inside this
    // call. The MessageBoxAnswer therefore has to exist before apply() is called.
    void apply()
    {
        child<QPushButton>(widget.get(), QStringLiteral("_ApplySettingsButton"))->click();
    }

    std::unique_ptr<DeviceNetworkConfigWidget> widget;
};

TEST_F(NetworkConfigTest, ShowsTheControllersCurrentSettings)
{
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(setUpShowingValues());
    EXPECT_EQ(shown("label_show_ip"), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(shown("label_show_netmask"), QStringLiteral("255.255.255.0"));
    auto *dhcp = child<QCheckBox>(widget.get(), QStringLiteral("checkBox_show_dhcp"));
    EXPECT_FALSE(dhcp->isChecked());
    EXPECT_FALSE(dhcp->isEnabled()) << "only shows the value";
    EXPECT_TRUE(child<QGroupBox>(widget.get(), QStringLiteral("groupBox_manual_config"))->isEnabled());
}

TEST_F(NetworkConfigTest, DhcpChecksTheBoxAndUseDhcpAndDisablesTheManualGroup)
{
    peer->setValue("net-conf:dhcp", "#t");
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(widget->setup(true));
    auto *dhcp = child<QCheckBox>(widget.get(), QStringLiteral("checkBox_show_dhcp"));
    ASSERT_TRUE(frameworktest::waitFor([&] { return dhcp->isChecked(); }));
    // The value from the controller sets the user's choice as well as the display, so both radio
    // buttons follow it.
    EXPECT_TRUE(radio("radioButton_dhcp")->isChecked());
    EXPECT_FALSE(radio("radioButton_manual_config")->isChecked());
    EXPECT_FALSE(child<QGroupBox>(widget.get(), QStringLiteral("groupBox_manual_config"))->isEnabled());
}

TEST_F(NetworkConfigTest, ManualAddressesAreSentQueriedThenApplyIsAsked)
{
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(becomeMaintenance());
    ASSERT_TRUE(setUpShowingValues());
    edit("lineEdit_ipaddr")->setText(QStringLiteral("10.0.0.7"));
    edit("lineEdit_netmask")->setText(QStringLiteral("255.0.0.0"));
    // Drops the reads made during setup, so the param-ref commands expected below can only come
    // from applying.
    peer->clearTraffic();

    furnituretest::MessageBoxAnswer question(QMessageBox::No);
    apply();
    ASSERT_TRUE(question.done());
    EXPECT_EQ(question.title, QStringLiteral("Apply Settings?"));
    EXPECT_EQ(question.text, QStringLiteral("Apply Settings now?"));
    EXPECT_EQ(question.informativeText,
              QStringLiteral("Restart the network adapter with the new settings? Please note that "
                             "your TCP/IP connection might get lost by doing so."));
    // The address and netmask go out in one command, address first, each in quotes.
    ASSERT_TRUE(receivedOn(testpeer::Line::Command,
                           "(exec 'net-conf:set-ip \"10.0.0.7\" \"255.0.0.0\")\n"));
    for (const char *path : {"ip-addr", "net-mask", "mac-addr", "dhcp"})
        EXPECT_TRUE(receivedOn(testpeer::Line::Command,
                               std::string("(param-ref 'net-conf:") + path + ")\n"))
            << path;
    // Absence can only be checked once pending commands have reached the peer, and the round trip
    // ensures that.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("net-conf:apply"), std::string::npos)
        << "No leaves the settings sent but not applied";

    // Applying again with Yes goes through the whole sequence once more. The check above showed no
    // apply command so far, so the one found now stems from this answer.
    furnituretest::MessageBoxAnswer yes(QMessageBox::Yes);
    apply();
    ASSERT_TRUE(yes.done());
    EXPECT_TRUE(receivedOn(testpeer::Line::Command, "(exec 'net-conf:apply"));
}

TEST_F(NetworkConfigTest, UseDhcpSendsSetDhcp)
{
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(becomeMaintenance());
    ASSERT_TRUE(setUpShowingValues());
    // The manual group is disabled by the choice itself, before anything is applied.
    radio("radioButton_dhcp")->setChecked(true);
    EXPECT_FALSE(child<QGroupBox>(widget.get(), QStringLiteral("groupBox_manual_config"))->isEnabled());
    furnituretest::MessageBoxAnswer question(QMessageBox::No);
    apply();
    ASSERT_TRUE(question.done());
    EXPECT_TRUE(receivedOn(testpeer::Line::Command, "(exec 'net-conf:set-dhcp"));
    // Checked after set-dhcp has arrived: the DHCP choice replaces the address command and does
    // not add to it.
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("set-ip"), std::string::npos);
}

TEST_F(NetworkConfigTest, WithoutAChoiceApplyDoesNothing)
{
    // Setup runs before the connection, and the two assertions below confirm that this leaves
    // neither radio button chosen.
    ASSERT_TRUE(widget->setup(true));
    ASSERT_TRUE(connectSystem());
    ASSERT_FALSE(radio("radioButton_dhcp")->isChecked());
    ASSERT_FALSE(radio("radioButton_manual_config")->isChecked());
    peer->clearTraffic();
    // Rejects a box if one appears, so that an unexpected question fails the test instead of
    // blocking it in a modal loop.
    testpeer::ModalDialogHelper anyBox([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    apply();
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_FALSE(anyBox.done()) << "nothing is asked";
    // Only the round trip's own two reads.
    EXPECT_EQ(peer->received(testpeer::Line::Command),
              "(param-ref 'serial-number)\n(param-ref 'serial-number)\n");
}

TEST_F(NetworkConfigTest, IncompleteAddressIsRefusedBeforeAnythingIsSent)
{
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(setUpShowingValues());
    // Typed as keystrokes so the text passes the field's validator, which lets an unfinished
    // address stand. Refusing it is left to the apply step.
    QTest::keyClicks(edit("lineEdit_ipaddr"), QStringLiteral("1.2.3"));
    edit("lineEdit_netmask")->setText(QStringLiteral("255.255.0.0"));
    EXPECT_EQ(edit("lineEdit_ipaddr")->text(), QStringLiteral("1.2.3")) << "stays in the field";
    peer->clearTraffic();

    furnituretest::MessageBoxAnswer refusal;
    apply();
    ASSERT_TRUE(refusal.done());
    EXPECT_EQ(refusal.title, QStringLiteral("Apply Settings"));
    EXPECT_TRUE(refusal.text.contains(QStringLiteral("'1.2.3' is not complete")))
        << refusal.text.toStdString();
    // Gives a wrongly sent command time to arrive before its absence is checked.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("set-ip"), std::string::npos);
    EXPECT_EQ(edit("lineEdit_ipaddr")->text(), QStringLiteral("1.2.3")) << "nothing is lost";

    // With a complete address in place, the refusal has to come from the netmask, which has only
    // two of its four numbers.
    edit("lineEdit_ipaddr")->setText(QStringLiteral("1.2.3.4"));
    edit("lineEdit_netmask")->setText(QStringLiteral("255.255"));
    furnituretest::MessageBoxAnswer netmask;
    apply();
    ASSERT_TRUE(netmask.done());
    EXPECT_TRUE(netmask.text.contains(QStringLiteral("netmask '255.255'")));
}

// One typing case: the test's name suffix, the keys sent, and the text expected to remain in the
// field.
struct AddressCase
{
    const char *name;
    const char *typed;
    const char *kept;
};

class AddressFieldTest : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(AddressFieldTest, FieldsTakeOnlyDottedNumbersUpTo255)
{
    // The fields filter input without a resource pool or setup, so no controller is involved.
    DeviceNetworkConfigWidget widget(nullptr);
    for (const char *name : {"lineEdit_ipaddr", "lineEdit_netmask"}) {
        auto *field = child<QLineEdit>(&widget, QString::fromLatin1(name));
        field->clear();
        // Sends the characters one by one, so a refused key is dropped while the later ones are
        // still tried.
        QTest::keyClicks(field, QString::fromLatin1(GetParam().typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(GetParam().kept)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DeviceNetworkConfigWidget, AddressFieldTest,
    ::testing::Values(AddressCase{"LeadingZeros", "192.168.001.010", "192.168.001.010"},
                      AddressCase{"TooLargeIsRefusedAtTheKeystroke", "256.1.1.1", "25.1.1.1"},
                      AddressCase{"Letters", "10.a0.0.1", "10.0.0.1"},
                      AddressCase{"UnfinishedStays", "1.2.3", "1.2.3"}),
    [](const ::testing::TestParamInfo<AddressCase> &info) { return std::string(info.param.name); });

TEST_F(NetworkConfigTest, MissingObjectsAreEachReported)
{
    // The widget already exists at this point, so the failures come from lookups made in setup.
    system->clearTree();
    EXPECT_FALSE(widget->setup(true));
    // Seven messages from one call show that setup goes on after the first missing object,
    // although it returns false in the end.
    EXPECT_EQ(log.withText(QStringLiteral("NexalObject not found (or cast failed)")).size(), 7u);
}

} // namespace
