// The lamps: the style table rendered and sampled at the centre, the darkened
// colours of disabled lamps, the bi-, tri- and quad-state rules, the LED
// toggle button's layout, auto lamp, style-sheet size and activation, and
// lamps bound to the scripted controller.

#include "boundformtest.h"

#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/ledbuttonbase.h>
#include <MelixWidgets/melixbistateled.h>
#include <MelixWidgets/melixled.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixquadstateled.h>
#include <MelixWidgets/melixtristateled.h>

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testpeer::Line;
using widgettest::waitFor;

namespace {

// The colour a radial gradient with centre (0.5, 0.5), radius 0.6 and focal
// point (0.3, 0.3) in bounding-box coordinates has at the centre: the ray
// from the focal point through the centre meets the circle at 0.2*sqrt(2) +
// 0.6 from the focal point, so the centre lies at t = 0.2*sqrt(2) / that;
// the colour is interpolated between the stops at 0.2 and 1.0.
QColor expectedCentre(const QColor &at02, const QColor &at1)
{
    // The focal point (0.3, 0.3) is 0.2 to the left of and above the centre, hence 0.2 * sqrt(2) =
    // 0.283. That gives t = 0.283 / 0.883 = 0.320 and f = 0.120 / 0.8 = 0.150, so the centre shows
    // about 15 % of the way from the stop at 0.2 to the one at 1.0. For GreenOn the green channel
    // is 255 + 0.150 * (50 - 255), about 224.
    const double toCentre = 0.2 * std::sqrt(2.0);
    const double t = toCentre / (toCentre + 0.6);
    // This holds only while t is at least 0.2. A focal point nearer the centre would put the
    // centre before the stop at 0.2, where the first stop of the style counts too.
    const double f = (t - 0.2) / 0.8;
    auto mix = [f](int a, int b) { return int(std::lround(a + f * (b - a))); };
    return QColor(mix(at02.red(), at1.red()), mix(at02.green(), at1.green()),
                  mix(at02.blue(), at1.blue()), mix(at02.alpha(), at1.alpha()));
}

// Compares channel by channel, alpha included, so a lamp that was not painted at all fails even
// where its colour is black. The tolerance takes up the rounding of the gradient and of the
// premultiplied image.
bool near(const QColor &a, const QColor &b, int tolerance = 4)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance
           && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// googletest cannot print a QColor readably, so the failure messages get the four channels as a
// std::string, alpha last.
std::string describe(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha())
        .toStdString();
}

