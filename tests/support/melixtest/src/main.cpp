#include <MelixNexal/nexalcontroller.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <csignal>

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
    // The scripted controller may still be writing a reply when a test closes
    // the program's side of the line; that must end the write, not the run.
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new ControllerEnvironment());
    return RUN_ALL_TESTS();
}
