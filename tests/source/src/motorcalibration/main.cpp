#include <MelixNexal/nexalcontroller.h>

#include <QCoreApplication>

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
    QCoreApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new ControllerEnvironment());
    return RUN_ALL_TESTS();
}
