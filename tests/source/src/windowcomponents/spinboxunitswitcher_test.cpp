/*
 * Checks how a channel number becomes the suffix of several spin boxes: the unit is looked up by
 * channel, may be overridden per widget, and is then framed by that widget's prefix and suffix.
 * Most tests call the switcher's slot directly with a number, while one lets a connected peer
 * report the channel. Others cover a deleted widget and settings with an absent or unknown channel
 * parameter.
 */
#include "shelltestdevice.h"
#include "melixtest/subscriptions.h"
#include "testpeer/deadline.h"

#include <WindowComponents/spinboxunitswitcher.h>
#include <WindowComponents/spinboxunitswitchersettings.h>

#include <MelixNexal/actualnexalparameter.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

using namespace std::chrono_literals;

namespace {

const char *const kChannel = "laser1:dl:lock:pid1:output-channel";

class UnitSwitcherTest : public shelltest::ShellTestDevice
{
protected:
    // Settings with the channel parameter of system 0 and the units 0 "mA",
    // 1 "V", 2 "mA" again (replaced by "K").
    SpinBoxUnitSwitcherSettings *makeSettings()
    {
        auto *settings = new SpinBoxUnitSwitcherSettings();
        settings->setChannelParameter(QString::fromLatin1(kChannel));
        // The keys are variants of different types that can mean the same number: the string 2 and
        // the double 2.0 both stand for channel 2, and the later entry wins.
        settings->setUnits({{QVariant(0), QStringLiteral("mA")},
                            {QVariant(1), QStringLiteral("V")},
                            {QVariant(QStringLiteral("2")), QStringLiteral("mA")},
                            {QVariant(2.0), QStringLiteral("K")}});
        settings->spinBoxes << &doubleBox << &intBox << &lineEdit;
        return settings;
    }

