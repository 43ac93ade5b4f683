#include "nexaltestsupport.h"

#include <MelixNexal/nexalcontroller.h>

#include <gtest/gtest.h>

#include "testpeer/scriptedcontroller.h"

namespace nexaltest {

QByteArray testDeviceXml()
{
    QFile file(QString::fromStdString(testpeer::ScriptedController::testDescriptionPath()));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

namespace {

// The program initialises the controller once at start and deinitialises it
// when it closes; the tests do the same around the whole run.
class ControllerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { melix::NexalController::instance()->initialize(); }
    void TearDown() override { melix::NexalController::instance()->deinitialize(); }
};

const auto *const controllerEnvironment =
    ::testing::AddGlobalTestEnvironment(new ControllerEnvironment());

} // namespace

} // namespace nexaltest
