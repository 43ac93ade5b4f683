// The curve set-ups of the Bode windows over the product description: which
// parameter feeds which input, with range, colour, axis, scales and titles;
// and the stacked pages with their buttons.

#include "productdevice.h"

#include <BodePlot/bodeplotcurvesetups.h>
#include <BodePlot/bodeplotpage.h>
#include <BodePlot/bodeplotwidgets.h>
#include <BodePlot/masterfrequencyresponse.h>
#include <BodePlot/zorffrequencyresponse.h>
#include <BodePlot/masterplotwidget.h>
#include <BodePlot/zorfplotwidget.h>

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <MelixGui/guicomponent.h>
#include <MelixMain/melixsettings.h>
#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <qwt_text.h>

#include <memory>

namespace {

// Checks the Bode plot widgets against the objects of the product description. The tests build a
// widget from the object pool, emit parameter signals by hand and read which inputs a handler has
// noted, or they read the curve descriptions, axis titles and settings file names directly. The
// fixture adds the virtual objects once the base class has been set up and removes them before it
// is torn down, because they work on the same pool. The last test puts two such widgets on stacked
// pages and follows button clicks and splitter sizes between them.
class BodePlotCurveSetupsTest : public bodeplottest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the virtual objects.
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
    }
    void TearDown() override
    {
        // The component was given a plain pointer to the pool, so it goes before the base class
        // takes its objects down.
        virtualObjects.reset();
        ProductDevice::TearDown();
    }

    static QString name(const QPointer<melix::NexalParameter> &parameter)
    {
        // A parameter that is missing shows up as a text mismatch in the comparison instead of a
        // null dereference.
        return parameter ? parameter->objectName() : QStringLiteral("<none>");
    }

    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
};

TEST_F(BodePlotCurveSetupsTest, ZorfUnitCurve)
{
    // The test owns the widget. That is only right while it has no parent, which the next line
    // checks, since a parent would delete it too.
    std::unique_ptr<ZorfPlotWidget> widget(createZorfBodePlot(pool.get(), 3));
    EXPECT_EQ(widget->parent(), nullptr);
    EXPECT_EQ(widget->handler()->model()->pointCount(), 1000);
    EXPECT_EQ(widget->handler()->model()->frequencies()[0], 1.0);
    // Both ends of the range are points of the curve: index 0 holds the lowest frequency and index
    // 999, the last of 1000, the highest.
    EXPECT_EQ(widget->handler()->model()->frequencies()[999], 1e8);
    EXPECT_EQ(widget->handler()->magnitudeAdapter()->curve()->pen().color(), QColor(180, 0, 60));
    EXPECT_EQ(widget->magnitudePlot()->axisTitle(QwtPlot::yLeft).text(),
              QStringLiteral("Main - Magnitude (dB)"));
    const QwtText frequency = widget->phasePlot()->axisTitle(QwtPlot::xBottom);
    EXPECT_EQ(frequency.text(), QStringLiteral("Frequency (Hz)"));
    EXPECT_EQ(frequency.color(), QColor(Qt::white));

    // Every input is fed by its parameter of unit 3.
    auto emitInt = [&](const char *path, int value) {
        QMetaObject::invokeMethod(find(QString::fromLatin1(path)), "valueChanged",
                                  Q_ARG(int, value));
    };
    // The type named in Q_ARG has to match the signal's parameter, so integers and booleans need a
    // helper each.
    auto emitBool = [&](const char *path, bool value) {
        QMetaObject::invokeMethod(find(QString::fromLatin1(path)), "valueChanged",
                                  Q_ARG(bool, value));
    };
    const char *const integers[] = {"zorf3:main:gain:i1", "zorf3:main:gain:i2",
                                    "zorf3:main:gain:i3", "zorf3:main:gain:d1",
                                    "zorf3:main:gain:d2"};
    const char *const booleans[] = {"zorf3:main:gain:i1-enabled", "zorf3:main:gain:i2-enabled",
                                    "zorf3:main:gain:i3-enabled", "zorf3:main:gain:d1-enabled",
                                    "zorf3:main:gain:d2-enabled"};
    // arrived() is a bit mask with one bit per input. The five integers take bits 0 to 4, so the
    // expected value grows through 1, 3, 7 and 15 to 31.
    int expected = 0;
    for (int i = 0; i < 5; ++i) {
        emitInt(integers[i], 2);
        expected |= 1 << i;
        EXPECT_EQ(widget->handler()->arrived(), expected) << integers[i];
    }
    for (int i = 0; i < 5; ++i) {
        emitBool(booleans[i], true);
        // The five switches follow in bits 5 to 9, from 32 up to 512, which brings the mask to
        // 1023.
        expected |= 32 << i;
        EXPECT_EQ(widget->handler()->arrived(), expected) << booleans[i];
    }
    emitInt("zorf3:input:gain", 1);
    EXPECT_EQ(widget->handler()->arrived(), expected | 1024);
    QMetaObject::invokeMethod(find(QStringLiteral("zorf3:main:gain:all")), "valueChanged",
                              Q_ARG(double, 6.0));
    // The input gain added 1024 and the overall gain adds 2048, so all twelve bits are set: 1023 +
    // 1024 + 2048 = 4095.
    EXPECT_EQ(widget->handler()->arrived(), 4095);
    // Only the part after the last slash is compared, so the test does not depend on the settings
    // directory. The unit number is part of the name.
    EXPECT_EQ(widget->magnitudeSettings()->fileName().section('/', -1),
              QStringLiteral("zorf3_bodeplot_magnitude.ini"));
}

