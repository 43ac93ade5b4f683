#include <MelixNexal/nexalcontroller.h>

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // As the framework's application object does.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The program initialises the device controller once at start and
    // deinitialises it when it closes; the tests do the same around the run.
    melix::NexalController::instance()->initialize();
    const int result = RUN_ALL_TESTS();
    melix::NexalController::instance()->deinitialize();
    return result;
}
