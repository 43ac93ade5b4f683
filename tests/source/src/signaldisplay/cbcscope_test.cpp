// The board scope window: x values from the timescale, channel curves from
// the data blocks, curves on the plot while their channel is enabled, the
// cockpit bound to the controller, and the window only at the internal user
// level for a head with the CBC board.

#include "blockbuilder.h"
#include "productdevicetest.h"

#include <SignalDisplay/cbcscopecockpit.h>
#include <SignalDisplay/cbcscopedisplay.h>
#include <SignalDisplay/cbcscopewidget.h>
#include <SignalDisplay/cbcwindow.h>
#include <SignalDisplay/scopechannelcurve.h>
#include <SignalDisplay/scopedataobserver.h>

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/melixsettings.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotcurveadapter.h>
#include <MelixWidgets/melixcombobox.h>
#include <WindowComponents/lasercolorgovernor.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include "testpeer/literal.h"

#include <QGroupBox>
#include <QtEndian>

#include <qwt_plot_curve.h>

namespace {

using signaldisplaytest::ProductDeviceTest;

// n little-endian int32 samples: start, start + 1, ...
QByteArray int32s(int count, int start)
{
    QByteArray bytes(4 * count, '\0');
    // qToLittleEndian fixes the byte order whatever the host uses. int32s(3, 7) gives 12 bytes
    // holding 7, 8 and 9.
    for (int i = 0; i < count; ++i)
        qToLittleEndian<qint32>(start + i, bytes.data() + 4 * i);
    return bytes;
}

// A Qwt item that is not attached has a null plot, so the comparison is false for a hidden curve.
bool attached(ScopeChannelCurve *curve, CbcScopeDisplay &display)
{
    return curve->curve()->plot() == display.plot();
}

TEST(CbcScopeDisplay, TenMillisecondsGiveExactSteps)
{
    CbcScopeDisplay display;
    // 10 / 1024 is 0.009765625, which is exact in binary, so adding it up brings no rounding
    // error. The last of the 1024 values is 1023 steps, 9.990234375; the timescale itself is not
    // reached.
    display.onTimescaleChange(10.0);
    const AxisData &x = display.xValues();
    ASSERT_EQ(x.size(), 1024);
    EXPECT_EQ(x.first(), 0.0);
    EXPECT_EQ(x.at(1), 0.009765625);
    EXPECT_EQ(x.last(), 9.990234375);
    EXPECT_EQ(display.channelCurve(2)->xData(), x) << "every curve gets the x values";
}

TEST(CbcScopeDisplay, XValuesAccumulateByRepeatedAddition)
{
    CbcScopeDisplay display;
    // 10.3 / 1024 has no exact binary form, so each addition rounds, and the sums drift away from
    // the products.
    display.onTimescaleChange(10.3);
    const AxisData &x = display.xValues();
    ASSERT_EQ(x.size(), 1024);
    double expected = 0.0;
    int differFromProduct = 0;
    for (int i = 0; i < 1024; ++i) {
        // An exact comparison on purpose: the loop repeats the same additions in the same order,
        // so every bit must agree.
        EXPECT_EQ(x.at(i), expected) << "index " << i;
        if (x.at(i) != i * 10.3 / 1024)
            ++differFromProduct;
        expected += 10.3 / 1024;
    }
    // Guards the test itself. If sums and products were equal everywhere, the loop above could not
    // tell the two methods apart.
    EXPECT_GT(differFromProduct, 0) << "the sums, not the products, are the x values";
}

TEST(CbcScopeDisplay, DataBlocksReachTheirChannelsOnly)
{
    CbcScopeDisplay display;
    display.onTimescaleChange(10.0);
    // Feeds the curve directly, without the observer, so that channel 2 has three points which the
    // next update must leave alone.
    display.channelCurve(2)->updateYAxisData(ScopeChannel(SignalDisplay::BinaryDataBlock(
        blocktest::block('2', int32s(3, 7)), 0)));
    ASSERT_EQ(display.channelCurve(2)->curve()->dataSize(), 3u);

    // The '4' block stands between the other two, so this also shows that a block without a curve
    // does not stop the '3' block behind it.
    display.observer()->updateData(blocktest::block('1', int32s(1024, -5)) + blocktest::block('4', int32s(10, 0))
                                   + blocktest::block('3', int32s(1024, 100)));
    QwtPlotCurve *one = display.channelCurve(1)->curve();
    QwtPlotCurve *two = display.channelCurve(2)->curve();
    QwtPlotCurve *three = display.channelCurve(3)->curve();
    ASSERT_EQ(one->dataSize(), 1024u);
    ASSERT_EQ(three->dataSize(), 1024u);
    EXPECT_EQ(two->dataSize(), 3u) << "channel 2 keeps what it had";
    EXPECT_EQ(one->sample(0), QPointF(0.0, -5.0));
    // The samples start at -5, so the last one is -5 + 1023 = 1018.
    EXPECT_EQ(one->sample(1023), QPointF(9.990234375, 1018.0));
    EXPECT_EQ(three->sample(1), QPointF(0.009765625, 101.0));
    EXPECT_EQ(display.observer()->channels().size(), 3u) << "the '4' block is kept but feeds no curve";

    // 2048 bytes: 512 points against the first 512 x values.
    display.observer()->updateData(blocktest::block('2', int32s(512, 0)));
    // The new block replaces the three old points. With fewer samples than x values, the samples
    // set the number of points.
    ASSERT_EQ(two->dataSize(), 512u);
    EXPECT_EQ(two->sample(511), QPointF(511 * 0.009765625, 511.0));
}

TEST(CbcScopeDisplay, NoPointsBeforeTheTimescale)
{
    CbcScopeDisplay display;
    // 16 samples arrive, but there are no x values yet to pair them with.
    display.observer()->updateData(blocktest::block('1', int32s(16, 0)));
    EXPECT_EQ(display.channelCurve(1)->curve()->dataSize(), 0u);
    // A data value that breaks off: the blocks before it stand.
    display.onTimescaleChange(1.0);
    display.observer()->updateData(blocktest::block('1', int32s(4, 0)) + QByteArray("2x\0", 3));
    // The broken part has an 'x' where the decimal length belongs. Its size of 3 is given
    // explicitly because the literal contains a zero byte. Only the '1' block before it is kept.
    EXPECT_EQ(display.observer()->channels().size(), 1u);
    EXPECT_EQ(display.channelCurve(1)->curve()->dataSize(), 4u);
}

TEST(ScopeChannelCurve, TitlesAndNoAttachmentAtStart)
{
    CbcScopeDisplay display;
    EXPECT_EQ(display.channelCurve(1)->curve()->title().text(), QStringLiteral("Channel 1"));
    EXPECT_EQ(display.channelCurve(3)->curve()->title().text(), QStringLiteral("Channel 3"));
    // 7 is outside the channels 1 to 3, so the title has a word in place of the number.
    ScopeChannelCurve invalid(7, Qt::red);
    EXPECT_EQ(invalid.curve()->title().text(), QStringLiteral("Channel Invalid"));
    // Creating the display is not enough to show a curve; CurvesFollowTheirEnabledParameters
    // covers what attaches it.
    for (int channel = 1; channel <= 3; ++channel)
        EXPECT_FALSE(attached(display.channelCurve(channel), display)) << channel;
    EXPECT_FALSE(display.channelCurve(1)->adapter()->visibilityConfigurable());
}

// Adds the main window, the settings and the color governor to the device fixture, so that
// displays and windows can be built against the pool.
class CbcScope : public ProductDeviceTest
{
protected:
    void SetUp() override
    {
        // Must run first, since the lines below already use the pool.
        ProductDeviceTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // checked here before the pool is touched.
        if (HasFatalFailure())
            return;
        pool->setMainWindow(&mainWindow);
        pool->setMainSettings(&settings);
        pool->addResource(new LaserColorGovernor(pool.get(), &mainWindow), LaserColorGovernor::resourceId);
    }

