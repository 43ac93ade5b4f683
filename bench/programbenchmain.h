// The main() of a benchmark program that runs the KYR pro program's own
// classes: a GUI application (offscreen unless a platform is chosen) with a
// settings folder of its own, the device description and the device library
// ready. `run` runs the benchmarks and returns the exit status.

#pragma once

#include <DeviceDescription/devicedescription.h>
#include <MainWindow/kyrpromelixapplication.h>
#include <MelixNexal/nexalcontroller.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

inline int runProgramBenchmarks(int argc, char **argv, const std::function<int()> &run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configDir;
    qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
    KyrProMelixApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvane"));
    DeviceDescription::registerResource();
    melix::NexalController::instance()->initialize();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int status = run();
    melix::NexalController::instance()->deinitialize();
    return status;
}