// Paints the lamp as it would appear on screen, without showing it. DrawChildren is passed alone
// because the default flags also draw the window background, which would fill the corners that the
// style test expects to be empty.
QImage renderLed(MelixLED &led)
{
    QImage image(led.size(), QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size holds undefined pixels, so it has to be cleared before something
    // partly transparent is painted on it.
    image.fill(Qt::transparent);
    led.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The middle of an odd-sized image is a whole pixel: for 21 x 21 it is pixel 10, whose own middle
// at 10.5 is exactly the gradient's centre. With an even size the sample would be half a pixel off
// the point that expectedCentre() computes.
QColor centreOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// ---- the lamp --------------------------------------------------------------------------------

TEST(Led, EveryStyleIsPaintedWithItsGradient)
{
    // Two stops per style are enough here, because the centre lies between 0.2 and 1.0. The stop
    // at 0.0 has no influence on the sampled pixel and is checked separately, for GreenOn, after
    // the loop.
    struct Row
    {
        MelixLED::LedStyles style;
        QColor at02;
        QColor at1;
    };
    // The stops at 0.2 and 1.0 of the style table.
    const std::vector<Row> table = {
        {MelixLED::GreenOn, {0, 255, 0}, {0, 50, 0}},
        {MelixLED::GreenOff, {48, 76, 48}, {0, 100, 0}},
        {MelixLED::RedOn, {200, 0, 0}, {100, 0, 0}},
        {MelixLED::RedOff, {50, 0, 0}, {100, 0, 0}},
        {MelixLED::OrangeOn, {255, 85, 0}, {100, 0, 0}},
        {MelixLED::OrangeOff, {50, 20, 0}, {100, 50, 0}},
        {MelixLED::LightOrangeOn, {255, 127, 0}, {178, 86, 0}},
        {MelixLED::LightOrangeOff, {153, 81, 15}, {107, 55, 10}},
        {MelixLED::YellowOn, {234, 227, 15}, {177, 177, 0}},
        {MelixLED::YellowOff, {80, 78, 30}, {71, 71, 43}},
        {MelixLED::BlueOn, {52, 140, 255}, {0, 0, 127}},
        {MelixLED::BlueOff, {45, 50, 71}, {0, 0, 70}},
        {MelixLED::WhiteOn, {240, 240, 240}, {200, 200, 200}},
        {MelixLED::WhiteOff, {80, 80, 80}, {100, 100, 100}},
        {MelixLED::Grey, {230, 230, 230}, {150, 150, 150}},
        {MelixLED::Transparent, QColor(0, 0, 0, 0), QColor(0, 0, 0, 0)},
    };
    // One lamp goes through the whole table, so the loop also shows that a style set later
    // replaces the one before it and leaves no trace of it.
    MelixLED led;
    // The sampling rests on this size, so a different one ends the test instead of producing a
    // list of wrong colours.
    ASSERT_EQ(led.size(), QSize(21, 21));
    EXPECT_EQ(led.ledStyle(), MelixLED::Grey);
    for (const Row &row : table) {
        led.setLedStyle(row.style);
        const QColor expected = expectedCentre(row.at02, row.at1);
        const QColor centre = centreOf(renderLed(led));
        EXPECT_TRUE(near(centre, expected))
            << MelixLED::styleName(row.style).toStdString() << " " << describe(centre)
            << " expected " << describe(expected);
        // The corners stay empty: the lamp is round.
        EXPECT_EQ(renderLed(led).pixelColor(0, 0).alpha(), 0);
    }
    EXPECT_EQ(MelixLED::styleStops(MelixLED::GreenOn).first().second, QColor(150, 255, 150));
    EXPECT_EQ(MelixLED::styleStops(MelixLED::GreenOn).first().first, 0.0);
    // The name can be looked up by number as well: 14 is the position of Grey in the table above,
    // counted from 0 at GreenOn.
    EXPECT_EQ(MelixLED::styleName(14), QStringLiteral("Grey"));
}

TEST(Led, ADisabledLampIsDarkenedUnlessOnlyItsButtonIsDisabled)
{
    // darker(200) halves the brightness, so the green of about 224 at the centre becomes about
    // 112. Halving the mixed colour gives the same as mixing halved stops, apart from rounding
    // that near() accepts.
    const QColor normal = expectedCentre({0, 255, 0}, {0, 50, 0});
    const QColor darkened = normal.darker(200);

    // The lamp is disabled through its parent, with no setEnabled() call of its own. For a lamp
    // that is not embedded this inherited state is enough to darken it.
    QWidget form;
    auto *led = new MelixLED(&form);
    led->setLedStyle(MelixLED::GreenOn);
    form.setEnabled(false);
    EXPECT_TRUE(near(centreOf(renderLed(*led)), darkened)) << describe(centreOf(renderLed(*led)));

    // Inside a disabled button the lamp keeps its colours ...
    QPushButton button;
    auto *embedded = new MelixLED(&button);
    embedded->setLedStyle(MelixLED::GreenOn);
    // This flag makes the difference to the first lamp. An embedded lamp tells a state inherited
    // from its button apart from its own setEnabled(false) and is darkened for the latter alone.
    embedded->setEmbedded(true);
    button.setEnabled(false);
    QImage image(21, 21, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block destroys the painter, and so ends the painting, before the image is
        // sampled. drawLed() is called directly, which paints the lamp into a given rectangle
        // without going through the widget's own paint event.
        QPainter painter(&image);
        embedded->drawLed(&painter, QRect(0, 0, 21, 21));
    }
    EXPECT_TRUE(near(centreOf(image), normal)) << describe(centreOf(image));
    // ... unless it was disabled itself.
    embedded->setEnabled(false);
    // Cleared so that the colour sampled next comes from the second drawing alone.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        embedded->drawLed(&painter, QRect(0, 0, 21, 21));
    }
    EXPECT_TRUE(near(centreOf(image), darkened)) << describe(centreOf(image));
}

TEST(Led, SizeFromTheStyleSheetOrCustom)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *led = new MelixLED(&form);
    auto *button = new MelixLedToggleButton(&form);
    layout->addWidget(led);
    layout->addWidget(button);
    // 13 is the button's lamp size with no style sheet. The layout test further down relies on it.
    EXPECT_EQ(button->styleSheetAdjustedLedSize(), 13u);
    form.setStyleSheet(QStringLiteral("MelixLED { qproperty-StyleSheetAdjustedLedSize: 17; }\n"
                                      "MelixLedToggleButton { qproperty-StyleSheetAdjustedLedSize: "
                                      "11; }"));
    // Qt sets qproperty- values when a widget is polished, which normally happens on the first
    // show. This form is not shown, so without these two calls both sizes would still be the
    // defaults.
    led->ensurePolished();
    button->ensurePolished();
    EXPECT_EQ(led->styleSheetAdjustedLedSize(), 17u);
    // The lamp takes the size as both minimum and maximum, so the layout can neither stretch nor
    // squeeze it. The button takes it as the size of the lamp it draws and reports it through
    // ledSize().
    EXPECT_EQ(led->minimumSize(), QSize(17, 17));
    EXPECT_EQ(led->maximumSize(), QSize(17, 17));
    EXPECT_EQ(button->styleSheetAdjustedLedSize(), 11u);
    EXPECT_EQ(button->ledSize(), 11);

    // The custom size is stored but has no effect while the style sheet's size is in use.
    // Switching that off below applies the stored 9 at once, without a second setCustomLedSize().
    led->setCustomLedSize(9);
    EXPECT_EQ(led->maximumSize(), QSize(17, 17));
    led->setUseLedSizeFromStyleSheet(false);
    EXPECT_EQ(led->minimumSize(), QSize(9, 9));
    EXPECT_EQ(led->maximumSize(), QSize(9, 9));
}

