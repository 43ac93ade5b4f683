// The compiled-in description itself: what the resource holds, and that the
// SDK and the device layer build it without a single complaint.

#include "melixtest/logcapture.h"

#include <DeviceDescription/devicedescription.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>

#include <QFile>

#include <gtest/gtest.h>

#include <nexal.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> sdkMessages;

void recordSdkMessage(int level, d_req *, d_object *, const char *text)
{
    sdkMessages.push_back(std::to_string(level) + ": " + (text ? text : ""));
}

} // namespace

TEST(DeviceDescription, ResourceHoldsTheGeneratedDescription)
{
    EXPECT_EQ(DeviceDescription::resourcePath(), QStringLiteral(":/device-control.xml"));
    const QByteArray xml = DeviceDescription::xml();
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_TRUE(QFile::exists(DeviceDescription::resourcePath()));

    // The copy in the build tree (the one to serve from the scripted
    // controller by hand) is the very same text.
    QFile generated(QStringLiteral(DEVICEDESCRIPTION_GENERATED_FILE));
    ASSERT_TRUE(generated.open(QIODevice::ReadOnly)) << DEVICEDESCRIPTION_GENERATED_FILE;
    EXPECT_EQ(generated.readAll(), xml);

    // Registering again changes nothing.
    DeviceDescription::registerResource();
    EXPECT_EQ(DeviceDescription::xml(), xml);
}

TEST(DeviceDescription, SdkBuildsItWithoutMessages)
{
    const QByteArray xml = DeviceDescription::xml();
    ASSERT_FALSE(xml.isEmpty());
    sdkMessages.clear();
    const d_log_callback previousCallback = d_set_log_callback(recordSdkMessage);
    const int previousLevel = d_set_log_level(0);
    d_object *system = d_system_new();
    ASSERT_NE(system, nullptr);

    EXPECT_EQ(d_build_model_from_str(system, xml.constData()), 0);
    EXPECT_TRUE(sdkMessages.empty()) << sdkMessages.front();

    // The root is the controller; the four heads are levels of their own.
    char name[64] = {};
    d_object *laser4 = d_find_object(system, "laser4");
    ASSERT_NE(laser4, nullptr);
    EXPECT_EQ(d_object_type(laser4), D_OBJECT_SUBSYSTEM);
    d_object_name(laser4, name, sizeof name, nullptr);
    EXPECT_STREQ(name, "laser4");
    d_object *current = d_find_object(system, "laser4:dl:cc:current-set");
    ASSERT_NE(current, nullptr);
    d_object_name(current, name, sizeof name, nullptr);
    EXPECT_STREQ(name, "laser4:dl:cc:current-set");

    // "ul" is the integer parameter that the SDK takes as the user level.
    d_object *ul = d_find_object(system, "ul");
    ASSERT_NE(ul, nullptr);
    EXPECT_EQ(d_param_type(ul), D_VALUE_INT);

    // Building it a second time gives the same tree again.
    EXPECT_EQ(d_build_model_from_str(system, xml.constData()), 0);
    EXPECT_NE(d_find_object(system, "zorf4:unlim:slew-rate"), nullptr);
    EXPECT_TRUE(sdkMessages.empty());

    d_system_delete(system);
    d_set_log_level(previousLevel);
    d_set_log_callback(previousCallback);
}

TEST(DeviceDescription, DeviceLayerBuildsItWithoutRecords)
{
    melixtest::LogCapture log;
    melix::NexalSystem system;
    ASSERT_TRUE(system.buildTreeFromXml(DeviceDescription::xml()));
    EXPECT_TRUE(system.isTreeBuilt());
    EXPECT_TRUE(log.atLeast(0).isEmpty()) << log.atLeast(0).join(QLatin1Char('\n')).toStdString();

    // The identity the program reads is there at both places it looks.
    for (const char *path : {"serial-number", "system-label", "system-type", "system-model",
                             "general:serial-number", "general:system-label", "general:system-type",
                             "general:system-model"}) {
        EXPECT_NE(system.findNexalObject(QString::fromLatin1(path), &melix::NexalStringParameter::staticMetaObject),
                  nullptr)
            << path;
    }
}
