// The wizard's display area: hints, the laser's signal monitor with its own
// settings group and compiled-in factory look, the magnitude plot of the
// disturbance suppression and its export.

#include "lockwizardfixture.h"

#include <LockWizard/lockwizard.h>

#include <MelixMain/melixsettings.h>
#include <MelixPlot/exportcurvedatadialog.h>
#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <SignalDisplay/quorixmonitor.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QStackedWidget>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>

#include <cmath>

using lockwizardtest::BoxAnswerer;
using lockwizardtest::LockWizardTest;
using lockwizardtest::waitFor;

namespace {

class DisplayTest : public LockWizardTest
{
protected:

    // The caller is the sole owner, as the wizard gets no parent. Keep it local to the test body,
    // so it is destroyed before TearDown() takes the session, the virtual objects and the device
    // away.
    std::unique_ptr<LockWizard> makeWizard(const QString &model = QStringLiteral("1:DL*"), int laser = 1)
    {
        auto wizard = std::make_unique<LockWizard>(systemModel(model), system.get(), laser, nullptr);
        // Lets the requests made while building the wizard finish. EXPECT is used because ASSERT
        // can't return from a function that has a result.
        EXPECT_TRUE(commandLineSettled());
        return wizard;
    }
};

// Every "Export Data" entry of a context menu; the monitor's plot has one of
// its own.
QList<QAction *> exportActions()
{
    // Searches all widgets of the application, hidden ones included, so a context menu is found
    // without being opened and whoever its parent is.
    QList<QAction *> found;
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *menu = qobject_cast<QMenu *>(widget);
        if (!menu)
            continue;
        // Matches the visible text exactly; a changed label would leave the list empty.
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("Export Data"))
                found.append(action);
    }
    return found;
}

} // namespace

// The display area starts with the hints alone. The monitor and the plot are null until
// createLaserDisplays(), and callers have to reckon with that.
TEST_F(DisplayTest, HintsAreShownUntilTheLaserDisplaysExist)
{
    auto wizard = makeWizard();
    QStackedWidget *area = wizard->displayArea();
    ASSERT_EQ(area->count(), 1);
    EXPECT_EQ(area->currentWidget(), wizard->hints());
    EXPECT_EQ(wizard->monitor(), nullptr);
    EXPECT_EQ(wizard->magnitudePlot(), nullptr);
    QLabel *hints = wizard->hints();
    EXPECT_TRUE(hints->wordWrap());
    EXPECT_EQ(hints->minimumWidth(), 510);
    EXPECT_EQ(hints->maximumWidth(), 510);
    // The hints are rich text, so the phrases are looked for in the markup, "&nbsp;" and the
    // margin style included.
    for (const char *phrase :
         {"Hints:", "Please take care when using the \"Back\" button",
          "When using the \"Cancel\" button, all parameters changed within the Lock Wizard will be reset.",
          "Locks with a Zorf&nbsp;pro are currently not supported. In these cases the Zorf&nbsp;pro is deselected.",
          "\"CC Current\"", "\"PC Voltage\"", "\"TC Temperature\"", "margin-top:0.5em"}) {
        EXPECT_TRUE(hints->text().contains(QString::fromUtf8(phrase))) << phrase;
    }

    // Showing a display that does not exist changes nothing.
    wizard->showBodePlot();
    wizard->showSignalMonitor();
    // Data for a plot that isn't there is dropped, so callers need not check for the plot first.
    wizard->setDisturbanceSuppression({1.0}, {2.0});
    wizard->clearDisturbanceSuppression();
    EXPECT_EQ(area->currentWidget(), wizard->hints());
}

// Uses laser 2 of two, so a monitor that simply took the first laser would fail.
TEST_F(DisplayTest, LaserDisplaysTakeTheirPlacesAndSwitch)
{
    auto wizard = makeWizard(QStringLiteral("1:DL* 2:DFB"), 2);
    wizard->createLaserDisplays();
    QStackedWidget *area = wizard->displayArea();
    ASSERT_NE(wizard->monitor(), nullptr);
    ASSERT_NE(wizard->magnitudePlot(), nullptr);
    // The hints stay at index 0, the monitor follows at 1 and the plot at 2; the steps below rely
    // on these positions.
    EXPECT_EQ(area->indexOf(wizard->monitor()), 1);
    EXPECT_EQ(area->indexOf(wizard->magnitudePlot()), 2);
    EXPECT_EQ(wizard->monitor()->laser(), 2);
    EXPECT_EQ(wizard->monitor()->configuration().settingsGroup,
              QStringLiteral("lock_wizard_signal_display_settings"));

    // The compiled-in factory look of the monitor.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/config/lock_wizard_signal_display_factory_settings.ini")));
    EXPECT_EQ(wizard->monitor()->plot()->canvasBackground().color(), QColor(0x1b, 0x1e, 0x21));

    struct Step
    {
        std::function<void(LockWizard &)> show;
        int index;
    };
    // The plot is shown twice, once coming from the monitor and once from the hints, so the switch
    // is seen not to depend on the page before it.
    const std::vector<Step> steps = {
        {[](LockWizard &w) { w.showSignalMonitor(); }, 1},
        {[](LockWizard &w) { w.showBodePlot(); }, 2},
        {[](LockWizard &w) { w.showHints(); }, 0},
        {[](LockWizard &w) { w.showBodePlot(); }, 2},
    };
    for (const Step &step : steps) {
        step.show(*wizard);
        EXPECT_EQ(area->currentIndex(), step.index);
    }

    // The plot is the current page at this moment. Deleting the displays must bring the area back
    // to the hints and set the getters to null, not leave them dangling.
    wizard->deleteLaserDisplays();
    EXPECT_EQ(wizard->monitor(), nullptr);
    EXPECT_EQ(wizard->magnitudePlot(), nullptr);
    EXPECT_EQ(wizard->magnitudeCurve(), nullptr);
    EXPECT_EQ(area->count(), 1);
    EXPECT_EQ(area->currentWidget(), wizard->hints());
}