TEST(Led, ANewStyleAsksForARepaintOnce)
{
    MelixLED led;
    QSignalSpy updates(&led, &MelixLED::needsPaintUpdate);
    // The first call changes Grey to RedOn and signals. The second finds the style already set and
    // stays silent, so the count is 1 and not 2.
    led.setLedStyle(MelixLED::RedOn);
    led.setLedStyle(MelixLED::RedOn);
    EXPECT_EQ(updates.count(), 1);
    // The embedded flag and the enabled state both decide whether the lamp is darkened, so a
    // change of either asks for a repaint too, although the style is the same.
    led.setEmbedded(true);
    EXPECT_EQ(updates.count(), 2);
    led.setEnabled(false);
    EXPECT_EQ(updates.count(), 3);
}

// ---- bound lamps --------------------------------------------------------------------------

TEST(BistateLed, ShowsTheInitialValueUntilTheFirstValue)
{
    // Both styles start as Grey, so whichever one the initial value selects, an unconfigured lamp
    // is grey.
    MelixBistateLED led;
    EXPECT_EQ(led.ledStyle(), MelixLED::Grey);
    led.setTrueStyle(MelixLED::GreenOn);
    led.setFalseStyle(MelixLED::RedOn);
    // Before any value the false style (of InitialValue false) is shown at once.
    EXPECT_EQ(led.ledStyle(), MelixLED::RedOn);
    led.setInitialValue(true);
    EXPECT_EQ(led.ledStyle(), MelixLED::GreenOn);

    // From the first value on, the value and not InitialValue selects the style. A new
    // InitialValue is then merely remembered, while a change to the style in use shows at once, as
    // OrangeOn does below.
    led.setValue(false);
    EXPECT_EQ(led.ledStyle(), MelixLED::RedOn);
    // After a value, InitialValue changes nothing until a RESET.
    led.setInitialValue(true);
    EXPECT_EQ(led.ledStyle(), MelixLED::RedOn);
    led.setFalseStyle(MelixLED::OrangeOn);
    EXPECT_EQ(led.ledStyle(), MelixLED::OrangeOn);
    // Losing the connection drops the last value (false, shown as OrangeOn) and returns to the
    // remembered InitialValue, by now true, hence GreenOn. The lamp is disabled as well, so that a
    // stale state is not taken for a current one.
    led.parameterStateChanged(MelixObjectParameterStates::Disconnected);
    EXPECT_EQ(led.ledStyle(), MelixLED::GreenOn);
    EXPECT_FALSE(led.isEnabled());
    // A lamp has nothing to write, so read access is enough to enable it.
    led.parameterStateChanged(MelixObjectParameterStates::ReadOnly);
    EXPECT_TRUE(led.isEnabled());

    led.setNexalObjectName(QStringLiteral("laser1:emission"));
    EXPECT_EQ(led.property("DocumentationInfoText").toString(),
              QStringLiteral("Parameter: laser1:emission\nTrueStyle: GreenOn\nFalseStyle: "
                             "OrangeOn\n\nInitial-Value: true"));
}

