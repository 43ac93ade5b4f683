// The master scan control of laser head 2 against the scripted controller.

#include "melixtest/productdevice.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/pushlabel.h>
#include <ScanControlGroupBox/scancontrolgroupbox.h>

#include <QLocale>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The text of the value a literal stands for, as QVariant::toString gives it.
inline QString literalText(const std::string &literal)
{
    // Turns #t into "true", #f into "false" and "\"abc\"" into "abc"; other text passes unchanged.
    // Numbers must therefore be written as QVariant prints them: a double 50.0 prints as "50", so
    // the literal "50.0" would not match it. Escapes inside a quoted string are not resolved.
    if (literal == "#t")
        return QStringLiteral("true");
    if (literal == "#f")
        return QStringLiteral("false");
    QString text = QString::fromStdString(literal);
    // The size check keeps a lone quote as it is, since that one character is both the start and
    // the end of the text.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

// True once the spy has seen a value with that text (earlier updates of the
// old value may still be on their way).
inline bool sawValue(const QSignalSpy &spy, const QString &text)
{
    // Goes through all recorded emissions instead of the last one, and skips those without
    // arguments, because first() needs a non-empty list.
    for (const QList<QVariant> &arguments : spy) {
        if (!arguments.isEmpty() && arguments.first().toString() == text)
            return true;
    }
    return false;
}

// The ids deliberately differ from the positions: item 1 has id 50. A test can thus tell whether
// an id or an index was sent. The units are the source of the suffixes checked below.
QList<ChannelEntry> outputs()
{
    return {ChannelEntry(QStringLiteral("CC Current"), 51, QStringLiteral("mA")),
            ChannelEntry(QStringLiteral("PC Voltage"), 50, QStringLiteral("V")),
            ChannelEntry(QStringLiteral("TC Temperature"), 56, QStringLiteral("K"))};
}

// Here each value equals its position, as the shape is sent by index.
QList<ScanShapeEntry> shapes()
{
    return {ScanShapeEntry(QStringLiteral("Sine"), 0), ScanShapeEntry(QStringLiteral("Triangle"), 1)};
}

// makeBox gives a box that is not bound to the controller yet. Tests that need live values
// integrate it with the pool and connect themselves; the others look at the box as it was built.
class ScanControlGroupBoxTest : public melixtest::ProductDevice
{
protected:
    std::unique_ptr<ScanControlGroupBox> makeBox()
    {
        const SystemModel model(QStringLiteral("1:DL 2:DL-TA"), QMap<int, bool>(), 3);
        // The box is built for the second head of the model, and its parameter names begin with
        // "laser2:scan:".
        return std::make_unique<ScanControlGroupBox>(model.lasers().value(2), outputs(), shapes());
    }

    // Gives null when either the name or the type does not fit, so the form test asserts its
    // pointers before it uses them.
    template <typename T>
    T *child(QWidget *box, const char *name)
    {
        return box->findChild<T *>(QString::fromLatin1(name));
    }

    // The controller's output channel, pushed and waited for.
    void pushOutput(const std::string &literal)
    {
        auto *parameter = find(QStringLiteral("laser2:scan:output-channel"));
        // The spy is set up before the push so that the update cannot slip by. Waiting for the
        // particular value, not just for a signal, keeps a late update of the previous channel
        // from ending the wait too early.
        QSignalSpy arrived(parameter, qOverload<QVariant>(&melix::NexalParameter::valueChanged));
        peer->setValue("laser2:scan:output-channel", literal);
        peer->push("laser2:scan:output-channel");
        ASSERT_TRUE(waitFor([&] { return sawValue(arrived, literalText(literal)); }));
    }
};

TEST_F(ScanControlGroupBoxTest, FormBindsTheHeadsNames)
{
    // No connection is made here, so these are the values the box starts with. The suffixes " Vpp"
    // and " V" hold only until an output channel arrives from the controller.
    auto box = makeBox();
    EXPECT_EQ(box->title(), QStringLiteral("SC - Master"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Master Scan Control"));
    EXPECT_EQ(box->minimumWidth(), 330);
    EXPECT_EQ(box->maximumWidth(), 330);
    EXPECT_EQ(box->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(box->property("StyleSheetRole").toString(), QStringLiteral("GroupBoxNoTopPadding"));

    auto *toggle = child<MelixLedToggleButton>(box.get(), "_tLedToggleButton_ScanEnabled");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->property("ParameterName").toString(), QStringLiteral("laser2:scan:enabled"));
    EXPECT_EQ(toggle->text(), QStringLiteral("Enable"));

    auto *amplitude = child<MelixDoubleSpinBox>(box.get(), "_tDSpinBox_ScanAmplitude");
    auto *offset = child<MelixDoubleSpinBox>(box.get(), "_tDSpinBox_ScanOffset");
    auto *frequency = child<MelixDoubleSpinBox>(box.get(), "_tDSpinBox_ScanFrequency");
    auto *output = child<MelixComboBox>(box.get(), "_tComboBox_ScanOutput");
    auto *shape = child<MelixComboBox>(box.get(), "_tComboBox_ScanShape");
    ASSERT_TRUE(amplitude && offset && frequency && output && shape);
    EXPECT_EQ(amplitude->property("ParameterName").toString(), QStringLiteral("laser2:scan:amplitude"));
    EXPECT_EQ(offset->property("ParameterName").toString(), QStringLiteral("laser2:scan:offset"));
    EXPECT_EQ(frequency->property("ParameterName").toString(), QStringLiteral("laser2:scan:frequency"));
    EXPECT_EQ(output->property("ParameterName").toString(), QStringLiteral("laser2:scan:output-channel"));
    EXPECT_EQ(shape->property("ParameterName").toString(), QStringLiteral("laser2:scan:signal-type"));

    EXPECT_EQ(amplitude->decimals(), 6);
    EXPECT_EQ(amplitude->minimum(), -999);
    EXPECT_EQ(amplitude->maximum(), 999);
    EXPECT_EQ(amplitude->suffix(), QStringLiteral(" Vpp"));
    EXPECT_EQ(offset->decimals(), 6);
    EXPECT_EQ(offset->suffix(), QStringLiteral(" V"));
    EXPECT_EQ(frequency->decimals(), 2);
    EXPECT_EQ(frequency->maximum(), 99999);
    EXPECT_EQ(frequency->suffix(), QStringLiteral(" Hz"));

    // Both directions use the item's id, so the controller's 50 selects "PC Voltage" although that
    // item is at position 1.
    EXPECT_FALSE(output->property("SendIndexNotUserData").toBool());
    EXPECT_FALSE(output->property("ReceiveIndexNotUserData").toBool());
    ASSERT_EQ(output->count(), 3);
    EXPECT_EQ(output->itemData(1).toInt(), 50);
    ASSERT_EQ(shape->count(), 2);
    EXPECT_EQ(shape->itemText(1), QStringLiteral("Triangle"));
    // The shape travels as the item's position.
    EXPECT_TRUE(!shape->property("SendIndexNotUserData").isValid()
                || shape->property("SendIndexNotUserData").toBool());
}

TEST_F(ScanControlGroupBoxTest, ExtensionOpensOnAClick)
{
    auto box = makeBox();
    // isVisible() is true only if the parents are visible too, so without this the extension would
    // stay invisible even after the click.
    box->show();
    auto *extension = child<QWidget>(box.get(), "widgetScExtender");
    auto *expander = child<PushLabel>(box.get(), "_ExtenderPushLabel");
    ASSERT_TRUE(extension && expander);
    EXPECT_FALSE(extension->isVisible());
    EXPECT_EQ(extension->property("StyleSheetRole").toString(), QStringLiteral("TransparentWidget"));
    QTest::mouseClick(expander, Qt::LeftButton);
    EXPECT_TRUE(extension->isVisible());
}

TEST_F(ScanControlGroupBoxTest, SuffixesFollowTheOutputsUnit)
{
    // Stored before the connection, so channel 51 arrives as the first value and no push is
    // needed.
    peer->setValue("laser2:scan:output-channel", "51");
    auto box = makeBox();
    melix::integrateMelixObjects(box.get(), pool.get());
    connectToPeer();
    auto *amplitude = child<MelixDoubleSpinBox>(box.get(), "_tDSpinBox_ScanAmplitude");
    auto *offset = child<MelixDoubleSpinBox>(box.get(), "_tDSpinBox_ScanOffset");
    auto *output = child<MelixComboBox>(box.get(), "_tComboBox_ScanOutput");

    // Waits for the first suffix made from a unit. The one set at construction is " Vpp", so the
    // wait cannot end before channel 51 has been handled.
    ASSERT_TRUE(waitFor([&] { return amplitude->suffix() == QStringLiteral(" mA pp"); }));
    EXPECT_EQ(offset->suffix(), QStringLiteral(" mA"));
    EXPECT_TRUE(waitFor([&] { return output->currentText() == QStringLiteral("CC Current"); }));

    struct Case
    {
        const char *literal;
        const char *amplitude;
        const char *offset;
    };
    // The amplitude suffix is a space, the unit and " pp"; the offset suffix is a space and the
    // unit. Channel 56 has the unit K, which the amplitude keeps while the offset shows °C.
    // Channel 99 is not among the outputs, so its unit is empty: the amplitude is left with two
    // spaces before "pp" and the offset with a single space.
    const Case cases[] = {{"56", " K pp", " °C"}, {"50", " V pp", " V"}, {"99", "  pp", " "}};
    for (const Case &c : cases) {
        pushOutput(c.literal);
        // Checked without another wait, so the suffixes must be updated along with the channel
        // value. The degree sign takes two bytes in UTF-8, hence fromUtf8 and not fromLatin1.
        EXPECT_EQ(amplitude->suffix(), QString::fromUtf8(c.amplitude)) << c.literal;
        EXPECT_EQ(offset->suffix(), QString::fromUtf8(c.offset)) << c.literal;
    }
}

TEST_F(ScanControlGroupBoxTest, ChoosingAnOutputWritesItsId)
{
    peer->setValue("laser2:scan:output-channel", "51");
    auto box = makeBox();
    melix::integrateMelixObjects(box.get(), pool.get());
    connectToPeer();
    auto *output = child<MelixComboBox>(box.get(), "_tComboBox_ScanOutput");
    // The controller's own value has to be shown before the choice is made; arriving later, it
    // could set the box back to "CC Current".
    ASSERT_TRUE(waitFor([&] { return output->currentText() == QStringLiteral("CC Current"); }));
    output->setCurrentIndex(output->findText(QStringLiteral("PC Voltage")));
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:scan:output-channel 50)"));
}

} // namespace
