// "Configure Plot": the dialog opened from the plot adapter, filled from the
// chosen adapter and writing each edit at once.

#include "plottestsupport.h"

#include <MelixPlot/melixcolorbutton.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixplotitemsdialog.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotcurveadapter.h>
#include <MelixPlot/melixqwtplotgridadapter.h>
#include <MelixPlot/melixxaxiscombobox.h>
#include <MelixPlot/melixyaxiscombobox.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_text.h>

namespace {

using plottest::IniStore;

// Each test gets a plot titled "Signals" with two attached curves, A in blue and B in green, an
// adapter for each, and an INI store used under the group "plot". The usual path is open(), then a
// row chosen in the list, which switches the stacked page and fills its controls, then an edit on
// a control, whose effect is read back from the curve, the plot and the store.
struct DialogFixture : public ::testing::Test
{
    // Declared before the plot and so destroyed after it: the plot adapter is given this store's
    // QSettings as a bare pointer.
    IniStore store{QStringLiteral("itemsdialog")};
    std::unique_ptr<MelixPlot> plot = std::make_unique<MelixPlot>(nullptr);
    QwtPlotCurve *curveA = nullptr;
    QwtPlotCurve *curveB = nullptr;
    // The fixture never deletes the adapters. They live below the plot adapter, where a later test
    // finds exactly these two, and one test deletes adapterA by hand.
    MelixQwtPlotCurveAdapter *adapterA = nullptr;
    MelixQwtPlotCurveAdapter *adapterB = nullptr;

    void SetUp() override
    {
        MelixQwtPlotAdapter *adapter = plot->plotAdapter();
        // Store and group are set before the curve adapters exist. Keys read later, such as
        // plot/A/CurvePen, are made of this group, the curve's title and the property.
        adapter->setSettings(store.settings());
        adapter->setSettingsGroup(QStringLiteral("plot"));
        adapter->setTitle(QStringLiteral("Signals"), false);
        adapter->setTitleEnabled(true, false);
        adapter->setBackgroundColor(QColor(12, 34, 56), false);
        adapter->setBorderLineWidth(3, false);
        adapter->setAxisYRightEnabled(true, false);
        curveA = addCurve(QStringLiteral("A"), Qt::blue);
        curveB = addCurve(QStringLiteral("B"), Qt::green);
        adapterA = new MelixQwtPlotCurveAdapter(curveA);
        adapterB = new MelixQwtPlotCurveAdapter(curveB);
    }

    QwtPlotCurve *addCurve(const QString &title, const QColor &color)
    {
        auto *curve = new QwtPlotCurve(title);
        // The width of 1.0 is the value the width control must show first; edits in the tests use
        // other widths, since setting an equal value emits no signal.
        curve->setPen(QPen(color, 1.0));
        // Attaching also passes the curve to the plot for deletion while the plot's auto delete is
        // on, so no test deletes a curve.
        curve->attach(plot.get());
        return curve;
    }

    MelixPlotItemsDialog *open()
    {
        // The slot is called by name, so a renamed slot fails only at run time, with a warning and
        // no dialog. In the same thread the call is direct, which is why itemsDialog() can be read
        // on the next line.
        QMetaObject::invokeMethod(plot->plotAdapter(), "_openConfigurationDialog");
        return plot->plotAdapter()->itemsDialog();
    }

