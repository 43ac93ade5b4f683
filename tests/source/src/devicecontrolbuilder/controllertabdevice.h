#ifndef DEVICECONTROLBUILDER_TESTS_CONTROLLERTABDEVICE_H
#define DEVICECONTROLBUILDER_TESTS_CONTROLLERTABDEVICE_H

// The shared product device with what the controller-wide tabs and the
// fittings observer use besides: main settings in a temporary INI file, the
// product's virtual objects, and the integration handler.

#include "melixtest/productdevice.h"

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <MelixGui/guicomponent.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace tabstest {

class ControllerTabDevice : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        melixtest::ProductDevice::SetUp();
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
        pool->setMainSettings(settings.get());
        pool->setIntegrationHandler(new melix::MelixObjectIntegrationHandler(pool.get(), pool.get()));
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
    }

    void TearDown() override
    {
        virtualObjects.reset();
        melixtest::ProductDevice::TearDown();
        settings.reset();
    }

    QString settingsPath() const { return dir.filePath(QStringLiteral("main.ini")); }

    // The settings file as it lies on disk.
    QString settingsText()
    {
        settings->sync();
        QFile file(settingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
};

} // namespace tabstest

#endif // DEVICECONTROLBUILDER_TESTS_CONTROLLERTABDEVICE_H
