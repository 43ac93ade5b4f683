/*
 * Checks the relock form for different lasers: the parameter names it binds, the output channels
 * it offers, the unit of its amplitude and the limits of its number fields. Each test first calls
 * makeTab, which derives the channel lists from the model and hands them to the builder; widgets
 * can be looked up only after that. The unit test also binds the tab and pushes output channels to
 * see the suffix change.
 */
#include "cavitytabsfixture.h"

#include <CavityTabs/relocktabbuilder.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>

namespace {

using cavitytabstest::boundNames;

class ReLockTabTest : public cavitytabstest::CavityTabsTest
{
protected:
    void TearDown() override
    {
        tab.reset();
        CavityTabsTest::TearDown();
    }

    // Builds the tab for the first laser in the model string. Channel 78 is passed to
    // outputChannels as the one to leave out, and the resulting list is kept in the fixture so
    // that a test can compare it with the combo box.
    void makeTab(const QString &modelString)
    {
        const SystemModel model(modelString, QMap<int, bool>(), 3);
        const LaserModel laser = model.lasers().first();
        outputs = outputChannels(laser, {78});
        tab = std::make_unique<ReLockTabBuilder>(laser, inputChannels(laser, model), outputs);
    }

    template <typename T>
    T *widget(const char *name) const
    {
        return tab->findChild<T *>(QString::fromLatin1(name));
    }

    QList<ChannelEntry> outputs;
    std::unique_ptr<ReLockTabBuilder> tab;
};

TEST_F(ReLockTabTest, HeadTwoBindsTheFormUnderItsPrefix)
{
    makeTab(QStringLiteral("2:DL"));
    QSet<QString> expected;
    for (const char *relative :
         {":dl:lock:window:enabled", ":dl:lock:window:input-channel", ":dl:lock:window:level-high",
          ":dl:lock:window:level-low", ":dl:lock:window:level-hysteresis", ":dl:lock:relock:delay",
          ":dl:lock:reset:enabled", ":dl:lock:relock:enabled", ":dl:lock:relock:amplitude",
          ":dl:lock:relock:frequency", ":dl:lock:relock:output-channel"})
        expected.insert(QStringLiteral("laser2") + QLatin1String(relative));
    // The sets are compared as a whole, so an additional binding fails just as a missing one does.
    EXPECT_EQ(boundNames(tab.get()), expected);
}

TEST_F(ReLockTabTest, OutputListNeverOffersTheWynWavelength)
{
    makeTab(QStringLiteral("1:WYN"));
    auto *box = widget<MelixComboBox>("melixComboBoxReLockOutputChannel");
    // An empty box would also lack channel 78, so it has to hold entries before the search below
    // can count. findData gives -1 when nothing matches.
    ASSERT_GT(box->count(), 0);
    EXPECT_EQ(box->findData(78), -1);
    EXPECT_EQ(box->count(), outputs.size());
}

TEST_F(ReLockTabTest, AmplitudeShowsTheUnitOfTheOutput)
{
    makeTab(QStringLiteral("1:DL"));
    auto *amplitude = widget<MelixDoubleSpinBox>("melixComboBoxReLockAmplitude");
    // Before binding, the suffix is a plain volt without the "pp" that appears once an output
    // channel has been received.
    EXPECT_EQ(amplitude->suffix(), QStringLiteral(" V"));
    bindAndShow(tab.get());
    struct UnitCase
    {
        int output;
        const char *suffix;
    };
    // 999 is no channel of the list: no unit.
    for (const UnitCase &c : {UnitCase{51, " mA pp"}, UnitCase{50, " V pp"}, UnitCase{999, "  pp"}}) {
        push("laser1:dl:lock:relock:output-channel", std::to_string(c.output));
        EXPECT_TRUE(waitFor([&] { return amplitude->suffix() == QString::fromLatin1(c.suffix); }))
            << c.output << " " << amplitude->suffix().toStdString();
    }
}

TEST_F(ReLockTabTest, RangesAndDecimals)
{
    makeTab(QStringLiteral("1:DL"));
    auto *delay = widget<MelixDoubleSpinBox>("melix_double_spinbox_8");
    EXPECT_EQ(delay->decimals(), 2);
    // The delay cannot be negative, whereas the level further down has a range symmetric around
    // zero.
    EXPECT_EQ(delay->minimum(), 0);
    EXPECT_EQ(delay->maximum(), 99999);
    auto *frequency = widget<MelixDoubleSpinBox>("melixComboBoxReLockFrequency");
    EXPECT_EQ(frequency->decimals(), 1);
    EXPECT_EQ(frequency->maximum(), 999999);
    auto *level = widget<MelixDoubleSpinBox>("melix_double_spinbox_3");
    EXPECT_EQ(level->minimum(), -99999);
    EXPECT_EQ(level->maximum(), 99999);
    EXPECT_EQ(level->decimals(), 5);
}

} // namespace