    static QListWidget *list(MelixPlotItemsDialog *dialog)
    {
        return dialog->findChild<QListWidget *>(QStringLiteral("listWidget_items"));
    }
    static QString page(MelixPlotItemsDialog *dialog)
    {
        return dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget_configs"))
            ->currentWidget()
            ->objectName();
    }
    // Returns null when no row has exactly this text, and the first one when several do. The tests
    // use the null to show that an item is not listed.
    static QListWidgetItem *row(MelixPlotItemsDialog *dialog, const QString &text)
    {
        const QList<QListWidgetItem *> found = list(dialog)->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Null comes back for a wrong type as well as for an unknown name. Asking for QWidget
    // therefore checks presence alone, while asking for QSpinBox also checks the kind of control.
    template <typename T>
    static T *control(MelixPlotItemsDialog *dialog, const char *name)
    {
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }
};

TEST_F(DialogFixture, FormHasItsTitlePagesAndControls)
{
    MelixPlotItemsDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    // Because of this attribute a dialog pointer dies some time after close(); a test that goes on
    // past that point has to hold it in a QPointer.
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Configure Plot"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("MelixPlotItemsDialog"));
    // The page shown at first is plot_marker, the last of the six at index 5, and not the page
    // named "empty", which clearAdapters() shows.
    EXPECT_EQ(page(dialog), QStringLiteral("plot_marker")) << "a blank page until an item is chosen";

    auto *stack = dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget_configs"));
    QStringList pages;
    for (int i = 0; i < stack->count(); ++i)
        pages << stack->widget(i)->objectName();
    // Order counts here as well as names: a page put in between would move the index of those
    // after it.
    EXPECT_EQ(pages, (QStringList{"empty", "plot_plot", "plot_curve", "plot_interval_curve", "plot_grid",
                                  "plot_marker"}));
    for (const char *name :
         {"plot_title", "plot_title_enabled", "plot_background_color", "plot_border_line_width",
          "plot_border_line_radius", "_AxisXTopCheckbox", "_AxisXBottomCheckbox", "_AxisYLeftCheckbox",
          "_AxisYRightCheckbox", "plotcurve_line_style", "plotcurve_line_width", "plotcurve_line_color",
          "plotcurve_curve_style", "plotcurve_baseline", "plotcurve_fill_color", "plotcurve_fill_pattern",
          "plotcurve_symbol_style", "plotcurve_symbol_border_color", "plotcurve_symbol_fill_color",
          "plotcurve_symbol_size", "plotcurve_xaxis", "plotcurve_yaxis", "intervalplotcurve_line_style",
          "intervalplotcurve_line_width", "intervalplotcurve_line_color", "intervalplotcurve_fill_color",
          "intervalplotcurve_fill_pattern", "intervalplotcurve_symbol_style",
          "intervalplotcurve_symbol_border_color", "intervalplotcurve_symbol_fill_color",
          "intervalplotcurve_symbol_size", "intervalplotcurve_xaxis", "intervalplotcurve_yaxis",
          "plotgrid_major_line_style", "plotgrid_major_line_width", "plotgrid_major_line_color",
          "plotgrid_minor_line_style", "plotgrid_minor_line_width", "plotgrid_minor_line_color"}) {
        EXPECT_NE(control<QWidget>(dialog, name), nullptr) << name;
    }
    auto *baseline = control<QDoubleSpinBox>(dialog, "plotcurve_baseline");
    EXPECT_EQ(baseline->decimals(), 3);
    // The range must be set explicitly, as a QDoubleSpinBox runs from 0 to 99.99 by default and
    // would turn a baseline of -5 into 0. With three decimals, 0.0004 is still rounded to 0.
    EXPECT_DOUBLE_EQ(baseline->minimum(), -1e21);
    EXPECT_DOUBLE_EQ(baseline->maximum(), 1e21);
    EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>(dialog, "plotcurve_line_width")->minimum(), 0.0);
    EXPECT_EQ(control<QPushButton>(dialog, "plotgrid_major_line_color")->text(), QStringLiteral("Choose..."));