TEST(MultiStateLeds, TheFirstTrueValueChoosesTheStyle)
{
    MelixTristateLED tri;
    tri.setStyle1(MelixLED::RedOn);
    tri.setStyle2(MelixLED::YellowOn);
    tri.setStyleElse(MelixLED::GreenOff);
    // Neither value has been set, and both count as false, so the else style applies at once.
    EXPECT_EQ(tri.ledStyle(), MelixLED::GreenOff);
    tri.setValue2(true);
    EXPECT_EQ(tri.ledStyle(), MelixLED::YellowOn);
    // Value 2 is still true here. The lower number wins, whatever the order in which the values
    // were set.
    tri.setValue1(true);
    EXPECT_EQ(tri.ledStyle(), MelixLED::RedOn);

    MelixQuadStateLED quad;
    quad.setStyle1(MelixLED::RedOn);
    quad.setStyle2(MelixLED::YellowOn);
    quad.setStyle3(MelixLED::BlueOn);
    quad.setStyleElse(MelixLED::GreenOff);
    struct Case
    {
        bool v1, v2, v3;
        MelixLED::LedStyles style;
    };
    // The rows run one after the other on the same lamp. The third has values 2 and 3 true and
    // expects style 2, the fourth has all three true and expects style 1.
    const std::vector<Case> cases = {
        {false, false, false, MelixLED::GreenOff}, {false, false, true, MelixLED::BlueOn},
        {false, true, true, MelixLED::YellowOn},   {true, true, true, MelixLED::RedOn},
        {true, false, false, MelixLED::RedOn},
    };
    for (const Case &c : cases) {
        // The setters run one by one, so the lamp may pass through other styles on the way. The
        // style is compared once the three values are in place.
        quad.setValue1(c.v1);
        quad.setValue2(c.v2);
        quad.setValue3(c.v3);
        EXPECT_EQ(quad.ledStyle(), c.style) << c.v1 << c.v2 << c.v3;
    }

    // RESET restores the recorded values.
    quad.setValue1(false);
    quad.setValue2(false);
    quad.setValue3(true);
    // Records false, false, true. Value 1 then turns the lamp to RedOn, and the reset has to bring
    // back all three recorded values for BlueOn to show.
    quad.setCurrentAsInitialState();
    quad.setValue1(true);
    quad.resetInitialState();
    EXPECT_EQ(quad.ledStyle(), MelixLED::BlueOn);
}