TEST_F(BodePlotCurveSetupsTest, LaserLockPids)
{
    std::unique_ptr<MasterPlotWidget> widget(createLaserPidBodePlot(pool.get(), 2));
    // The two handlers are fetched by index right after this, so a wrong count must stop the test.
    ASSERT_EQ(widget->handlers().size(), 2);
    _MasterPlotWidgetHandler *pid1 = widget->handlers().at(0);
    _MasterPlotWidgetHandler *pid2 = widget->handlers().at(1);
    EXPECT_EQ(pid1->axis(), 0);
    EXPECT_EQ(pid2->axis(), 1);
    EXPECT_EQ(pid1->model()->frequencies()[0], 0.1);
    EXPECT_EQ(pid1->model()->frequencies()[999], 1e5);
    EXPECT_EQ(pid1->magnitudeAdapter()->curve()->pen().color(), QColor(180, 0, 60));
    EXPECT_EQ(pid2->magnitudeAdapter()->curve()->pen().color(), QColor(0, 100, 255));
    // PID 1 waits for the computed cut-off, PID 2 has none.
    EXPECT_EQ(pid1->arrived(), 0);
    // The bit for the cut-off is 16. Without a cut-off parameter it is set from the start, as
    // there is nothing to wait for.
    EXPECT_EQ(pid2->arrived(), 16);
    QMetaObject::invokeMethod(find(QStringLiteral("laser2:dl:lock:pid1:gain:p")), "valueChanged",
                              Q_ARG(double, 1.0));
    QMetaObject::invokeMethod(find(QStringLiteral("laser2:dl:lock:pid1:gain:all")),
                              "valueChanged", Q_ARG(double, 1.0));
    // The proportional gain sets bit 1 and the overall gain bit 8. PID 2 keeps its 16, which shows
    // that the signals of one PID do not reach the other.
    EXPECT_EQ(pid1->arrived(), 1 | 8);
    EXPECT_EQ(pid2->arrived(), 16);
    QMetaObject::invokeMethod(find(QStringLiteral("laser2:dl:lock:pid2:output-channel")),
                              "valueChanged", Q_ARG(int, 51));
    // The output channel of PID 2 brings the unit mA/V into its own title only; the title of PID 1
    // on the left stays at plain dB.
    EXPECT_EQ(widget->magnitudePlot()->axisTitle(QwtPlot::yRight).text(),
              QStringLiteral("PID 2 Magnitude (dB mA/V)"));
    EXPECT_EQ(widget->magnitudePlot()->axisTitle(QwtPlot::yLeft).text(),
              QStringLiteral("PID 1 Magnitude (dB)"));
    // Both curves share the frequency axis, so no PID number appears, and the two spaces belong to
    // the expected text.
    EXPECT_EQ(widget->phasePlot()->axisTitle(QwtPlot::xBottom).text(),
              QStringLiteral("PID  Frequency (Hz)"));
    EXPECT_EQ(widget->magnitudeSettings()->fileName().section('/', -1),
              QStringLiteral("laser2_bodeplot_magnitude.ini"));
}