    // A second request activates the open dialog.
    EXPECT_EQ(open(), dialog);
    EXPECT_EQ(plot->findChildren<MelixPlotItemsDialog *>().size(), 1);
}

TEST_F(DialogFixture, ChoosingThePlotFillsItsPageAndWritesNothing)
{
    MelixPlotItemsDialog *dialog = open();
    // Taken after the dialog is open, so that the later comparison covers only what choosing rows
    // does. text() syncs the settings first, so pending writes would show up too.
    const QString before = store.text();
    QListWidget *items = list(dialog);
    // Stops the test before item(0) to item(2) can return null; further rows are allowed.
    ASSERT_GE(items->count(), 3);
    EXPECT_EQ(items->item(0)->text(), QStringLiteral("Plot"));
    EXPECT_EQ(items->item(1)->text(), QStringLiteral("A"));
    EXPECT_EQ(items->item(2)->text(), QStringLiteral("B"));
    EXPECT_EQ(items->item(1)->checkState(), Qt::Checked);

    items->setCurrentRow(0);
    EXPECT_EQ(page(dialog), QStringLiteral("plot_plot"));
    EXPECT_EQ(control<QLineEdit>(dialog, "plot_title")->text(), QStringLiteral("Signals"));
    EXPECT_TRUE(control<QCheckBox>(dialog, "plot_title_enabled")->isChecked());
    EXPECT_EQ(control<MelixColorButton>(dialog, "plot_background_color")->color(), QColor(12, 34, 56));
    EXPECT_EQ(control<QSpinBox>(dialog, "plot_border_line_width")->value(), 3);
    // The right axis was switched on in SetUp(); bottom on and top off are the defaults of a
    // QwtPlot.
    EXPECT_TRUE(control<QCheckBox>(dialog, "_AxisYRightCheckbox")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(dialog, "_AxisXBottomCheckbox")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(dialog, "_AxisXTopCheckbox")->isChecked());

    items->setCurrentRow(1);
    EXPECT_EQ(page(dialog), QStringLiteral("plot_curve"));
    EXPECT_EQ(control<MelixColorButton>(dialog, "plotcurve_line_color")->color(), QColor(Qt::blue));
    EXPECT_EQ(store.text(), before) << "filling the controls writes nothing";

    // An edit on the plot page goes to the plot adapter.
    items->setCurrentRow(0);
    // The box was unchecked, so this is a real change and emits toggled(). It does not emit
    // clicked(), so the edit must reach the adapter through a state signal.
    control<QCheckBox>(dialog, "_AxisXTopCheckbox")->setChecked(true);
    EXPECT_TRUE(plot->axisEnabled(QwtPlot::xTop));
    EXPECT_TRUE(store.settings()->value(QStringLiteral("plot/Axis/XTop")).toBool());
}

TEST_F(DialogFixture, UncheckingACurveHidesItAndWritesNameAndVisible)
{
    MelixPlotItemsDialog *dialog = open();
    QListWidgetItem *item = row(dialog, QStringLiteral("A"));
    ASSERT_NE(item, nullptr);
    // Changing the check state in code makes the list emit itemChanged, as a click on the box
    // does.
    item->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(curveA->isVisible());
    EXPECT_EQ(store.settings()->value(QStringLiteral("plot/A/Name")).toString(), QStringLiteral("A"));
    // Compared as text, which gives "false" both for a bool still held in memory and for one read
    // back from the INI file.
    EXPECT_EQ(store.settings()->value(QStringLiteral("plot/A/Visible")).toString(), QStringLiteral("false"));
    EXPECT_TRUE(curveB->isVisible());
}

TEST_F(DialogFixture, WidthWritesThePenAtOnceAndOkWritesNothingMore)
{
    MelixPlotItemsDialog *dialog = open();
    list(dialog)->setCurrentItem(row(dialog, QStringLiteral("A")));
    auto *width = control<QDoubleSpinBox>(dialog, "plotcurve_line_width");
    EXPECT_DOUBLE_EQ(width->value(), 1.0);
    width->setValue(2.0);
    EXPECT_DOUBLE_EQ(curveA->pen().widthF(), 2.0);
    // The pen is stored whole under one key, so a width edit must carry the blue colour along with
    // the new 2.0.
    const QPen stored = store.settings()->value(QStringLiteral("plot/A/CurvePen")).value<QPen>();
    EXPECT_DOUBLE_EQ(stored.widthF(), 2.0);
    EXPECT_EQ(stored.color(), QColor(Qt::blue));

    // Taken after the edit has been stored, so any difference found below would come from the Ok
    // button.
    const QString before = store.text();
    QSignalSpy finished(dialog, &QDialog::finished);
    control<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(store.text(), before);
}

TEST_F(DialogFixture, ColourAfterChoosingAThenBChangesOnlyB)
{
    MelixPlotItemsDialog *dialog = open();
    list(dialog)->setCurrentItem(row(dialog, QStringLiteral("A")));
    // Choosing A first matters: if its adapter stayed connected to the controls, the colour meant
    // for B would reach A as well.
    list(dialog)->setCurrentItem(row(dialog, QStringLiteral("B")));
    auto *button = control<MelixColorButton>(dialog, "plotcurve_line_color");
    EXPECT_EQ(button->color(), QColor(Qt::green));
    // Emitting the signal directly stands in for a user's pick and avoids opening a modal colour
    // dialog.
    emit button->colorChanged(QColor(Qt::red));
    EXPECT_EQ(curveB->pen().color(), QColor(Qt::red));
    EXPECT_EQ(curveA->pen().color(), QColor(Qt::blue));
    EXPECT_FALSE(store.settings()->contains(QStringLiteral("plot/A/CurvePen")));
}

TEST_F(DialogFixture, DeletingAnAdapterRemovesItsLine)
{
    MelixPlotItemsDialog *dialog = open();
    // The line to be removed is made the current one, so the dialog has to let go of the adapter
    // its page is showing. Another line must be current afterwards.
    list(dialog)->setCurrentItem(row(dialog, QStringLiteral("A")));
    const int count = list(dialog)->count();
    delete adapterA;
    EXPECT_EQ(list(dialog)->count(), count - 1);
    EXPECT_EQ(row(dialog, QStringLiteral("A")), nullptr);
    EXPECT_NE(list(dialog)->currentItem(), nullptr);
}

TEST_F(DialogFixture, AxisSelectionFlagsDisableTheChoosers)
{
    // Set before the dialog exists, so the flag has to be handed on when it is created. One flag
    // covers both the curve and the interval curve page and leaves the Y choosers alone.
    plot->plotAdapter()->setCurveXAxisSelectionDisabled(true);
    MelixPlotItemsDialog *dialog = open();
    EXPECT_FALSE(control<QWidget>(dialog, "plotcurve_xaxis")->isEnabled());
    EXPECT_FALSE(control<QWidget>(dialog, "intervalplotcurve_xaxis")->isEnabled());
    EXPECT_TRUE(control<QWidget>(dialog, "plotcurve_yaxis")->isEnabled());
    EXPECT_TRUE(control<QWidget>(dialog, "intervalplotcurve_yaxis")->isEnabled());
    // Here the flag is set on the open dialog itself and must act at once.
    dialog->setYAxisSelectionDisabled(true);
    EXPECT_FALSE(control<QWidget>(dialog, "intervalplotcurve_yaxis")->isEnabled());
}

TEST_F(DialogFixture, ItemsWithoutAdapterGetTemporaryOnesUntilTheDialogFinishes)
{
    // Attached after SetUp() and given no adapter, so the dialog has to supply one to list it.
    QwtPlotCurve *loose = addCurve(QStringLiteral("Loose"), Qt::black);
    auto *grid = new QwtPlotGrid;
    grid->setTitle(QStringLiteral("Grid"));
    grid->attach(plot.get());
    MelixPlotItemsDialog *dialog = open();
    ASSERT_NE(row(dialog, QStringLiteral("Loose")), nullptr);
    ASSERT_NE(row(dialog, QStringLiteral("Grid")), nullptr);
    EXPECT_EQ(row(dialog, QString()), nullptr) << "the marker is not listed";

    list(dialog)->setCurrentItem(row(dialog, QStringLiteral("Grid")));
    EXPECT_EQ(page(dialog), QStringLiteral("plot_grid"));
    list(dialog)->setCurrentItem(row(dialog, QStringLiteral("Loose")));
    control<QDoubleSpinBox>(dialog, "plotcurve_line_width")->setValue(4.0);
    EXPECT_DOUBLE_EQ(loose->pen().widthF(), 4.0);
    EXPECT_FALSE(store.text().contains(QStringLiteral("Loose"))) << "temporary adapters have no store";

    QPointer<MelixPlotItemsDialog> guard(dialog);
    dialog->close();
    // Checked straight after close(), with no event loop in between: the temporary adapters must
    // go when the dialog finishes, not when it is deleted later. The two curve adapters left are
    // those of A and B.
    EXPECT_EQ(plot->plotAdapter()->findChildren<MelixQwtPlotGridAdapter *>().size(), 0);
    EXPECT_EQ(plot->plotAdapter()->findChildren<MelixQwtPlotCurveAdapter *>().size(), 2);
    EXPECT_DOUBLE_EQ(loose->pen().widthF(), 4.0);
    // Deletion on close is deferred, so events must be processed before the pointer clears.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);
    EXPECT_EQ(plot->plotAdapter()->itemsDialog(), nullptr);
}

TEST_F(DialogFixture, ThePlotMayGoWhileTheDialogIsOpen)
{
    QPointer<MelixPlotItemsDialog> dialog = open();
    list(dialog)->setCurrentRow(1);
    plot.reset();
    // No events are processed after the reset, so the dialog must be deleted along with the plot
    // and not by a deferred delete.
    EXPECT_TRUE(dialog.isNull());
}

TEST(PlotItemsDialogAlone, ClearAdaptersEmptiesTheListAndShowsTheBlankPage)
{
    MelixPlot plot(nullptr);
    auto *curve = new QwtPlotCurve(QStringLiteral("c"));
    curve->attach(&plot);
    auto *adapter = new MelixQwtPlotCurveAdapter(curve);
    // Rows follow the order of this list: 0 is the plot and 1 the curve. Being declared after the
    // plot, the dialog on the stack is destroyed before it.
    MelixPlotItemsDialog dialog({plot.plotAdapter(), adapter}, nullptr);
    auto *items = dialog.findChild<QListWidget *>(QStringLiteral("listWidget_items"));
    items->setCurrentRow(1);
    dialog.clearAdapters();
    EXPECT_EQ(items->count(), 0);
    EXPECT_EQ(dialog.findChild<QStackedWidget *>()->currentWidget()->objectName(), QStringLiteral("empty"));
    delete adapter; // no line left to remove, nothing happens
}

} // namespace
