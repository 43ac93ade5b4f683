// The style editors: combo boxes that speak in style values, axis choosers,
// the colour and font buttons.

#include <MelixPlot/melixbrushstylecombobox.h>
#include <MelixPlot/melixcolorbutton.h>
#include <MelixPlot/melixcurvestylecombobox.h>
#include <MelixPlot/melixcurvesymbolstylecombobox.h>
#include <MelixPlot/melixfontbutton.h>
#include <MelixPlot/melixintervalcurvesymbolstylecombobox.h>
#include <MelixPlot/melixpenstylecombobox.h>
#include <MelixPlot/melixxaxiscombobox.h>
#include <MelixPlot/melixyaxiscombobox.h>

#include "testpeer/modaldialoghelper.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Item texts and values of a style combo box, in item order.
template <typename Box, typename Style>
void expectTable(const char *signal, const std::vector<std::pair<const char *, int>> &table, int fallback)
{
    Box box;
    ASSERT_EQ(box.count(), static_cast<int>(table.size()));
    EXPECT_FALSE(box.isEditable());
    for (int i = 0; i < box.count(); ++i) {
        EXPECT_EQ(box.itemText(i), QLatin1String(table[i].first)) << i;
        EXPECT_EQ(static_cast<int>(box.styleAt(i)), table[i].second) << i;
    }
    // One index below and one past the items: both must yield the fallback instead of reading
    // outside the table.
    EXPECT_EQ(static_cast<int>(box.styleAt(-1)), fallback);
    EXPECT_EQ(static_cast<int>(box.styleAt(box.count())), fallback);

    // Every value selects its item, and choosing an item emits its value.
    QSignalSpy spy(&box, signal);
    // The signal is given as text with its argument type, which tells it from QComboBox's own int
    // overload. A signature the box does not declare gives an invalid spy, caught here rather than
    // as a missing count later.
    ASSERT_TRUE(spy.isValid());
    // A new box stands at item 0, so the walk runs from the last item down. With five items the
    // indexes 4, 3, 2, 1, 0 are five changes and five signals; upwards, the first step would
    // select the item already current and emit nothing.
    for (int i = static_cast<int>(table.size()) - 1; i >= 0; --i) {
        box.setStyle(static_cast<Style>(table[i].second));
        EXPECT_EQ(box.currentIndex(), i);
    }
    EXPECT_EQ(spy.count(), static_cast<int>(table.size())) << "each step changes the item";
    spy.clear();
    // The loop ended at item 0, so picking the last item by index, as a user would, is one more
    // change.
    box.setCurrentIndex(static_cast<int>(table.size()) - 1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(static_cast<int>(spy.at(0).at(0).value<Style>()), table.back().second);
}

TEST(StyleComboBoxes, TablesValuesAndFallbacks)
{
    // Each call lists texts and enum values in item order, then the fallback for a bad index,
    // which in all five boxes equals the value of item 0.
    expectTable<MelixPenStyleComboBox, Qt::PenStyle>(
        SIGNAL(currentIndexChanged(Qt::PenStyle)),
        {{"SolidLine", 1}, {"DashLine", 2}, {"DotLine", 3}, {"DashDotLine", 4}, {"DashDotDotLine", 5}}, 1);
    // The item order departs from the enum here: HorPattern is item 2 with value 9 and
    // Dense1Pattern is item 8 with value 2. A box that took the index for the style would fail.
    expectTable<MelixBrushStyleComboBox, Qt::BrushStyle>(
        SIGNAL(currentIndexChanged(Qt::BrushStyle)),
        {{"NoBrush", 0}, {"SolidPattern", 1}, {"HorPattern", 9}, {"VerPattern", 10},
         {"CrossPattern", 11}, {"BDiagPattern", 12}, {"FDiagPattern", 13}, {"DiagCrossPattern", 14},
         {"Dense1Pattern", 2}, {"Dense2Pattern", 3}, {"Dense3Pattern", 4}, {"Dense4Pattern", 5},
         {"Dense5Pattern", 6}, {"Dense6Pattern", 7}, {"Dense7Pattern", 8}},
        0);
    // The value -1 is a listed style in this box, at the last item, so it cannot double as the
    // mark of a bad index; the fallback is 0.
    expectTable<MelixCurveStyleComboBox, QwtPlotCurve::CurveStyle>(
        SIGNAL(currentIndexChanged(QwtPlotCurve::CurveStyle)),
        {{"Lines", 0}, {"Sticks", 1}, {"Steps", 2}, {"Dots", 3}, {"No Curve", -1}}, 0);
    // Values run one behind the index, since NoSymbol is -1 at item 0 and Ellipse is 0 at item 1.
    expectTable<MelixCurveSymbolStyleComboBox, QwtSymbol::Style>(
        SIGNAL(currentIndexChanged(QwtSymbol::Style)),
        {{"NoSymbol", -1}, {"Ellipse", 0}, {"Rect", 1}, {"Diamond", 2}, {"Triangle", 3},
         {"DTriangle", 4}, {"UTriangle", 5}, {"LTriangle", 6}, {"RTriangle", 7}, {"Cross", 8},
         {"XCross", 9}, {"HLine", 10}, {"VLine", 11}, {"Star1", 12}, {"Star2", 13}, {"Hexagon", 14}},
        -1);
    expectTable<MelixIntervalCurveSymbolStyleComboBox, QwtIntervalSymbol::Style>(
        SIGNAL(currentIndexChanged(QwtIntervalSymbol::Style)),
        {{"NoSymbol", -1}, {"Bar", 0}, {"Box", 1}}, -1);
}

TEST(StyleComboBoxes, IconsExceptForCurveStyles)
{
    MelixPenStyleComboBox pen;
    MelixBrushStyleComboBox brush;
    MelixCurveSymbolStyleComboBox symbol;
    MelixIntervalCurveSymbolStyleComboBox interval;
    MelixCurveStyleComboBox curve;
    // The curve box is left out here because its items must have null icons, as the last loop
    // checks.
    for (QComboBox *box : std::vector<QComboBox *>{&pen, &brush, &symbol, &interval}) {
        for (int i = 0; i < box->count(); ++i)
            EXPECT_FALSE(box->itemIcon(i).isNull()) << box->metaObject()->className() << i;
    }
    EXPECT_EQ(pen.itemIcon(0).availableSizes().value(0), QSize(28, 14));
    EXPECT_EQ(brush.itemIcon(0).availableSizes().value(0), QSize(28, 28));
    EXPECT_EQ(symbol.itemIcon(1).availableSizes().value(0), QSize(14, 14));
    // Different styles give different previews.
    EXPECT_NE(pen.itemIcon(0).pixmap(28, 14).toImage(), pen.itemIcon(1).pixmap(28, 14).toImage());
    for (int i = 0; i < curve.count(); ++i)
        EXPECT_TRUE(curve.itemIcon(i).isNull());
}

// NoPen is 0 and the pen box starts at SolidLine, 1, so it has no item of its own. Setting it
// selects item 0, and the signal carries that item's style, not the value asked for.
TEST(StyleComboBoxes, UnlistedValueSelectsTheFirstItem)
{
    MelixPenStyleComboBox box;
    QSignalSpy spy(&box, SIGNAL(currentIndexChanged(Qt::PenStyle)));
    box.setStyle(Qt::NoPen);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(spy.count(), 0) << "item 0 was current: nothing emitted";
    box.setStyle(Qt::DotLine);
    // DotLine moved the box to item 2, so this fall back to item 0 is a real change and gives the
    // second signal.
    box.setStyle(Qt::NoPen);
    EXPECT_EQ(box.currentText(), QStringLiteral("SolidLine"));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<Qt::PenStyle>(), Qt::SolidLine);

    MelixBrushStyleComboBox brush;
    QSignalSpy brushSpy(&brush, SIGNAL(currentIndexChanged(Qt::BrushStyle)));
    brush.setStyle(Qt::HorPattern);
    EXPECT_EQ(brush.currentIndex(), 2);
    brush.setCurrentIndex(8);
    EXPECT_EQ(brushSpy.last().at(0).value<Qt::BrushStyle>(), Qt::Dense1Pattern);
}