TEST_F(BodePlotCurveSetupsTest, SecondAndFourthHarmonicPidsOfLaserOne)
{
    // The stage name is the only difference between the two rounds. It goes into the parameter
    // paths, the cut-off's name and the settings file, so "shg" leads to
    // "laser1:nlo:shg:lock:pid1:gain:p".
    for (const QString &stage : {QStringLiteral("shg"), QStringLiteral("fhg")}) {
        std::unique_ptr<BodePlotWidgets> widget(createNloPidBodePlot(pool.get(), stage));
        ASSERT_EQ(widget->handlers().size(), 2);
        const PidCurveDescription &fast = widget->handlers().at(0)->description();
        const PidCurveDescription &slow = widget->handlers().at(1)->description();
        const QString group = QStringLiteral("laser1:nlo:%1:lock:").arg(stage);
        // The first handler is on the right axis here, the other way round from the laser lock
        // widget, whose first PID has the left one.
        EXPECT_FALSE(fast.leftAxis);
        EXPECT_EQ(fast.minFrequency, 0.01);
        EXPECT_EQ(fast.maxFrequency, 1e5);
        EXPECT_EQ(fast.colour, QColor(0, 100, 255));
        EXPECT_EQ(fast.pScale, 1.0);
        EXPECT_EQ(fast.iScale, 1000.0);
        EXPECT_EQ(fast.dScale, 1e-6);
        EXPECT_EQ(fast.pParameter->fullName(), group + QStringLiteral("pid1:gain:p"));
        EXPECT_EQ(fast.iParameter->fullName(), group + QStringLiteral("pid1:gain:i"));
        EXPECT_EQ(fast.dParameter->fullName(), group + QStringLiteral("pid1:gain:d"));
        EXPECT_EQ(fast.gainParameter->fullName(), group + QStringLiteral("pid1:gain:all"));
        // The cut-off is compared by object name through the null-tolerant helper, while the gains
        // are compared by their full path.
        EXPECT_EQ(name(fast.cutoffParameter), stage + QStringLiteral("-pidfast-actual-cutoff"));
        EXPECT_TRUE(slow.leftAxis);
        EXPECT_EQ(slow.minFrequency, 0.01);
        EXPECT_EQ(slow.maxFrequency, 1e4);
        EXPECT_EQ(slow.colour, QColor(180, 0, 60));
        EXPECT_EQ(slow.iScale, 1000.0);
        EXPECT_EQ(slow.dScale, 1e-6);
        EXPECT_EQ(slow.pParameter->fullName(), group + QStringLiteral("pid2:gain:p"));
        EXPECT_EQ(slow.gainParameter->fullName(), group + QStringLiteral("pid2:gain:all"));
        // As with PID 2 of the laser lock, the slow PID has no cut-off parameter.
        EXPECT_FALSE(slow.cutoffParameter);
        EXPECT_EQ(widget->magnitudePlot()->axisTitle(QwtPlot::yRight).text(),
                  QStringLiteral("PID Fast Magnitude (dB)"));
        EXPECT_EQ(widget->phasePlot()->axisTitle(QwtPlot::yLeft).text(),
                  QStringLiteral("PID Slow Phase (°)"));
        EXPECT_EQ(widget->magnitudeSettings()->fileName().section('/', -1),
                  stage + QStringLiteral("_bodeplot_magnitude.ini"));
    }
}