TEST(MultiStateLeds, TheLowestStateIsAppliedOncePerChange)
{
    MelixTristateLED tri;
    tri.parameter1StateChanged(MelixObjectParameterStates::ReadWrite);
    // One of the two parameters has reported, and nothing is applied yet: appliedState() is 0
    // until the second report comes in.
    EXPECT_EQ(tri.appliedState(), 0);
    tri.parameter2StateChanged(MelixObjectParameterStates::Disconnected);
    // The combined state is the lowest one reported. Disconnected (1) outweighs the ReadWrite of
    // the first parameter, since a lamp with one value missing cannot be evaluated.
    EXPECT_EQ(tri.appliedState(), 1);
    EXPECT_FALSE(tri.isEnabled());
    // The same combined state is not applied again.
    tri.setEnabled(true);
    // Enabling the lamp by hand serves as a probe: if the unchanged state were applied again, the
    // lamp would be disabled once more.
    tri.parameter2StateChanged(MelixObjectParameterStates::Disconnected);
    EXPECT_TRUE(tri.isEnabled());
    tri.parameter2StateChanged(MelixObjectParameterStates::ReadOnly);
    EXPECT_EQ(tri.appliedState(), 3);

    MelixQuadStateLED quad;
    quad.parameter1StateChanged(MelixObjectParameterStates::ReadWrite);
    quad.parameter2StateChanged(MelixObjectParameterStates::ReadOnly);
    quad.parameter3StateChanged(MelixObjectParameterStates::NoAccess);
    // The lowest of ReadWrite, ReadOnly (3) and NoAccess (2) is 2, and here it comes from the
    // parameter that reported last.
    EXPECT_EQ(quad.appliedState(), 2);
}

TEST(MultiStateLeds, DocumentationTexts)
{
    MelixTristateLED tri;
    tri.setNexalObjectName(QStringLiteral("a"));
    tri.setNexalObjectName2(QStringLiteral("b"));
    tri.setStyle1(MelixLED::RedOn);
    EXPECT_EQ(tri.property("DocumentationInfoText").toString(),
              QStringLiteral("Parameter1: a\nStyle1: RedOn\n\nParameter2: b\nStyle2: Grey\n\n"
                             "StyleElse: Grey"));
    MelixQuadStateLED quad;
    // The name is set through the property that a form file uses, and it has to reach the text
    // just as the setters' names do. Unnamed parameters read "none", unset styles "Grey".
    quad.setProperty("ParameterName3", QStringLiteral("c"));
    quad.setStyle3(MelixLED::BlueOn);
    EXPECT_EQ(quad.property("DocumentationInfoText").toString(),
              QStringLiteral("Parameter1: none\nStyle1: Grey\n\nParameter2: none\nStyle2: Grey\n\n"
                             "Parameter3: c\nStyle3: BlueOn\n\nStyleElse: Grey"));
}

// ---- the LED toggle button ------------------------------------------------------------------

