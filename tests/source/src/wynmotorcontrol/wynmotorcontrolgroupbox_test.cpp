// The Wyn motor control against the scripted controller.

#include "melixtest/productdevice.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/pushlabel.h>
#include <WynMotorControl/wynmotorcontrolgroupbox.h>

#include <QTest>

#include <memory>

namespace {

// The text of the value a literal stands for, as QVariant::toString gives it.
inline QString literalText(const std::string &literal)
{
    // The literal is compared whole, so just the exact spellings #t and #f are turned into the
    // words QVariant::toString gives for a bool.
    if (literal == "#t")
        return QStringLiteral("true");
    if (literal == "#f")
        return QStringLiteral("false");
    QString text = QString::fromStdString(literal);
    // The length check keeps a lone quote character from passing as both the opening and the
    // closing one. A quoted literal of five characters such as "abc" gives mid(1, 3), that is abc.
    // Escapes inside the quotes are left as they stand.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

// True once the spy has seen a value with that text (earlier updates of the
// old value may still be on their way).
inline bool sawValue(const QSignalSpy &spy, const QString &text)
{
    // The whole record is searched, not just its last entry, so a value counts even when another
    // one has arrived after it.
    for (const QList<QVariant> &arguments : spy) {
        if (!arguments.isEmpty() && arguments.first().toString() == text)
            return true;
    }
    return false;
}

// The second argument is the id the controller uses. The ids skip 3, so "Fast In 4" is the fourth
// entry but has id 4, and a mix-up of position and id would show up in the exchange test.
QList<ChannelEntry> inputs()
{
    return {ChannelEntry(QStringLiteral("Fine In 1"), 0, QString()),
            ChannelEntry(QStringLiteral("Fine In 2"), 1, QString()),
            ChannelEntry(QStringLiteral("Fast In 3"), 2, QString()),
            ChannelEntry(QStringLiteral("Fast In 4"), 4, QString())};
}

class WynMotorControlGroupBoxTest : public melixtest::ProductDevice
{
protected:
    MelixComboBox *signalInput(QWidget *box)
    {
        return box->findChild<MelixComboBox *>(QStringLiteral("_ArcInputChannelComboBox"));
    }

    // Sets the value at the peer, pushes it and returns once the program has reported it. The
    // failed assertion of a timeout leaves just this helper, and the calling test runs on.
    void pushSignal(const std::string &literal)
    {
        auto *parameter = find(QStringLiteral("laser1:wyn:remote-control:signal"));
        // The spy has to exist before the push, or an update that comes quickly would be missed
        // and the wait would time out.
        QSignalSpy arrived(parameter, qOverload<QVariant>(&melix::NexalParameter::valueChanged));
        peer->setValue("laser1:wyn:remote-control:signal", literal);
        peer->push("laser1:wyn:remote-control:signal");
        ASSERT_TRUE(waitFor([&] { return sawValue(arrived, literalText(literal)); }));
    }
};

TEST_F(WynMotorControlGroupBoxTest, EmptyListOffersOnlyNone)
{
    // The braces matter: with empty parentheses in their place the line would declare a function
    // instead of a box.
    WynMotorControlGroupBox box(QList<ChannelEntry>{});
    ASSERT_NE(signalInput(&box), nullptr);
    ASSERT_EQ(signalInput(&box)->count(), 1);
    EXPECT_EQ(signalInput(&box)->itemText(0), QStringLiteral("None"));
    // The entry for no input carries the id -3, the same number the exchange test pushes to get
    // "None" selected.
    EXPECT_EQ(signalInput(&box)->itemData(0).toInt(), -3);
}

TEST_F(WynMotorControlGroupBoxTest, FormKeepsAbsoluteNames)
{
    // The box is never bound to a pool here, so the names read below are those it is built with.
    WynMotorControlGroupBox box(inputs());
    EXPECT_EQ(box.title(), QStringLiteral("Motor Control"));
    EXPECT_EQ(box.minimumWidth(), 320);
    EXPECT_EQ(box.maximumWidth(), 320);
    QStringList names;
    for (QObject *object : box.findChildren<QObject *>()) {
        // An object without this property gives an invalid QVariant and so an empty string, which
        // the next check drops.
        const QString name = object->property("ParameterName").toString();
        if (!name.isEmpty())
            names << name;
    }
    for (const char *expected :
         {"laser1:wyn:wavelength-set", "laser1:wyn:wavelength-act", "laser1:wyn:mode-control:loop-enabled",
          "laser1:wyn:motor:microsteps", "laser1:wyn:remote-control:enabled",
          "laser1:wyn:remote-control:signal", "laser1:wyn:remote-control:factor"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;

    auto *factor = box.findChild<MelixDoubleSpinBox *>(QStringLiteral("_tDSpinbox_ArcFactor"));
    ASSERT_NE(factor, nullptr);
    EXPECT_EQ(factor->minimum(), -9999);
    EXPECT_EQ(factor->maximum(), 9999);
    EXPECT_EQ(factor->suffix(), QStringLiteral(" nm/V"));

    // Tab order: set point, actual value, the three toggles, input, factor.
    QWidget *setPoint = box.findChild<QWidget *>(QStringLiteral("_tDSpinbox_WavelengthSet"));
    QStringList order;
    QWidget *widget = setPoint;
    // The focus chain is a ring, so the walk needs an upper bound to end. If the set point is
    // missing the list stays empty, and the first comparison below fails.
    for (int i = 0; i < 60 && widget; ++i) {
        order << widget->objectName();
        widget = widget->nextInFocusChain();
    }
    const QStringList expected{QStringLiteral("_tDSpinbox_WavelengthSet"), QStringLiteral("_tBoxLabel_WavelengthAct"),
                               QStringLiteral("_tLedToggleButton_Ravlen"), QStringLiteral("_tLedToggleButton_MicroSteps"),
                               QStringLiteral("_tLedToggleButton_RemoteControl"),
                               QStringLiteral("_ArcInputChannelComboBox"), QStringLiteral("_tDSpinbox_ArcFactor")};
    // Positions must rise strictly, but other widgets may lie between the expected ones. A missing
    // name gives -1, which is never greater than the last position, so it fails as well.
    int last = -1;
    for (const QString &name : expected) {
        const int at = order.indexOf(name);
        EXPECT_GT(at, last) << name.toStdString();
        last = at;
    }
}

TEST_F(WynMotorControlGroupBoxTest, ExtenderStartsCollapsed)
{
    WynMotorControlGroupBox box(inputs());
    // isVisible is true just for widgets whose parents are shown too, so the box must be on screen
    // before the expander's effect can be seen.
    box.show();
    auto *area = box.findChild<QWidget *>(QStringLiteral("_ScanSpeedExtenderWidget"));
    auto *expander = box.findChild<PushLabel *>(QStringLiteral("_ScanSpeedExtenderPushLabel"));
    ASSERT_TRUE(area && expander);
    EXPECT_FALSE(area->isVisible());
    QTest::mouseClick(expander, Qt::LeftButton);
    EXPECT_TRUE(area->isVisible());
    QTest::mouseClick(expander, Qt::LeftButton);
    EXPECT_FALSE(area->isVisible());
}

TEST_F(WynMotorControlGroupBoxTest, SignalInputExchangesIds)
{
    // Both values are in place before the connection is made; the first wait below expects the
    // list box to take up the 2 with no push from the test.
    peer->setValue("laser1:wyn:remote-control:signal", "2");
    peer->setValue("laser1:wyn:wavelength-act", "1550.123456789");
    WynMotorControlGroupBox box(inputs());
    melix::integrateMelixObjects(&box, pool.get());
    box.show();
    // The list box sits in the extender, shown once it is opened.
    QTest::mouseClick(box.findChild<PushLabel *>(QStringLiteral("_ScanSpeedExtenderPushLabel")), Qt::LeftButton);
    connectToPeer();
    MelixComboBox *combo = signalInput(&box);
    ASSERT_TRUE(waitFor([&] { return combo->currentText() == QStringLiteral("Fast In 3"); }));

    pushSignal("-3");
    EXPECT_TRUE(waitFor([&] { return combo->currentText() == QStringLiteral("None"); }));
    pushSignal("4");
    EXPECT_TRUE(waitFor([&] { return combo->currentText() == QStringLiteral("Fast In 4"); }));
    // No entry has the id 7 (they are -3, 0, 1, 2 and 4), so the selection is cleared and does not
    // stay on "Fast In 4".
    pushSignal("7");
    EXPECT_TRUE(waitFor([&] { return combo->currentIndex() == -1; }));

    // The other direction: picking an entry sends its id. "Fine In 1" has id 0, hence the 0 at the
    // end of the command.
    combo->setCurrentIndex(combo->findText(QStringLiteral("Fine In 1")));
    EXPECT_TRUE(commandReceived("(param-set! 'laser1:wyn:remote-control:signal 0)"));

    auto *actual = box.findChild<MelixBoxLabel *>(QStringLiteral("_tBoxLabel_WavelengthAct"));
    find(QStringLiteral("laser1:wyn:wavelength-act"))->query();
    // The value is rounded to five decimals, 1550.123456789 becoming 1550.12346. The five blanks
    // after the unit belong to the text and are compared too.
    EXPECT_TRUE(waitFor([&] { return actual->text() == QStringLiteral("1550.12346 nm     "); }))
        << actual->text().toStdString();
}

} // namespace
