// Runs one case of the meter device in a process of its own, so that a test
// can choose the library path it starts with (the dynamic loader reads
// LD_LIBRARY_PATH once, at program start). Prints what happened on standard
// output; the debug lines go to standard error.
//
//   wavemeter_probe state      softwareState()
//   wavemeter_probe factory    whether createWavemeterDevice() gives a device
//   wavemeter_probe connect    connectMeter() of a device, then its deletion
//   wavemeter_probe channels   connect, switch channel 2 on, channel 1's
//                              period, a notification for channel 1

#include <Wavemeter/wavemeterdevice.h>
#include <Wavemeter/wavemeterfactory.h>

#include "wavemeterstandin/control.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

bool connectDevice(WavemeterDevice &device)
{
    try {
        device.connectMeter();
        say(QStringLiteral("connected"));
        return true;
    } catch (const std::exception &error) {
        say(QStringLiteral("raised: %1").arg(QString::fromUtf8(error.what())));
        return false;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    if (scenario == QLatin1String("state")) {
        say(QStringLiteral("state %1").arg(WavemeterDevice::softwareState()));
    } else if (scenario == QLatin1String("factory")) {
        std::unique_ptr<WavemeterDevice> device(createWavemeterDevice(nullptr));
        say(device ? QStringLiteral("device") : QStringLiteral("no device"));
    } else if (scenario == QLatin1String("connect")) {
        auto device = std::make_unique<WavemeterDevice>(QString(), QString(), false);
        connectDevice(*device);
        device.reset();
        say(QStringLiteral("deleted"));
    } else if (scenario == QLatin1String("channels")) {
        WavemeterDevice device(QString(), QString(), false);
        if (!connectDevice(device))
            return 1;
        device.channel(2)->enable();
        say(QStringLiteral("channel 2 enabled %1").arg(device.channel(2)->isEnabled()));
        say(QStringLiteral("period %1").arg(device.channel(1)->periodMs()));
        wavemeterstandin::Control *control = wavemeterstandin::control();
        if (!control)
            return 1;
        control->setReading(1, 780.0, 384.0);
        control->notify(42);
        say(QStringLiteral("notification delivered %1").arg(control->waitIdle(5000)));
        say(QStringLiteral("wavelength %1").arg(device.channel(1)->wavelength()));
    } else {
        say(QStringLiteral("unknown scenario"));
        return 2;
    }
    say(QStringLiteral("done"));
    return 0;
}
