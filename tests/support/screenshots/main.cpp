// melix-screenshots FOLDER [program options]
//
// Starts the program's main window with the program's own command-line
// options (for example --host 127.0.0.1 --cmd-port N --mon-port M), waits
// until it is connected and has built the controller's system model, opens
// every tool window that the model offers, and saves a picture of the main
// window and of each tool window into FOLDER as PNG files named after the
// window titles. Exits with 0 when every picture was saved, 1 otherwise.

#include <MainWindow/commandlineoptions.h>
#include <MainWindow/kyrpromelixapplication.h>
#include <MainWindow/mainwindow.h>

#include <DeviceControl/kyrprodevicecontrolbuildercomponent.h>
#include <DeviceControl/laserwindowcustodian.h>
#include <WindowComponents/widgetguicomponent.h>

#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include <functional>

namespace {

const int deadlineMs = 60000;

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool waitFor(const std::function<bool()> &condition, const char *what)
{
    if (QTest::qWaitFor(condition, deadlineMs))
        return true;
    err() << "screenshots: gave up waiting for " << what << Qt::endl;
    return false;
}

// "Laser 1 - Laser Control" -> "laser-1-laser-control".
QString fileNameFor(const QString &title)
{
    QString name = title.toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    name.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
    return name.isEmpty() ? QStringLiteral("window") : name;
}

// Reads the controller's serial number and waits for the answer: every
// reply the windows asked for before it has arrived by then, and is shown
// once the events it brought are processed.
void roundTrip(melix::NexalSystem *system)
{
    auto *serial = system->findNexalObject(QStringLiteral("serial-number"),
                                           &melix::NexalStringParameter::staticMetaObject);
    if (serial)
        static_cast<melix::NexalStringParameter *>(serial)->synchronousGetStringParam();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton, true);
    KyrProMelixApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvane"));

    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        err() << "usage: melix-screenshots FOLDER [program options]" << Qt::endl;
        return 2;
    }
    const QDir folder(arguments.takeAt(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        err() << "screenshots: cannot create " << folder.path() << Qt::endl;
        return 1;
    }
    CommandLineOptions options;
    if (options.parseArguments(arguments) != int(CommandLineOptions::Ready)) {
        err() << "screenshots: the program options are not valid" << Qt::endl;
        return 2;
    }

    MainWindow window(&options, nullptr);
    melix::ResourcePool *pool = window.resourcePool();
    auto system = [&] {
        return pool ? qobject_cast<melix::NexalSystem *>(pool->system<QObject>(0)) : nullptr;
    };
    auto builder = [&] {
        return pool && pool->hasResource(4) ? KYRProDeviceControlBuilderComponent::instance(pool)
                                            : nullptr;
    };
    if (!waitFor([&] { pool = window.resourcePool(); return system() && system()->isConnected(); },
                 "the connection")
        || !waitFor([&] { return builder() && !builder()->systemModel().isEmpty()
                                 && !builder()->isBuilding(); },
                    "the system model")) {
        return 1;
    }
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, deadlineMs))
        return 1;

    struct Shot {
        QWidget *widget;
        QString name;
    };
    QList<Shot> shots{{&window, QStringLiteral("main-window")}};
    QStringList names{shots.first().name};
    for (WidgetGuiComponent *component : window.findChildren<WidgetGuiComponent *>()) {
        QWidget *widget = component->widget();
        if (!widget)
            continue;
        widget->show();
        if (!QTest::qWaitForWindowExposed(widget, deadlineMs))
            return 1;
        // A laser window makes its tabs once it is shown.
        if (auto *custodian = qobject_cast<LaserWindowCustodian *>(component)) {
            if (!waitFor([&] { return !custodian->isBuildingTabs(); }, "the tabs of a laser window"))
                return 1;
        }
        QString name = fileNameFor(widget->windowTitle());
        for (int n = 2; names.contains(name); ++n)
            name = fileNameFor(widget->windowTitle()) + QStringLiteral("-%1").arg(n);
        names << name;
        shots << Shot{widget, name};
    }
    roundTrip(system());

    int failed = 0;
    for (const Shot &shot : shots) {
        shot.widget->raise();
        const QString path = folder.filePath(shot.name + QStringLiteral(".png"));
        if (!shot.widget->grab().save(path)) {
            err() << "screenshots: cannot write " << path << Qt::endl;
            ++failed;
        } else {
            QTextStream(stdout) << path << Qt::endl;
        }
    }
    return failed == 0 ? 0 : 1;
}
