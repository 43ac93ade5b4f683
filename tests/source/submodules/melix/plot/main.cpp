#include <MelixNexal/nexalcontroller.h>

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // The parameter trace tests talk to the scripted controller: the device
    // controller runs around the whole run, as in the program.
    melix::NexalController::instance()->initialize();
    const int result = RUN_ALL_TESTS();
    melix::NexalController::instance()->deinitialize();
    return result;
}