// The ids are those of Qwt's axis enum: 0 left, 1 right, 2 bottom, 3 top. An x box therefore maps
// item 0 to 2 and item 1 to 3, and each box ignores ids of the other direction.
TEST(AxisComboBoxes, CarryQwtAxisIds)
{
    MelixXAxisComboBox x;
    MelixYAxisComboBox y;
    EXPECT_EQ(x.itemText(0), QStringLiteral("Bottom"));
    EXPECT_EQ(x.itemText(1), QStringLiteral("Top"));
    EXPECT_EQ(y.itemText(0), QStringLiteral("Left"));
    EXPECT_EQ(y.itemText(1), QStringLiteral("Right"));

    QSignalSpy xSpy(&x, &MelixXAxisComboBox::currentAxisChanged);
    x.setAxis(3);
    EXPECT_EQ(x.currentIndex(), 1);
    x.setAxis(0);
    EXPECT_EQ(x.currentIndex(), 1) << "a y axis changes nothing";
    x.setAxis(2);
    // Three setAxis() calls, two signals: the ignored 0 must not announce anything.
    ASSERT_EQ(xSpy.count(), 2);
    EXPECT_EQ(xSpy.at(0).at(0).toInt(), 3);
    EXPECT_EQ(xSpy.at(1).at(0).toInt(), 2);

    QSignalSpy ySpy(&y, &MelixYAxisComboBox::currentAxisChanged);
    y.setAxis(1);
    // 3 is the top axis, so the y box stays on Right and the count stays at one.
    y.setAxis(3);
    EXPECT_EQ(y.currentIndex(), 1);
    ASSERT_EQ(ySpy.count(), 1);
    EXPECT_EQ(ySpy.at(0).at(0).toInt(), 1);
}