    QDoubleSpinBox doubleBox;
    QSpinBox intBox;
    QLineEdit lineEdit;
};

TEST_F(UnitSwitcherTest, ChannelValuesGiveTheSuffixTable)
{
    auto *settings = makeSettings();
    ASSERT_NE(settings->channelParameter.data(), nullptr);
    settings->unitPrefixes.insert(&intBox, QStringLiteral("k"));
    settings->unitSuffixes.insert(&intBox, QStringLiteral("/s"));
    // The override is keyed by widget and unit together, so it changes V for this box only. The
    // cast is needed because the pair would otherwise take the derived pointer type.
    settings->unitOverrides.insert(qMakePair(static_cast<QWidget *>(&doubleBox), QStringLiteral("V")),
                                   QStringLiteral("Volt"));
    SpinBoxUnitSwitcher switcher(settings);

    // A suffix is a space, the prefix, the unit and the suffix: channel 1 gives " kV/s" on the
    // integer box. Channels 9 and -1 have no unit, yet the space, prefix and suffix remain, giving
    // " k/s".
    const struct {
        int channel;
        const char *doubleSuffix;
        const char *intSuffix;
    } cases[] = {
        {0, " mA", " kmA/s"},
        {1, " Volt", " kV/s"},
        {2, " K", " kK/s"},
        {9, " ", " k/s"},
        {-1, " ", " k/s"},
    };
    for (const auto &c : cases) {
        switcher.valueChanged(c.channel);
        EXPECT_EQ(doubleBox.suffix(), QString::fromLatin1(c.doubleSuffix)) << c.channel;
        EXPECT_EQ(intBox.suffix(), QString::fromLatin1(c.intSuffix)) << c.channel;
    }
    // Not a spin box: left alone.
    EXPECT_TRUE(lineEdit.text().isEmpty());
}

// The two strings compare equal in Qt and differ only in being null. The empty one removes the
// unit and leaves the space, while the null one falls back to mA.
TEST_F(UnitSwitcherTest, AnEmptyOverrideStillReplacesTheUnitButANullOneDoesNot)
{
    auto *settings = makeSettings();
    settings->unitOverrides.insert(qMakePair(static_cast<QWidget *>(&doubleBox), QStringLiteral("mA")),
                                   QLatin1String(""));
    settings->unitOverrides.insert(qMakePair(static_cast<QWidget *>(&intBox), QStringLiteral("mA")),
                                   QString());
    SpinBoxUnitSwitcher switcher(settings);
    switcher.valueChanged(0);
    EXPECT_EQ(doubleBox.suffix(), QStringLiteral(" "));
    EXPECT_EQ(intBox.suffix(), QStringLiteral(" mA"));
}

TEST_F(UnitSwitcherTest, ADeletedSpinBoxIsSkipped)
{
    auto *settings = new SpinBoxUnitSwitcherSettings();
    settings->setChannelParameter(QString::fromLatin1(kChannel));
    settings->setUnits({{QVariant(1), QStringLiteral("V")}});
    auto *gone = new QSpinBox();
    settings->spinBoxes << gone << &intBox;
    settings->unitSuffixes.insert(gone, QStringLiteral("x"));
    SpinBoxUnitSwitcher switcher(settings);
    // Deleted after the switcher has taken the settings, while the list and the suffix table were
    // both filled with its pointer. The box behind it in the list must still be updated.
    delete gone;
    switcher.valueChanged(1);
    EXPECT_EQ(intBox.suffix(), QStringLiteral(" V"));
}

TEST_F(UnitSwitcherTest, TheSuffixFollowsTheChannelTheControllerReports)
{
    // The first value comes with the subscription.
    peer->setValue(kChannel, "1");
    SpinBoxUnitSwitcher switcher(makeSettings());
    connectToPeer();
    ASSERT_TRUE(melixtest::waitForSubscription(*peer, kChannel));
    const auto subscriptions = peer->subscriptions();
    // The wait above has already made sure that the channel is subscribed, so this loop finds an
    // entry to check.
    for (const testpeer::Subscription &subscription : subscriptions) {
        if (subscription.path == kChannel) {
            EXPECT_EQ(subscription.intervalMs, 100);
        }
    }
    ASSERT_TRUE(waitFor([&] { return intBox.suffix() == QStringLiteral(" V"); }))
        << intBox.suffix().toStdString();
    peer->setValue(kChannel, "0");
    peer->push(kChannel);
    ASSERT_TRUE(waitFor([&] { return intBox.suffix() == QStringLiteral(" mA"); }));
    // Needs no wait of its own as long as one channel value updates all boxes in the same call.
    EXPECT_EQ(doubleBox.suffix(), QStringLiteral(" mA"));
}

TEST_F(UnitSwitcherTest, WithoutAChannelParameterItLogsAnErrorAndChangesNothing)
{
    auto *settings = new SpinBoxUnitSwitcherSettings();
    settings->setUnits({{QVariant(1), QStringLiteral("V")}});
    settings->spinBoxes << &intBox;
    intBox.setSuffix(QStringLiteral(" old"));
    // Construction alone has to log the error, as no value is ever sent here.
    SpinBoxUnitSwitcher switcher(settings);
    EXPECT_TRUE(log.texts().contains(
        QStringLiteral("SpinBoxUnitSwitcher has no valid channel parameter and won't work!")));
    EXPECT_EQ(intBox.suffix(), QStringLiteral(" old"));
}

TEST_F(UnitSwitcherTest, AMissingChannelParameterIsFatal)
{
    // No switcher is involved: a path that was given but not found shows up in the settings
    // themselves, as a null parameter and a log entry.
    SpinBoxUnitSwitcherSettings settings;
    settings.setChannelParameter(QStringLiteral("laser1:no-such-channel"));
    EXPECT_EQ(settings.channelParameter.data(), nullptr);
    EXPECT_TRUE(log.texts().contains(QStringLiteral(
        "Cannot find NexalObject 'laser1:no-such-channel' of type 'melix::NexalIntParameter'")));
}

} // namespace