TEST(LedToggleButton, PlacesLampAndText)
{
    MelixLedToggleButton button;
    const QRect contents(0, 0, 100, 21);
    QRect led;
    QRect text;
    // Lamp right, at the padding: its left is 16 left of C's right.
    button.layoutLedAndText(contents, 60, &led, &text);
    // QRect::right() is the last pixel, 99, so the lamp covers x = 83 to 95. Its top is (21 - 13)
    // / 2 = 4. The text then covers 11 to 70.
    EXPECT_EQ(led, QRect(contents.right() - 16, 4, 13, 13));
    // The text is centred in the rest: (100 - 13 - 3 - 60) / 2 = 12 left of the lamp.
    EXPECT_EQ(text, QRect(led.left() - 12 - 60, 0, 60, 21));

    button.setLedRightNotLeft(false);
    button.layoutLedAndText(contents, 60, &led, &text);
    // Mirrored: the lamp covers 3 to 15, and the text starts at 15 + 12 = 27.
    EXPECT_EQ(led.left(), 3);
    EXPECT_EQ(text.left(), led.right() + 12);

    // Sticky, lamp right: free 22, margin 11.
    button.setStickLedToTextNotPadding(true);
    button.setLedRightNotLeft(true);
    button.layoutLedAndText(contents, 60, &led, &text);
    // The lamp now follows the text instead of the edge. The text covers 11 to 70 and the lamp
    // starts 5 further on, at 75, so the pair as a whole is centred.
    EXPECT_EQ(text.left(), 11);
    EXPECT_EQ(led.left(), 75);
    // Sticky with little room: the lamp keeps the padding distance.
    button.setLedRightNotLeft(false);
    button.layoutLedAndText(contents, 78, &led, &text);
    // With 78 for the text, (100 - 13 - 5 - 78) / 2 leaves a margin of 2, less than the padding of
    // 3, so the padding is used. The text starts at 15 + 5 = 20.
    EXPECT_EQ(led.left(), 3);
    EXPECT_EQ(text.left(), led.right() + 5);

    // A larger lamp makes the size hint wider by as much.
    button.setText(QStringLiteral("Emission of the laser head"));
    // The hint is compared with an earlier one of the same button, which keeps the test
    // independent of the font and the widget style.
    const int width = button.sizeHint().width();
    button.setUseLedSizeFromStyleSheet(false);
    button.setCustomLedSize(25);
    EXPECT_EQ(button.sizeHint().width(), width + 25 - 13);
}

TEST(LedToggleButton, AnAutoLampIsCreatedOnceAndDeletedWhenSwitchedOff)
{
    MelixLedToggleButton button;
    EXPECT_EQ(button.led(), nullptr);
    EXPECT_EQ(button.property("DocumentationInfoText").toString(),
              QStringLiteral("-- MelixToggleButton --\nParameter: none\n\n-- LED --\n"
                             "No LED registered!"));
    // Set before the lamp exists, so the button has to keep the name and hand it over when it
    // creates the lamp.
    button.setAutoLedParameterName(QStringLiteral(":emission"));
    button.setAutoCreateLed(true);
    button.setAutoCreateLed(true);
    EXPECT_EQ(button.findChildren<MelixBistateLED *>().size(), 1);
    MelixBistateLED *lamp = button.autoLed();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(button.led(), lamp);
    EXPECT_EQ(lamp->parentWidget(), &button);
    // The button paints the lamp itself. The child widget stays hidden, as it would otherwise
    // paint a second time at its own position.
    EXPECT_TRUE(lamp->isEmbedded());
    EXPECT_TRUE(lamp->isHidden());
    EXPECT_EQ(lamp->nexalObjectName(), QStringLiteral(":emission"));
    EXPECT_EQ(lamp->trueStyle(), MelixLED::GreenOn);
    EXPECT_EQ(lamp->falseStyle(), MelixLED::GreenOff);
    // Once the lamp exists, the button's setter passes the style on to it directly.
    button.setAutoTrueStyle(MelixLED::RedOn);
    EXPECT_EQ(lamp->trueStyle(), MelixLED::RedOn);
    EXPECT_TRUE(button.property("DocumentationInfoText")
                    .toString()
                    .endsWith(QStringLiteral("\n\n-- MelixBistateLED --\nParameter: :emission\n"
                                             "TrueStyle: RedOn\nFalseStyle: GreenOff\n\n"
                                             "Initial-Value: false")));

    // The lamp has left the button's children when the call returns, without a turn of the event
    // loop. The lamp pointer must not be used from here on.
    button.setAutoCreateLed(false);
    EXPECT_EQ(button.led(), nullptr);
    EXPECT_TRUE(button.findChildren<MelixBistateLED *>().isEmpty());
}

