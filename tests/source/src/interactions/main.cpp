#include <MelixNexal/nexalcontroller.h>

#include <QCoreApplication>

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
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new ControllerEnvironment());
    return RUN_ALL_TESTS();
}
