#ifndef MELIXGUI_TESTS_FURNITURETESTSUPPORT_H
#define MELIXGUI_TESTS_FURNITURETESTSUPPORT_H

// Fixtures of the tests of the log and communication displays, the about
// dialog, the dialog widgets and the window furniture: a small controller
// description with the identity, user-level and network objects, a system
// built from it and connected to the scripted controller serving it, and a
// resource pool holding that system as system 0.

#include "frameworktestsupport.h"

#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>

#include "testpeer/modaldialoghelper.h"
#include "testpeer/scriptedcontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace furnituretest {

// Where the controller keeps its label: at the top of the tree, below
// "general:" only, or at both places with the given write levels.
struct LabelPlacement
{
    bool top = true;
    bool general = true;
    QString topWriteLevel = QStringLiteral("normal");
    QString generalWriteLevel = QStringLiteral("normal");
};

// A controller with its identity (also below "general:"), the user levels
// with "change-ul" and a one-argument "change-password", a few values for
// traffic, and the network settings.
inline QByteArray deviceDescription(const LabelPlacement &label = LabelPlacement())
{
    QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<system name="furniture-test" version="1.0">
  <xtypedef name="identity">
    <param name="serial-number" type="string" mode="readonly"/>
    @GENERAL_LABEL@
  </xtypedef>
  <xtypedef name="network">
    <param name="dhcp" type="boolean" mode="readonly"/>
    <param name="ip-addr" type="string" mode="readonly"/>
    <param name="net-mask" type="string" mode="readonly"/>
    <param name="mac-addr" type="string" mode="readonly"/>
    <cmd name="set-dhcp" execlevel="maintenance"><ret type="void"/></cmd>
    <cmd name="set-ip" execlevel="maintenance">
      <ret type="void"/>
      <arg name="ip-addr" type="string"/>
      <arg name="net-mask" type="string"/>
    </cmd>
    <cmd name="apply" execlevel="maintenance"><ret type="void"/></cmd>
  </xtypedef>
  <module name="system">
    <param name="ul" type="integer" mode="readonly"/>
    <cmd name="change-ul">
      <ret type="integer"/>
      <arg name="level" type="integer"/>
      <arg name="password" type="string"/>
    </cmd>
    <cmd name="change-password" execlevel="service">
      <ret type="integer"/>
      <arg name="password" type="string"/>
    </cmd>
    <param name="serial-number" type="string" mode="readonly"/>
    @TOP_LABEL@
    <param name="general" type="identity"/>
    <param name="uptime" type="integer" mode="readonly"/>
  </module>
  <module name="infrastructure">
    <param name="net-conf" type="network"/>
  </module>
</system>
)");
    const auto labelLine = [](bool present, const QString &writeLevel) {
        return present ? QStringLiteral("<param name=\"system-label\" type=\"string\" writelevel=\"%1\"/>")
                             .arg(writeLevel)
                       : QString();
    };
    xml.replace(QStringLiteral("@TOP_LABEL@"), labelLine(label.top, label.topWriteLevel));
    xml.replace(QStringLiteral("@GENERAL_LABEL@"), labelLine(label.general, label.generalWriteLevel));
    return xml.toUtf8();
}

// A scripted controller and a system of the description above, connected on
// request, with a pool that holds the system as system 0 and a private place
// for the per-user settings.
class DeviceFixture : public ::testing::Test
{
protected:
    void SetUp() override { prepare(LabelPlacement()); }

    void prepare(const LabelPlacement &label)
    {
        melix::NexalController::instance()->initialize();
        const QByteArray xml = deviceDescription(label);
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(xml.toStdString()));
        peer->setValue("serial-number", frameworktest::quoted("SN-4711"));
        peer->start();
        system = std::make_unique<melix::NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(xml));
        pool = std::make_unique<melix::ResourcePool>(nullptr);
        pool->setSystem(system.get(), 0);
    }

    void TearDown() override
    {
        pool.reset();
        system.reset();
        if (peer)
            peer->stop();
    }

    // Connects over TCP and waits for the connection to be announced.
    bool connectSystem()
    {
        QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
        if (!system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                     peer->monitorPort()))
            return false;
        return frameworktest::waitFor([&] { return !toggled.isEmpty(); }) && system->isConnected();
    }

    bool receivedOn(testpeer::Line line, const std::string &text) const
    {
        return frameworktest::waitFor(
            [&] { return peer->received(line).find(text) != std::string::npos; });
    }

    frameworktest::SettingsSandbox sandbox;
    melixguitest::LogCapture log;
    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<melix::NexalSystem> system;
    std::unique_ptr<melix::ResourcePool> pool;
};

// Answers the next message box with the button and keeps its title and text.
class MessageBoxAnswer
{
public:
    explicit MessageBoxAnswer(QMessageBox::StandardButton button = QMessageBox::Ok)
        : m_helper(
              [this, button](QWidget *widget) {
                  auto *box = static_cast<QMessageBox *>(widget);
                  title = box->windowTitle();
                  text = box->text();
                  informativeText = box->informativeText();
                  plainText = box->textFormat() == Qt::PlainText;
                  if (QAbstractButton *answer = box->button(button))
                      answer->click();
                  else
                      box->done(button);
              },
              testpeer::ModalDialogHelper::ofType<QMessageBox>())
    {
    }

    bool done() const { return m_helper.done(); }

    QString title;
    QString text;
    QString informativeText;
    bool plainText = false;

private:
    testpeer::ModalDialogHelper m_helper;
};

// The child of the widget with the object name, as class T.
template <typename T>
T *child(const QWidget *widget, const QString &name)
{
    return widget->findChild<T *>(name);
}

} // namespace furnituretest

#endif // MELIXGUI_TESTS_FURNITURETESTSUPPORT_H