// A window's two page slots, counted.
class PageWindow : public QObject
{
    Q_OBJECT
public slots:
    // Keeps the values in the order they arrive, so a test can check the sequence as well as the
    // number of calls. A Q_OBJECT class inside a .cpp file needs the .moc include at the end of
    // the file.
    void buttonToggled(bool on) { toggles << on; }
    void plotWidgetsSizesChanged(QList<int> sizes) { reported << sizes; }

public:
    QList<bool> toggles;
    QList<QList<int>> reported;
};

TEST_F(BodePlotCurveSetupsTest, StackedPagesUnderACentredButtonRow)
{
    // Declared ahead of the container, so it is destroyed after the pages that report to it.
    PageWindow window;
    QList<BodePlotPage> pages = {{QStringLiteral("ZORF 1"), createZorfBodePlot(pool.get(), 1)},
                                 {QStringLiteral("ZORF 4"), createZorfBodePlot(pool.get(), 4)}};
    QStackedWidget *stack = buildStackedPages(pages, &window);
    // The function returns the inner stack, but the parentless widget around it is what has to be
    // deleted; deleting it takes the stack and its pages along.
    std::unique_ptr<QWidget> container(stack->parentWidget());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->parentWidget(), nullptr);
    EXPECT_EQ(stack->count(), 2);
    EXPECT_EQ(stack->widget(0), pages.at(0).widget);

    auto *layout = qobject_cast<QVBoxLayout *>(container->layout());
    ASSERT_NE(layout, nullptr);
    auto *row = qobject_cast<QHBoxLayout *>(layout->itemAt(0)->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(layout->itemAt(1)->widget(), stack);
    // Two buttons between two spacers: the stretch on either side keeps them centred.
    ASSERT_EQ(row->count(), 4);
    EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr);
    EXPECT_NE(row->itemAt(3)->spacerItem(), nullptr);
    auto *first = qobject_cast<QPushButton *>(row->itemAt(1)->widget());
    auto *second = qobject_cast<QPushButton *>(row->itemAt(2)->widget());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text(), QStringLiteral("ZORF 1"));
    // The property holds the position in the stack, not the unit number: "ZORF 4" is on page 1.
    EXPECT_EQ(second->property("RelatedStackedWidgetIndex").toInt(), 1);
    EXPECT_TRUE(first->isChecked());

    second->click();
    // One click gives two calls, first false from the button that loses its check mark, then true
    // from the one that was clicked.
    EXPECT_EQ(window.toggles, (QList<bool>{false, true}));
    // PageWindow only records the toggles, so the page change is called by hand here.
    showPageOfButton(stack, second, true);
    EXPECT_EQ(stack->currentIndex(), 1);
    // The button being switched off must not change the page; otherwise the false that comes with
    // each change could bring back the page just left.
    showPageOfButton(stack, first, false);
    EXPECT_EQ(stack->currentIndex(), 1);

    // Emits the splitter's signal directly, as if the user had dragged it; the window hears of it
    // once.
    pages.at(1).widget->splitterMoved(0, 1);
    EXPECT_EQ(window.reported.size(), 1);
    QSignalSpy echo(pages.at(0).widget, &SplittedPlotWidget::splitterSizesChanged);
    applySplitterSizesToOtherPages(pages, pages.at(1).widget, {120, 80});
    // Sizes taken over from another page must not be reported again, or the pages would keep
    // sending them back and forth.
    EXPECT_TRUE(echo.isEmpty());
    EXPECT_EQ(window.reported.size(), 1);
}

} // namespace

#include "bodeplotcurvesetups_test.moc"