TEST_F(DisplayTest, MagnitudePlotLooksAsSetUp)
{
    auto wizard = makeWizard();
    wizard->createLaserDisplays();
    MelixPlot *plot = wizard->magnitudePlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->canvasBackground().color(), QColor(0x2f, 0x2f, 0x2f));
    EXPECT_EQ(plot->minimumSize(), QSize(250, 150));
    // With autoDelete off, a Qwt plot does not delete the items attached to it, so the curve's
    // lifetime has to be managed outside the plot.
    EXPECT_FALSE(plot->autoDelete());
    EXPECT_EQ(plot->contentsMargins(), QMargins(0, 10, 10, 10));
    EXPECT_EQ(plot->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(plot->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_TRUE(plot->autoReplot());
    // The curve's two axes are shown, the others not.
    EXPECT_TRUE(plot->axisEnabled(QwtPlot::xBottom));
    EXPECT_TRUE(plot->axisEnabled(QwtPlot::yLeft));
    EXPECT_FALSE(plot->axisEnabled(QwtPlot::xTop));
    EXPECT_FALSE(plot->axisEnabled(QwtPlot::yRight));

    // Scale engines are not QObjects, so dynamic_cast is needed. It gives null if the axis still
    // has its linear engine.
    auto *engine = dynamic_cast<QwtLogScaleEngine *>(plot->axisScaleEngine(QwtPlot::xBottom));
    ASSERT_NE(engine, nullptr);
    EXPECT_DOUBLE_EQ(engine->base(), 10.0);
    // Floating lets the axis end where the data ends instead of being widened to the next full
    // step.
    EXPECT_TRUE(engine->testAttribute(QwtScaleEngine::Floating));

    EXPECT_EQ(plot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Frequency (Hz)"));
    EXPECT_EQ(plot->axisTitle(QwtPlot::xBottom).color(), QColor(Qt::white));
    EXPECT_EQ(plot->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Magnitude (dB)"));
    EXPECT_EQ(plot->axisTitle(QwtPlot::yLeft).color(), QColor(0xb4, 0x00, 0x3c));
    QwtPlotCurve *curve = wizard->magnitudeCurve()->curve();
    EXPECT_EQ(curve->title().text(), QStringLiteral("Magnitude"));
    // The same colour as the left axis title, which ties the curve to its axis.
    EXPECT_EQ(curve->pen().color(), QColor(0xb4, 0x00, 0x3c));
    EXPECT_EQ(curve->xAxis(), int(QwtPlot::xBottom));
    EXPECT_EQ(curve->yAxis(), int(QwtPlot::yLeft));
    EXPECT_EQ(curve->plot(), plot);
}

// Covers a whole round: fill the curve, check the axis it leads to, and empty it again.
TEST_F(DisplayTest, DisturbanceSuppressionFillsTheLogAxisAndClears)
{
    auto wizard = makeWizard();
    wizard->createLaserDisplays();
    wizard->showBodePlot();
    wizard->show();
    QVector<double> frequency;
    QVector<double> magnitude;
    for (int i = 0; i < 500; ++i) {
        // Evenly spaced on a logarithmic scale: i = 0 gives 10 * 10^0 = 10 and i = 499 gives 10 *
        // 10^5 = 1000000. The magnitude meanwhile rises in a straight line from -40 to 9.9.
        frequency.append(10.0 * std::pow(10.0, 5.0 * i / 499.0)); // 10 Hz to 1 MHz
        magnitude.append(-40.0 + 0.1 * i);
    }
    wizard->setDisturbanceSuppression(frequency, magnitude);
    MelixPlot *plot = wizard->magnitudePlot();
    QwtPlotCurve *curve = wizard->magnitudeCurve()->curve();
    ASSERT_EQ(curve->dataSize(), 500u);
    EXPECT_DOUBLE_EQ(curve->sample(0).x(), 10.0);
    EXPECT_DOUBLE_EQ(curve->sample(499).x(), frequency.last());
    EXPECT_DOUBLE_EQ(curve->sample(499).y(), magnitude.last());
    // Qwt works out automatic axis ranges when it replots, so this comes before the scale is read.
    plot->replot();
    // The frequency axis spans the data on its logarithmic scale.
    const QwtScaleDiv &div = plot->axisScaleDiv(QwtPlot::xBottom);
    // A logarithmic axis can't contain zero, so the lower bound has to lie above 0 and at or below
    // the first point, 10.
    EXPECT_GT(div.lowerBound(), 0.0);
    EXPECT_LE(div.lowerBound(), 10.0);
    EXPECT_GE(div.upperBound(), frequency.last());

    wizard->clearDisturbanceSuppression();
    // Clearing empties the samples but keeps the curve object, so the pointer taken earlier is
    // still good.
    EXPECT_EQ(curve->dataSize(), 0u);
}

// The monitor's plot has an "Export Data" entry too, and the menus don't tell whose is whose. So
// every entry is triggered, and the dialog that opens shows whether it belongs to the magnitude
// plot.
TEST_F(DisplayTest, ExportOffersTheOneMagnitudeEntry)
{
    auto wizard = makeWizard();
    wizard->createLaserDisplays();
    const QList<QAction *> actions = exportActions();
    ASSERT_FALSE(actions.isEmpty());

    // Each entry runs its dialog; the magnitude plot's is the curve export
    // over the wizard.
    int curveExports = 0;
    QStringList texts;
    QList<Qt::CheckState> states;
    // Every modal dialog that comes up is looked at and rejected.
    QTimer answerer;
    // An interval of 0 fires whenever the event loop has nothing else to do, also in the loop that
    // a modal dialog runs. That is how a dialog gets closed while trigger() is still waiting for
    // it.
    answerer.setInterval(0);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget *widget = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QDialog *>(widget);
        // No dialog yet, or one not shown yet: the next timeout looks again.
        if (!dialog || !dialog->isVisible())
            return;
        if (auto *curves = qobject_cast<melix::ExportCurveDataDialog *>(dialog)) {
            // The parent tells the dialogs apart: only the one opened over the wizard itself
            // counts as the magnitude plot's.
            if (curves->parentWidget() == wizard.get()) {
                ++curveExports;
                auto *list = curves->findChild<QListWidget *>();
                for (int i = 0; list && i < list->count(); ++i) {
                    texts.append(list->item(i)->text());
                    states.append(list->item(i)->checkState());
                }
            }
        }
        // Applies to the other dialogs as well; one left open would keep trigger() from returning.
        dialog->reject();
    });
    answerer.start();
    for (QAction *action : actions) {
        action->trigger(); // the plot is empty
        ASSERT_TRUE(melixtest::queuedEventsDelivered());
    }
    answerer.stop();
    // Exactly one entry belongs to the magnitude plot, and its dialog offers a single curve,
    // already ticked, even though the plot holds no data.
    EXPECT_EQ(curveExports, 1);
    EXPECT_EQ(texts, QStringList{QStringLiteral("Magnitude (dB)")});
    EXPECT_EQ(states, QList<Qt::CheckState>{Qt::Checked});
}

TEST_F(DisplayTest, RecreatedPlotLoadsItsStoreAgain)
{
    auto wizard = makeWizard();
    wizard->createLaserDisplays();
    // Dangles once deleteLaserDisplays() has run, so it is used only before that.
    MelixPlot *first = wizard->magnitudePlot();
    // The border width, which no other test looks at (tests may run at
    // the same time over one settings folder).
    first->plotAdapter()->setBorderLineWidth(3, true);
    // A QPointer, because it turns null when the monitor is destroyed: the deletion has to be done
    // when deleteLaserDisplays() returns, not left for later.
    QPointer<QuorixMonitor> firstMonitor = wizard->monitor();

    wizard->deleteLaserDisplays();
    EXPECT_TRUE(firstMonitor.isNull());
    wizard->createLaserDisplays();
    ASSERT_NE(wizard->magnitudePlot(), nullptr);
    // canvas() returns a plain QWidget, so the cast is needed to read the line width.
    auto *canvas = qobject_cast<QwtPlotCanvas *>(wizard->magnitudePlot()->canvas());
    ASSERT_NE(canvas, nullptr);
    // The new plot is another object, so the width of 3 can only have come back through the stored
    // settings.
    EXPECT_EQ(canvas->lineWidth(), 3);
    // Leaves the store as the other tests expect it.
    wizard->magnitudePlot()->plotAdapter()->setBorderLineWidth(0, true);
    // Creating the displays again must not leave extra pages behind: again three in all, with the
    // plot at index 2.
    EXPECT_EQ(wizard->displayArea()->count(), 3);
    EXPECT_EQ(wizard->displayArea()->indexOf(wizard->magnitudePlot()), 2);
}
