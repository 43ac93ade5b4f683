#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char **argv)
{
    // The tests run with a German machine locale: log lines must still read the
    // same everywhere. QLocale::system() reads these variables itself, so they
    // work even when the C library has no German locale installed.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LC_TIME", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    std::setlocale(LC_ALL, "");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");

    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return RUN_ALL_TESTS();
}
