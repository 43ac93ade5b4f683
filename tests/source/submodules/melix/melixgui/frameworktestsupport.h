#ifndef MELIXGUI_TESTS_FRAMEWORKTESTSUPPORT_H
#define MELIXGUI_TESTS_FRAMEWORKTESTSUPPORT_H

// Shared fixtures of the tests of the default components, the device-control
// builder base and the connection dialogs: a private place for the per-user
// settings, waiting with a deadline, the scripted controller serving a device
// description, and a small widget that binds to one parameter.

#include "guitestsupport.h"
#include "testpeer/deadline.h"

#include "melixtest/roundtrip.h"

#include <MelixWidgets/connectionspecificationparameterwidgetinterface.h>

#include "testpeer/literal.h"
#include "testpeer/scriptedcontroller.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace frameworktest {

// Points the per-user INI stores (QSettings, user scope) at a fresh temporary
// folder and gives the program an application name, for the object's lifetime.
class SettingsSandbox
{
public:
    explicit SettingsSandbox(const QString &applicationName = QStringLiteral("melixgui-test"))
        : m_savedName(QCoreApplication::applicationName())
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        QCoreApplication::setApplicationName(applicationName);
    }
    ~SettingsSandbox()
    {
        QCoreApplication::setApplicationName(m_savedName);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    SettingsSandbox(const SettingsSandbox &) = delete;
    SettingsSandbox &operator=(const SettingsSandbox &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_savedName;
};

// Runs the event loop until the condition holds or the deadline passes.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// A string value literal as the controller prints it.
inline std::string quoted(const std::string &text)
{
    return testpeer::Literal::quote(text);
}

// The generated product description as a file (four laser heads and every
// locking board), as the build leaves it in the build tree.
inline std::string productDescriptionPath()
{
    return MELIXGUI_TEST_PRODUCT_DESCRIPTION;
}

// A started scripted controller serving the description at the path.
inline std::unique_ptr<testpeer::ScriptedController>
startController(const std::string &descriptionPath,
                const std::function<void(testpeer::ScriptedController &)> &prepare = {},
                testpeer::ControllerOptions options = {})
{
    auto peer = std::make_unique<testpeer::ScriptedController>(
        testpeer::DeviceModel::fromFile(descriptionPath), options);
    if (prepare)
        prepare(*peer);
    peer->start();
    return peer;
}

// How often the text occurs in what the controller received on the line.
inline int receivedCount(const testpeer::ScriptedController &peer, testpeer::Line line,
                         const std::string &text)
{
    const std::string all = peer.received(line);
    int count = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        ++count;
    return count;
}

// A widget bound by name to one parameter; it records the values it gets.
class ProbeWidget : public QWidget, public ConnectionSpecificationParameterWidgetInterface
{
    Q_OBJECT
public:
    explicit ProbeWidget(const QString &parameter, QWidget *parent = nullptr)
        : QWidget(parent)
        , ConnectionSpecificationParameterWidgetInterface(1)
    {
        setNexalObjectName(parameter);
        addConnectionSignature("1setValue(QVariant)");
    }

    Q_INVOKABLE ConnectionSpecs ConSpecs() { return connectionSpecs(); }
    Q_INVOKABLE bool melixObjectActive() { return isVisible(); }

    QList<QVariant> values;

public slots:
    void setValue(QVariant value) { values.append(value); }
};

} // namespace frameworktest

#endif // MELIXGUI_TESTS_FRAMEWORKTESTSUPPORT_H
