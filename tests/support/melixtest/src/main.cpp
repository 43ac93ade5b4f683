#include <MelixNexal/nexalcontroller.h>

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The program initialises the device controller once at start and
// deinitialises it when it closes; the tests do the same around the run.
class ControllerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { melix::NexalController::instance()->initialize(); }
    void TearDown() override { melix::NexalController::instance()->deinitialize(); }
};

} // namespace

int main(int argc, char **argv)
{
    // Also when CTest lists the tests, which runs without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new ControllerEnvironment());
    return RUN_ALL_TESTS();
}