TEST(ColorButton, CancelKeepsTheColourAChosenColourKeepsItsAlpha)
{
    MelixColorButton button;
    QSignalSpy spy(&button, &MelixColorButton::colorChanged);
    button.setColor(Qt::blue);
    EXPECT_EQ(spy.count(), 0) << "setColor is silent";
    // The pixel at 14, 14 is the middle of the 28 by 28 icon, clear of any border drawn around the
    // swatch.
    EXPECT_EQ(button.icon().pixmap(28, 28).toImage().pixelColor(14, 14), QColor(Qt::blue));

    QString title;
    bool alphaShown = false;
    {
        // The helper must exist before click(), which returns only after the modal dialog has
        // closed; created later, it would never get to answer. The callback runs inside that call,
        // so the captured locals are filled once click() is back.
        testpeer::ModalDialogHelper helper([&](QWidget *w) {
            auto *dialog = static_cast<QColorDialog *>(w);
            title = dialog->windowTitle();
            alphaShown = dialog->testOption(QColorDialog::ShowAlphaChannel);
            dialog->reject();
        });
        button.click();
        EXPECT_TRUE(helper.done());
    }
    EXPECT_EQ(title, QStringLiteral("Choose Color"));
    EXPECT_TRUE(alphaShown);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(button.color(), QColor(Qt::blue));

    // An alpha of 77 differs from the opaque 255, so the comparisons below notice if the button
    // drops it.
    const QColor translucent(200, 10, 20, 77);
    {
        testpeer::ModalDialogHelper helper([&](QWidget *w) {
            auto *dialog = static_cast<QColorDialog *>(w);
            dialog->setCurrentColor(translucent);
            dialog->accept();
        });
        button.click();
        EXPECT_TRUE(helper.done());
    }
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<QColor>(), translucent);
    EXPECT_EQ(button.color().alpha(), 77);
}

// Setting a font from code is silent, a rejected dialog changes nothing, and only an accepted one
// updates heldFont() and emits fontChanged once.
TEST(FontButton, ConfirmedFontIsHeldAndAnnounced)
{
    MelixFontButton button;
    QSignalSpy spy(&button, &MelixFontButton::fontChanged);
    QFont held(QStringLiteral("Sans"), 13);
    button.setFont(held);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(button.heldFont(), held);

    QString title;
    {
        testpeer::ModalDialogHelper helper([&](QWidget *w) {
            title = w->windowTitle();
            // Title and rejection need nothing specific to a font dialog, so the cast stops at
            // QDialog.
            static_cast<QDialog *>(w)->reject();
        });
        button.click();
        EXPECT_TRUE(helper.done());
    }
    EXPECT_EQ(title, QStringLiteral("Choose a font"));
    EXPECT_EQ(spy.count(), 0);

    QFont chosen = held;
    // 17 points against the held 13 makes the new font distinguishable from the old one.
    chosen.setPointSize(17);
    {
        testpeer::ModalDialogHelper helper([&](QWidget *w) {
            auto *dialog = static_cast<QFontDialog *>(w);
            dialog->setCurrentFont(chosen);
            dialog->accept();
        });
        button.click();
        EXPECT_TRUE(helper.done());
    }
    ASSERT_EQ(spy.count(), 1);
    // Only the point size is compared, so the check does not depend on the font family the dialog
    // settles on.
    EXPECT_EQ(spy.at(0).at(0).value<QFont>().pointSize(), 17);
    EXPECT_EQ(button.heldFont().pointSize(), 17);
}

} // namespace