TEST(LedToggleButton, PaintsItsLampInsideTheButtonAlsoWhenDisabled)
{
    MelixLedToggleButton button;
    button.setText(QStringLiteral("Emission"));
    auto *lamp = new MelixLED;
    lamp->setLedStyle(MelixLED::BlueOn);
    button.setLed(lamp);
    button.resize(button.sizeHint());
    // The full BlueOn colour is expected although the button is disabled, which requires setLed()
    // to treat the lamp as embedded. A lamp that is not embedded would be darkened.
    button.setEnabled(false);
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    button.render(&image);

    QStyleOptionButton option;
    button.initStyleOption(&option);
    // Repeats the layout that painting uses, with the same contents rectangle and text width, to
    // find where the lamp must have been drawn. A painted position that differs makes the sample
    // below miss the lamp's centre.
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    QRect led;
    button.layoutLedAndText(contents,
                            button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width(),
                            &led, nullptr);
    const QColor centre = image.pixelColor(led.center());
    const QColor expected = expectedCentre({52, 140, 255}, {0, 0, 127});
    // The gradient is steeper in a lamp of 13 pixels than in one of 21, so a small offset changes
    // the colour more and the tolerance is 6.
    EXPECT_TRUE(near(centre, expected, 6)) << describe(centre) << " expected " << describe(expected);
}

// ---- against the controller -----------------------------------------------------------

class BoundLeds : public widgettest::BoundFormTest
{
};

TEST_F(BoundLeds, LampsFollowTheirParametersAndButtonsMonitorTheirLamp)
{
    // The peer holds these values before the connection is made, so the lamps' first values are
    // known: cc is false and tc true, which has to show style 2 of the tri-state lamp.
    peer->setValue("laser1:emission", "#t");
    peer->setValue("laser1:dl:cc:enabled", "#f");
    peer->setValue("laser1:dl:tc:enabled", "#t");
    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *emission = new MelixBistateLED(&form);
    emission->setNexalObjectName(QStringLiteral(":emission"));
    emission->setTrueStyle(MelixLED::YellowOn);
    emission->setFalseStyle(MelixLED::YellowOff);
    auto *controllers = new MelixTristateLED(&form);
    controllers->setNexalObjectName(QStringLiteral(":dl:cc:enabled"));
    controllers->setNexalObjectName2(QStringLiteral(":dl:tc:enabled"));
    controllers->setStyle1(MelixLED::GreenOn);
    controllers->setStyle2(MelixLED::OrangeOn);
    controllers->setStyleElse(MelixLED::RedOff);
    auto *button = new MelixLedToggleButton(&form);
    button->setNexalObjectName(QStringLiteral(":dl:cc:enabled"));
    button->setAutoLedParameterName(QStringLiteral(":dl:lock:lock-enabled"));
    button->setAutoCreateLed(true);
    layout->addWidget(emission);
    layout->addWidget(controllers);
    layout->addWidget(button);
    // Turns ":emission" into "laser1:emission" for the widgets below the form. It runs before the
    // integration, which binds by the names found then. The button's hidden lamp is reached too.
    prefixConnectionSpecificationNames(&form, QStringLiteral("laser1"));
    EXPECT_EQ(button->autoLed()->nexalObjectName(), QStringLiteral("laser1:dl:lock:lock-enabled"));

    // Bound while shown: the button's lamp counts as shown and monitors at once.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    melix::integrateMelixObjects(&form, pool.get());
    // Not connected yet, so the lamp is disabled. It is enabled after the connection, as checked
    // below.
    EXPECT_FALSE(emission->isEnabled());
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(waitFor([&] { return emission->ledStyle() == MelixLED::YellowOn; }));
    ASSERT_TRUE(waitFor([&] { return controllers->ledStyle() == MelixLED::OrangeOn; }));
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:lock:lock-enabled 300"));
    ASSERT_TRUE(waitFor([&] { return button->autoLed()->ledStyle() == MelixLED::GreenOn; }));
    EXPECT_TRUE(emission->isEnabled());
    EXPECT_TRUE(controllers->isEnabled());

    // Value 1 becomes true while value 2 still is, so the change from OrangeOn to GreenOn shows
    // the precedence with values that come from the controller.
    peer->setValue("laser1:dl:cc:enabled", "#t");
    peer->push("laser1:dl:cc:enabled");
    ASSERT_TRUE(waitFor([&] { return controllers->ledStyle() == MelixLED::GreenOn; }));
    peer->setValue("laser1:emission", "#f");
    peer->push("laser1:emission");
    ASSERT_TRUE(waitFor([&] { return emission->ledStyle() == MelixLED::YellowOff; }));
    peer->setValue("laser1:dl:lock:lock-enabled", "#f");
    peer->push("laser1:dl:lock:lock-enabled");
    ASSERT_TRUE(waitFor([&] { return button->autoLed()->ledStyle() == MelixLED::GreenOff; }));

    // Hiding the button ends its lamp's subscription; showing it again
    // subscribes again.
    button->hide();
    ASSERT_TRUE(receivedOn(Line::Monitor, "(remove 'laser1:dl:lock:lock-enabled"));
    button->show();
    // The first subscription is already in the record, so the test waits for a count of 2 instead
    // of for the line itself.
    ASSERT_TRUE(waitFor([&] {
        return receivedCount(Line::Monitor, "(add 'laser1:dl:lock:lock-enabled") == 2;
    }));
}

