#include "guitestsupport.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace melixguitest {

int TestApplication::outOfMemoryCalls = 0;

TestApplication::TestApplication(int &argc, char **argv)
    : melix::MelixApplication(argc, argv)
{
}

void TestApplication::handleOutOfMemory(const std::bad_alloc &error)
{
    ++outOfMemoryCalls;
    melix::MelixApplication::handleOutOfMemory(error);
}

} // namespace melixguitest

int main(int argc, char **argv)
{
    // A machine locale with a decimal comma: the application object must still
    // make "en_US" the default. QLocale::system() reads these variables itself.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    std::setlocale(LC_ALL, "");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    ::testing::InitGoogleTest(&argc, argv);
    melixguitest::TestApplication app(argc, argv);
    // Closing test windows must not end anything.
    app.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