    // setValue alone changes what the controller holds; the push also reports it to the client.
    // Tests use it for changes made after the display exists, and plain setValue for the starting
    // state.
    void setAndPush(const std::string &path, const std::string &literal)
    {
        peer->setValue(path, literal);
        peer->push(path);
    }

    QWidget mainWindow;
    melix::MelixSettings settings{QStringLiteral("cbc_scope_test")};
};

TEST_F(CbcScope, CurvesFollowTheirEnabledParameters)
{
    // Set before the display is created, so these are the first values it sees.
    peer->setValue("cbc:board:scope:timescale", "10");
    peer->setValue("cbc:board:scope:channel2:enabled", "#t");
    CbcScopeDisplay display;
    ScopeChannelCurve *two = display.channelCurve(2);
    ASSERT_TRUE(waitFor([&] { return attached(two, display); }));
    // The data must wait for the x values, because samples that arrive without them give no
    // points.
    ASSERT_TRUE(waitFor([&] { return display.xValues().size() == 1024; }));

    setAndPush("cbc:board:scope:data",
               testpeer::Literal::binary(blocktest::block('2', int32s(1024, 0)).toStdString()));
    ASSERT_TRUE(waitFor([&] { return two->curve()->dataSize() == 1024; }));

    setAndPush("cbc:board:scope:channel2:enabled", "#f");
    ASSERT_TRUE(waitFor([&] { return !attached(two, display); }));
    setAndPush("cbc:board:scope:channel2:enabled", "#t");
    ASSERT_TRUE(waitFor([&] { return attached(two, display); }));
    // Hiding detaches the curve but keeps its samples, so no new data block is needed after the
    // channel is enabled again.
    EXPECT_EQ(two->curve()->dataSize(), 1024u) << "shown again with its last samples";
    // The test never enables channel 1, so the switching of channel 2 must not have attached it.
    EXPECT_FALSE(attached(display.channelCurve(1), display));
}

TEST_F(CbcScope, CockpitInputWritesAndShowsValues)
{
    peer->setValue("cbc:board:scope:channel1:input", "2");
    CbcScopeWidget widget(pool.get());
    // Connects the widgets to their parameters; the waits below depend on it.
    melix::integrateMelixObjects(&widget, pool.get());
    widget.show();
    auto *input = widget.findChild<MelixComboBox *>(QStringLiteral("channel1Input"));
    ASSERT_NE(input, nullptr);
    // Label and stored value are joined, so one comparison covers order, text and data. The two
    // numberings differ: "Mod-PD DC" is at index 2 but stands for 4.
    QStringList texts;
    for (int i = 0; i < input->count(); ++i)
        texts << input->itemText(i) + QLatin1Char('=') + input->itemData(i).toString();
    EXPECT_EQ(texts, QStringList({"Error Signal=0", "Mod-PD AC=1", "Mod-PD DC=4", "Pol-PD1=2", "Pol-PD2=3"}));

    // The controller holds 2, which must select the entry whose data is 2, not the one at index 2.
    ASSERT_TRUE(waitFor([&] { return input->currentText() == QStringLiteral("Pol-PD1"); }))
        << input->currentText().toStdString();
    // Selects index 2, and the command must carry the entry's data, 4.
    input->setCurrentIndex(input->findText(QStringLiteral("Mod-PD DC")));
    ASSERT_TRUE(waitFor([&] { return receivedCount("(param-set! 'cbc:board:scope:channel1:input 4)") == 1; }))
        << peer->received(testpeer::Line::Command);

    auto *timescale = widget.findChild<MelixDoubleSpinBox *>(QStringLiteral("timescale"));
    ASSERT_NE(timescale, nullptr);
    EXPECT_EQ(timescale->suffix(), QStringLiteral(" ms"));
    EXPECT_EQ(timescale->decimals(), 0);
    QStringList boxes;
    for (QGroupBox *box : widget.findChildren<QGroupBox *>())
        boxes << box->title();
    EXPECT_EQ(boxes, QStringList({"Scope Control", "Channel 1", "Channel 2", "Channel 3", "Timescale"}));
}

// One row of the table below: a system model and a user level, and whether a window is expected
// for laser 2.
struct WindowCase
{
    // Becomes part of the test name, so it must be unique and may hold only letters, digits and
    // underscores.
    const char *name;
    const char *model;
    int userLevel;
    bool window;
};

class CbcWindows : public CbcScope, public ::testing::WithParamInterface<WindowCase>
{
};

TEST_P(CbcWindows, BuiltForACbcHeadAtTheInternalLevelOnly)
{
    const WindowCase &c = GetParam();
    // The level is set on the system and also passed in the model below, so that both agree.
    ASSERT_EQ(system->changeUserLevel(c.userLevel, QString()).code(), 0);
    ASSERT_EQ(system->userLevel(), c.userLevel);
    CbcWindow window(pool.get(), 2, 42);
    window.updateSystemModel(SystemModel(QString::fromLatin1(c.model), {}, c.userLevel), QStringLiteral("KYR pro/2"));
    EXPECT_EQ(window.widget() != nullptr, c.window);
    // The space and the slash both become underscores. The group is expected even when no window
    // is built.
    EXPECT_EQ(window.settingsGroup(), QStringLiteral("KYR_pro_2"));
    if (window.widget()) {
        EXPECT_EQ(window.widget()->windowTitle(), QStringLiteral("Laser 2 - CBC"));
        EXPECT_NE(window.widget()->findChild<CbcScopeWidget *>(), nullptr);
    }
}

// The first three rows differ only in the level, the fourth drops the board, and the last puts it
// on head 1 while the window belongs to laser 2.
INSTANTIATE_TEST_SUITE_P(Models, CbcWindows,
                         ::testing::Values(WindowCase{"InternalWithCbc", "1:DL 2:DL-CBC", 0, true},
                                           WindowCase{"ServiceWithCbc", "1:DL 2:DL-CBC", 1, false},
                                           WindowCase{"UserWithCbc", "1:DL 2:DL-CBC", 3, false},
                                           WindowCase{"InternalWithoutCbc", "1:DL 2:DL-TA", 0, false},
                                           WindowCase{"InternalCbcOnOtherHead", "1:DL-CBC 2:DL", 0, false}),
                         [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

TEST_F(CbcScope, LeavingTheInternalLevelClosesTheWindow)
{
    ASSERT_EQ(system->changeUserLevel(0, QString()).code(), 0);
    CbcWindow window(pool.get(), 1, 42);
    window.updateSystemModel(SystemModel(QStringLiteral("1:DL-CBC"), {}, 0), QStringLiteral("KYR pro"));
    ASSERT_NE(window.widget(), nullptr);
    window.widget()->show();
    // Adapting to the level already in force must not hide the window.
    window.adaptToUserLevel(0);
    EXPECT_TRUE(window.widget()->isVisible());
    window.adaptToUserLevel(1);
    // The window is hidden, not deleted: widget() is still used after the change.
    EXPECT_FALSE(window.widget()->isVisible());
    window.adaptToUserLevel(0);
    EXPECT_FALSE(window.widget()->isVisible()) << "switching back does not reopen it";
}

} // namespace
