#include <MelixNexal/nexalcontroller.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    // As in the program: the controller polls the SDK for the whole run.
    melix::NexalController::instance()->initialize();
    const int result = RUN_ALL_TESTS();
    melix::NexalController::instance()->deinitialize();
    return result;
}