TEST_F(BoundLeds, AQuadStateLampFollowsItsThreeParameters)
{
    peer->setValue("laser1:dl:cc:enabled", "#f");
    // Only the third value is true at first. The test then sets the second and the first, so each
    // step has to override a value that stays true.
    peer->setValue("laser1:dl:tc:enabled", "#f");
    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *lamp = new MelixQuadStateLED(&form);
    // Named as a designer form names them.
    lamp->setProperty("ParameterName1", QStringLiteral(":dl:cc:enabled"));
    lamp->setProperty("ParameterName2", QStringLiteral(":dl:tc:enabled"));
    lamp->setProperty("ParameterName3", QStringLiteral(":dl:lock:lock-enabled"));
    lamp->setStyle1(MelixLED::RedOn);
    lamp->setStyle2(MelixLED::YellowOn);
    lamp->setStyle3(MelixLED::BlueOn);
    lamp->setStyleElse(MelixLED::GreenOff);
    layout->addWidget(lamp);
    prefixConnectionSpecificationNames(&form, QStringLiteral("laser1"));
    // The third name needs the prefix as the first two do, or the lamp would not receive its third
    // value.
    EXPECT_EQ(lamp->nexalObjectName3(), QStringLiteral("laser1:dl:lock:lock-enabled"));

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    melix::integrateMelixObjects(&form, pool.get());
    // Every parameter reports the missing connection, the third too.
    EXPECT_FALSE(lamp->isEnabled());
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:lock:lock-enabled 300"));
    ASSERT_TRUE(waitFor([&] { return lamp->ledStyle() == MelixLED::BlueOn; }));
    EXPECT_TRUE(lamp->isEnabled());

    peer->setValue("laser1:dl:tc:enabled", "#t");
    peer->push("laser1:dl:tc:enabled");
    ASSERT_TRUE(waitFor([&] { return lamp->ledStyle() == MelixLED::YellowOn; }));
    peer->setValue("laser1:dl:cc:enabled", "#t");
    peer->push("laser1:dl:cc:enabled");
    ASSERT_TRUE(waitFor([&] { return lamp->ledStyle() == MelixLED::RedOn; }));
    // The values are cleared one at a time, so the lamp can pass through YellowOn and BlueOn. The
    // wait below is for the else style, which needs all three to have arrived.
    for (const char *name : {"laser1:dl:cc:enabled", "laser1:dl:tc:enabled",
                             "laser1:dl:lock:lock-enabled"}) {
        peer->setValue(name, "#f");
        peer->push(name);
    }
    ASSERT_TRUE(waitFor([&] { return lamp->ledStyle() == MelixLED::GreenOff; }));
    EXPECT_FALSE(lamp->value3());
}

} // namespace
