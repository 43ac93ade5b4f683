// The program's entry: process-wide GUI settings, the application object, the
// command line, the main window and the event loop.

#include "MainWindow/commandlineoptions.h"
#include "MainWindow/kyrpromelixapplication.h"
#include "MainWindow/mainwindow.h"

#include <QApplication>
#include <QFile>

int main(int argc, char **argv)
{
    // Without TZ the C library looks at the zone file again on every
    // conversion to or from local time; naming the same file has it read
    // once. A change of the system's time zone while the program runs takes
    // effect at its next start. Set before any thread runs.
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton, true);

    KyrProMelixApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvane"));

    // Lives as long as the main window: the window and the auto-connect
    // component read it through the resource pool.
    CommandLineOptions options;
    options.parse();

    // Shown by the main-window shower component once the components are set up.
    MainWindow window(&options, nullptr);
    return application.exec();
}
