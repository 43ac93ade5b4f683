#include <MelixNexal/nexalcontroller.h>

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// As in the program: the controller polls the SDK for the whole run.
class ControllerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { melix::NexalController::instance()->initialize(); }
    void TearDown() override { melix::NexalController::instance()->deinitialize(); }
};

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The calibration dialog's tests need widgets; listing the tests (at build
    // time, without CTest's environment) must work without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new ControllerEnvironment());
    return RUN_ALL_TESTS();
}
