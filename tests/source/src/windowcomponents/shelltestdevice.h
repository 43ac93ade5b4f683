#ifndef WINDOWCOMPONENTS_TESTS_SHELLTESTDEVICE_H
#define WINDOWCOMPONENTS_TESTS_SHELLTESTDEVICE_H

// The shared product fixture with main settings in a temporary INI file.

#include "melixtest/productdevice.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace shelltest {

class ShellTestDevice : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        melixtest::ProductDevice::SetUp();
        openSettings();
    }

    void TearDown() override
    {
        melixtest::ProductDevice::TearDown();
        settings.reset();
    }

    // The main settings as a plain INI file (a new store on the same file).
    void openSettings()
    {
        settings = std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("main.ini")),
                                               QSettings::IniFormat);
        pool->setMainSettings(settings.get());
    }

    void disconnectFromPeer()
    {
        QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
        system->disconnectAsync();
        ASSERT_TRUE(waitFor([&] { return !toggled.isEmpty(); }));
        ASSERT_FALSE(system->isConnected());
    }

    QTemporaryDir settingsDir;
    std::unique_ptr<QSettings> settings;
};

} // namespace shelltest

#endif // WINDOWCOMPONENTS_TESTS_SHELLTESTDEVICE_H
