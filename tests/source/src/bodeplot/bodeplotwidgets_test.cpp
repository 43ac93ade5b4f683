// The PID Bode widget against the scripted controller serving the product
// description: the curves follow the pushed loop settings once every input
// has arrived, the parameters are subscribed only while the widget is shown,
// and the splitter, titles and export entries behave as the windows need.

#include "curvecheck.h"
#include "testpeer/deadline.h"
#include "productdevice.h"

#include "testpeer/modaldialoghelper.h"

#include <BodePlot/bodeplotwidgets.h>
#include <BodePlot/pidfrequencyresponse.h>

#include <MelixPlot/linkedaxisadapter.h>
#include <MelixMain/melixsettings.h>
#include <MelixPlot/exportcurvedatadialog.h>
#include <MelixPlot/melixplot.h>

#include <QAction>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QApplication>
#include <QListWidgetItem>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

#include <qwt_scale_engine.h>
#include <qwt_text.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Builds one BodePlotWidgets from two loop descriptions and checks it through values pushed by the
// controller, slots called directly on its handlers, and plain getters. Tests call describe()
// before makeWidget(), which hands the widget the addresses of the members fast and slow, in that
// order, so handlers() has fast at 0 and slow at 1. A handler notes its inputs in a bit mask, 1
// for P, 2 for I, 4 for D, 8 for gain and 16 for cut-off, and draws its two curves once the mask
// is 31. Pushed values need connectToPeer() and a shown widget first.
class BodePlotWidgetsTest : public bodeplottest::ProductDevice
{
protected:
    // The SHG set-up of the laser window: PID Fast (right, with cut-off) and
    // PID Slow (left, without).
    void describe(bool withGainAndCutoff = true)
    {
        fast.leftAxis = false;
        fast.minFrequency = 0.01;
        fast.maxFrequency = 1e5;
        fast.colour = QColor(0, 100, 255);
        fast.pScale = 1.0;
        fast.iScale = 1000.0;
        fast.dScale = 1e-6;
        fast.pParameter = find(QStringLiteral("laser1:nlo:shg:lock:pid1:gain:p"));
        fast.iParameter = find(QStringLiteral("laser1:nlo:shg:lock:pid1:gain:i"));
        fast.dParameter = find(QStringLiteral("laser1:nlo:shg:lock:pid1:gain:d"));
        if (withGainAndCutoff) {
            fast.gainParameter = find(QStringLiteral("laser1:nlo:shg:lock:pid1:gain:all"));
            fast.cutoffParameter = find(QStringLiteral("laser1:nlo:shg:lock:pid1:gain:i-cutoff"));
        }
        // The copy carries over the lowest frequency and the three scales. Gain and cut-off are
        // set again below, so the flag does not touch the slow loop: it has a gain and no cut-off
        // either way.
        slow = fast;
        slow.leftAxis = true;
        slow.maxFrequency = 1e4;
        slow.colour = QColor(180, 0, 60);
        slow.pParameter = find(QStringLiteral("laser1:nlo:shg:lock:pid2:gain:p"));
        slow.iParameter = find(QStringLiteral("laser1:nlo:shg:lock:pid2:gain:i"));
        slow.dParameter = find(QStringLiteral("laser1:nlo:shg:lock:pid2:gain:d"));
        slow.gainParameter = find(QStringLiteral("laser1:nlo:shg:lock:pid2:gain:all"));
        slow.cutoffParameter = nullptr;
    }

    std::unique_ptr<BodePlotWidgets> makeWidget()
    {
        return std::make_unique<BodePlotWidgets>(QStringLiteral("shg"),
                                                 QList<PidCurveDescription *>{&fast, &slow});
    }

    // Runs the event loop until the wanted bits are present; others may be set too, so bits = 4
    // passes with a mask of 7 but not with 3. A bit that is already set ends the wait at once, so
    // for a second value of the same input it does not show that the new value was taken.
    static bool waitForArrived(_BodePlotWidgetsPidHandler *handler, int bits)
    {
        return QTest::qWaitFor([&] { return (handler->arrived() & bits) == bits; }, testpeer::kDeadlineMs);
    }

    PidCurveDescription fast;
    PidCurveDescription slow;
};

const std::string fastPath = "laser1:nlo:shg:lock:pid1:gain:";

TEST_F(BodePlotWidgetsTest, CurvesStayEmptyUntilTheLastInputThenFollowEveryChange)
{
    connectToPeer();
    describe();
    auto widget = makeWidget();
    widget->show();
    for (const char *name : {"p", "i", "d", "all", "i-cutoff"})
        ASSERT_TRUE(waitSubscribed(fastPath + name)) << name;

    _BodePlotWidgetsPidHandler *handler = widget->handlers().at(0);
    QwtPlotCurve *magnitude = handler->magnitudeAdapter()->curve();
    QwtPlotCurve *phase = handler->phaseAdapter()->curve();

    // Every input but the last, some of them twice.
    const struct
    {
        const char *name;
        const char *literal;
        int bit;
    } inputs[] = {{"p", "0.5", 1},   {"i", "2.0", 2},   {"p", "0.25", 1},
                  {"d", "3.0", 4},   {"all", "4.0", 8}, {"d", "1.5", 4}};
    // P and D come twice, so the finished curve has to use 0.25 and 1.5, not the earlier 0.5 and
    // 3.0. After the last of these pushes the mask is 1 + 2 + 4 + 8 = 15, and both curves must
    // still be without samples.
    for (const auto &input : inputs) {
        pushValue(fastPath + input.name, input.literal);
        ASSERT_TRUE(waitForArrived(handler, input.bit)) << input.name;
        EXPECT_EQ(magnitude->dataSize(), 0u);
        EXPECT_EQ(phase->dataSize(), 0u);
    }

    // Brings the missing 16. It is pushed last, so with values delivered in the order sent, the
    // second P and D are in place once the mask reaches 31.
    pushValue(fastPath + "i-cutoff", "10.0");
    ASSERT_TRUE(waitForArrived(handler, 31));

    // The expected curve comes from the calculation class itself, over the fast loop's range with
    // 1000 points. This checks that the handler passes on the right values and scales; the formula
    // is checked by the integrator in the next test.
    FrequencyResponseSettings settings{0.01, 1e5, 1000, true, true};
    PidFrequencyResponse reference(settings);
    reference.setProportional(0.25);
    reference.setIntegral(2.0 * 1000.0);
    reference.setDerivative(1.5 * 1e-6);
    reference.setGain(4.0);
    reference.setCutoffFrequency(10.0);
    reference.compute();
    EXPECT_TRUE(bodeplottest::curveEquals(magnitude, reference.frequencies(),
                                          reference.magnitude(), 1000));
    EXPECT_TRUE(bodeplottest::curveEquals(phase, reference.frequencies(), reference.phase(), 1000));

    // A later change recomputes the whole curve.
    pushValue(fastPath + "p", "-2.0");
    // The mask is already 31 and cannot signal a change, so the wait watches the first sample. The
    // reference has not been recomputed yet and still holds the old magnitude, which is the value
    // to differ from.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return magnitude->sample(0).y() != reference.magnitude()[0]; }, 10000));
    reference.setProportional(-2.0);
    reference.compute();
    EXPECT_TRUE(bodeplottest::curveEquals(magnitude, reference.frequencies(),
                                          reference.magnitude(), 1000));
    EXPECT_TRUE(bodeplottest::curveEquals(phase, reference.frequencies(), reference.phase(), 1000));

    // The slow curve has had nothing yet.
    EXPECT_EQ(widget->handlers().at(1)->magnitudeAdapter()->curve()->dataSize(), 0u);
}

TEST_F(BodePlotWidgetsTest, WithoutGainAndCutoffThreeInputsDrawAPlainPid)
{
    connectToPeer();
    describe(false);
    auto widget = makeWidget();
    widget->show();
    _BodePlotWidgetsPidHandler *handler = widget->handlers().at(0);
    EXPECT_EQ(handler->arrived(), 8 | 16);
    for (const char *name : {"p", "i", "d"})
        ASSERT_TRUE(waitSubscribed(fastPath + name)) << name;
    EXPECT_FALSE(subscribed(fastPath + "all"));
    EXPECT_FALSE(subscribed(fastPath + "i-cutoff"));

    pushValue(fastPath + "p", "0.0");
    pushValue(fastPath + "i", "1.0");
    pushValue(fastPath + "d", "0.0");
    ASSERT_TRUE(waitForArrived(handler, 31));

    // G = 1, fc = 0: the pure integrator 1000 / jw.
    const QwtPlotCurve *magnitude = handler->magnitudeAdapter()->curve();
    const QwtPlotCurve *phase = handler->phaseAdapter()->curve();
    ASSERT_EQ(magnitude->dataSize(), 1000u);
    for (int i : {0, 500, 999}) {
        // I = 1.0 x 1000 gives a magnitude of 1000 / w. A sample at 0.01 Hz has w = 0.0628 and
        // lies at about 84.0 dB, one at 1e5 Hz has w = 628319 and lies at about -56.0 dB: 20 dB
        // down for each of the seven decades between. Dividing by j turns the phase by a constant
        // -90 degrees.
        const double w = 2.0 * M_PI * magnitude->sample(i).x();
        EXPECT_NEAR(magnitude->sample(i).y(), 20.0 * std::log10(1000.0 / w), 1e-9);
        EXPECT_NEAR(phase->sample(i).y(), -90.0, 1e-9);
    }
}

TEST_F(BodePlotWidgetsTest, SubscribesOnlyWhileShown)
{
    connectToPeer();
    describe();
    auto widget = makeWidget();
    // Not shown yet: nothing asked of the controller.
    EXPECT_TRUE(peer->subscriptions().empty());

    widget->show();
    const std::vector<std::string> paths = {fastPath + "p", fastPath + "i", fastPath + "d",
                                            fastPath + "all", fastPath + "i-cutoff",
                                            "laser1:nlo:shg:lock:pid2:gain:p",
                                            "laser1:nlo:shg:lock:pid2:gain:all"};
    for (const std::string &path : paths)
        ASSERT_TRUE(waitSubscribed(path)) << path;
    // Asked for at 0 ms: the device layer's shortest interval.
    for (const testpeer::Subscription &s : peer->subscriptions())
        EXPECT_LT(s.intervalMs, 100) << s.path;

    widget->hide();
    for (const std::string &path : paths)
        EXPECT_TRUE(waitSubscribed(path, false)) << path;

    widget->show();
    for (const std::string &path : paths)
        EXPECT_TRUE(waitSubscribed(path)) << path;
}

TEST_F(BodePlotWidgetsTest, AParameterThatNoLongerExistsIsSkipped)
{
    describe();
    auto widget = makeWidget();
    // Deleted after the handlers were built, so a parameter they were given is gone by the time
    // they subscribe. The calls below cover subscribing, unsubscribing and subscribing again in
    // that state; the test passes by getting through them without a crash.
    delete fast.gainParameter.data();
    widget->show();
    widget->hide();
    widget->show();
    SUCCEED();
}

TEST_F(BodePlotWidgetsTest, AxisTitlesCarryThePrefixWithOneSpace)
{
    describe();
    auto widget = makeWidget();
    widget->setRightAxisTitles(QStringLiteral("PID Fast"));
    // An empty prefix must leave no leading space, hence the plain "Magnitude (dB)" on the left. A
    // prefix that ends in a space is not trimmed: "PID " plus the joining space plus "Frequency
    // (Hz)" gives the two spaces expected below.
    widget->setLeftAxisTitles(QString());
    widget->setFrequencyAxisTitle(QStringLiteral("PID "), Qt::white);

    const QwtText magnitudeRight = widget->magnitudePlot()->axisTitle(QwtPlot::yRight);
    EXPECT_EQ(magnitudeRight.text(), QStringLiteral("PID Fast Magnitude (dB)"));
    EXPECT_TRUE(magnitudeRight.renderFlags() & Qt::TextWordWrap);
    // The linked adapter's colour stays.
    EXPECT_EQ(magnitudeRight.color(), QColor(0, 100, 255));
    EXPECT_EQ(widget->phasePlot()->axisTitle(QwtPlot::yRight).text(),
              QStringLiteral("PID Fast Phase (°)"));
    EXPECT_EQ(widget->magnitudePlot()->axisTitle(QwtPlot::yLeft).text(),
              QStringLiteral("Magnitude (dB)"));
    EXPECT_EQ(widget->phasePlot()->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Phase (°)"));

    _BodePlotWidgetsPidHandler *fastHandler = widget->handlers().at(0);
    _BodePlotWidgetsPidHandler *slowHandler = widget->handlers().at(1);
    EXPECT_EQ(fastHandler->magnitudeAdapter()->curve()->title().text(),
              QStringLiteral("PID Fast Magnitude"));
    EXPECT_EQ(fastHandler->phaseAdapter()->curve()->title().text(), QStringLiteral("PID Fast Phase"));
    EXPECT_EQ(slowHandler->magnitudeAdapter()->curve()->title().text(), QStringLiteral("Magnitude"));

    for (QwtPlot *plot : {static_cast<QwtPlot *>(widget->magnitudePlot()),
                          static_cast<QwtPlot *>(widget->phasePlot())}) {
        const QwtText frequency = plot->axisTitle(QwtPlot::xBottom);
        EXPECT_EQ(frequency.text(), QStringLiteral("PID  Frequency (Hz)"));
        EXPECT_EQ(frequency.color(), QColor(Qt::white));
    }
}

TEST_F(BodePlotWidgetsTest, PlotPairIsBuiltForTheBodePlots)
{
    describe();
    auto widget = makeWidget();
    ASSERT_NE(widget->splitter(), nullptr);
    EXPECT_EQ(widget->splitter()->orientation(), Qt::Vertical);
    EXPECT_FALSE(widget->splitter()->childrenCollapsible());
    EXPECT_EQ(widget->splitter()->property("StyleSheetRole").toString(),
              QStringLiteral("TransparentWidget"));
    ASSERT_EQ(widget->splitter()->count(), 2);
    EXPECT_EQ(widget->splitter()->widget(0), widget->magnitudePlot());
    EXPECT_EQ(widget->splitter()->widget(1), widget->phasePlot());
    for (MelixPlot *plot : {widget->magnitudePlot(), widget->phasePlot()}) {
        EXPECT_EQ(plot->minimumSize(), QSize(250, 150));
        EXPECT_TRUE(plot->autoReplot());
        EXPECT_NE(dynamic_cast<QwtLogScaleEngine *>(plot->axisScaleEngine(QwtPlot::xBottom)), nullptr);
        EXPECT_NE(dynamic_cast<QwtLogScaleEngine *>(plot->axisScaleEngine(QwtPlot::xTop)), nullptr);
        EXPECT_FALSE(plot->axisEnabled(QwtPlot::xTop));
        EXPECT_TRUE(plot->axisEnabled(QwtPlot::yLeft));
        EXPECT_TRUE(plot->axisEnabled(QwtPlot::yRight));
        EXPECT_EQ(plot->canvasBackground().color(), QColor(0x2f, 0x2f, 0x2f));
    }
    EXPECT_EQ(widget->magnitudeSettings()->fileName().section('/', -1),
              QStringLiteral("shg_bodeplot_magnitude.ini"));
    EXPECT_EQ(widget->phaseSettings()->fileName().section('/', -1),
              QStringLiteral("shg_bodeplot_phase.ini"));
    ASSERT_NE(widget->exportAction(), nullptr);
    EXPECT_EQ(widget->exportAction()->text(), QStringLiteral("Export Data"));
}

TEST_F(BodePlotWidgetsTest, ExportListsOneTickedEntryPerAxisTitle)
{
    describe();
    auto widget = makeWidget();
    widget->setRightAxisTitles(QStringLiteral("PID Fast"));
    widget->setLeftAxisTitles(QStringLiteral("PID Slow"));

    const QMap<QListWidgetItem *, QwtPlotCurve *> entries = widget->exportEntries();
    // The returned map is sorted by item address, which can differ between runs, so the entries
    // are keyed again by text. Two items with equal text would collapse into one and fail the
    // comparison.
    QMap<QString, QwtPlotCurve *> byText;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        EXPECT_EQ(it.key()->checkState(), Qt::Checked);
        byText.insert(it.key()->text(), it.value());
    }
    // The items belong to no list widget here, so the test deletes them. byText holds copies of
    // the texts and no item pointers, so it stays valid.
    qDeleteAll(entries.keys());
    _BodePlotWidgetsPidHandler *fastHandler = widget->handlers().at(0);
    _BodePlotWidgetsPidHandler *slowHandler = widget->handlers().at(1);
    const QMap<QString, QwtPlotCurve *> expected = {
        {QStringLiteral("PID Fast Magnitude (dB)"), fastHandler->magnitudeAdapter()->curve()},
        {QStringLiteral("PID Fast Phase (°)"), fastHandler->phaseAdapter()->curve()},
        {QStringLiteral("PID Slow Magnitude (dB)"), slowHandler->magnitudeAdapter()->curve()},
        {QStringLiteral("PID Slow Phase (°)"), slowHandler->phaseAdapter()->curve()}};
    EXPECT_EQ(byText, expected);
}

TEST_F(BodePlotWidgetsTest, AppliedSizesAreSilentWhileADragIsAnnounced)
{
    describe();
    auto widget = makeWidget();
    widget->resize(400, 500);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    QSignalSpy announced(widget.get(), &SplittedPlotWidget::splitterSizesChanged);

    widget->setSplitterSizes({300, 180});
    EXPECT_TRUE(announced.isEmpty());
    // Read back instead of expecting 300 and 180, because the splitter spreads its real height
    // over the plots and keeps just the proportion.
    const QList<int> applied = widget->splitter()->sizes();
    EXPECT_GT(applied.at(0), applied.at(1));

    // Drag the handle between the plots up by 60 pixels.
    QSplitterHandle *handle = widget->splitter()->handle(1);
    const QPoint start = handle->rect().center();
    // sendEvent() returns after the handle has dealt with the event, so the spy is filled without
    // running the event loop. The buttons argument is the state after the event, which is why the
    // release passes none.
    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, handle->mapToGlobal(pos), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start - QPoint(0, 60), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start - QPoint(0, 60), Qt::NoButton);

    ASSERT_FALSE(announced.isEmpty());
    const QList<int> dragged = announced.last().at(0).value<QList<int>>();
    EXPECT_EQ(dragged, widget->splitter()->sizes());
    EXPECT_LT(dragged.at(0), applied.at(0));
}

// The rows of a ";"-separated file as Python's csv module reads them.
QList<QStringList> readBack(const QString &path)
{
    // The rows travel as JSON so that fields with separators or quotes arrive intact. json.dumps()
    // escapes the degree sign by default, which keeps the output independent of the console
    // encoding, and newline='' leaves line ends to the csv module.
    const QString script = QStringLiteral("import csv, json, sys\n"
                                          "with open(sys.argv[1], newline='') as f:\n"
                                          "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void. If the script fails
    // there is no JSON to parse and the result is an empty list, which the caller's size check
    // catches.
    EXPECT_TRUE(python.waitForFinished(testpeer::kDeadlineMs));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields.append(field.toString());
        rows.append(fields);
    }
    return rows;
}

TEST_F(BodePlotWidgetsTest, ExportDataWritesTheTickedCurvesAsCsv)
{
    describe(false);
    auto widget = makeWidget();
    widget->setRightAxisTitles(QStringLiteral("PID Fast"));
    widget->setLeftAxisTitles(QStringLiteral("PID Slow"));
    widget->setFrequencyAxisTitle(QStringLiteral("PID "), Qt::white);
    // Calling the slots directly fills the curves without a controller. The fast handler starts at
    // 24 and is complete with D; the slow one starts at 16, as it lacks just the cut-off, and
    // needs the gain to reach 31.
    for (_BodePlotWidgetsPidHandler *handler : widget->handlers()) {
        handler->_pSlot(1.0);
        handler->_iSlot(0.5);
        handler->_dSlot(0.0);
        handler->_overallGainSlot(2.0);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bode.csv"));
    // The three helpers must exist before the action is triggered, because the dialogs are modal
    // and the test gets control back once they are closed. Each is bound to one dialog class, so
    // none of them answers another's dialog.
    testpeer::ModalDialogHelper chooser(
        [path](QWidget *w) {
            auto *fileDialog = static_cast<QFileDialog *>(w);
            fileDialog->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog, so the call goes through
            // the base class; being virtual, it still runs the file dialog's own version.
            static_cast<QDialog *>(fileDialog)->accept();
        },
        testpeer::ModalDialogHelper::ofType<QFileDialog>());
    testpeer::ModalDialogHelper box(testpeer::ModalDialogHelper::accept(),
                                    testpeer::ModalDialogHelper::ofType<QMessageBox>());
    QStringList listed;
    QList<Qt::CheckState> states;
    testpeer::ModalDialogHelper exportDialog(
        [&](QWidget *w) {
            auto *list = w->findChild<QListWidget *>(QStringLiteral("_ListWidget"));
            // Recorded before the untick below, so the lists show what the dialog offers at first.
            // Without a list widget both stay empty and the later comparisons fail.
            for (int i = 0; list && i < list->count(); ++i) {
                listed << list->item(i)->text();
                states << list->item(i)->checkState();
            }
            // Untick the slow phase, then export and close.
            for (int i = 0; list && i < list->count(); ++i)
                if (list->item(i)->text() == QStringLiteral("PID Slow Phase (°)"))
                    list->item(i)->setCheckState(Qt::Unchecked);
            w->findChild<QPushButton *>(QStringLiteral("_ExportButton"))->click();
            static_cast<QDialog *>(w)->reject();
        },
        testpeer::ModalDialogHelper::ofType<melix::ExportCurveDataDialog>());

    widget->exportAction()->trigger();
    ASSERT_TRUE(exportDialog.done());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("PID Fast Magnitude (dB)"),
                                   QStringLiteral("PID Fast Phase (°)"),
                                   QStringLiteral("PID Slow Magnitude (dB)"),
                                   QStringLiteral("PID Slow Phase (°)")}));
    EXPECT_EQ(states, (QList<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Checked, Qt::Checked}));
    EXPECT_TRUE(chooser.done());
    EXPECT_TRUE(box.done());

    const QList<QStringList> rows = readBack(path);
    ASSERT_EQ(rows.size(), 1001);
    // The unticked slow phase has no title here. The empty fifth field is what the reader makes of
    // a separator after the last title.
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("PID  Frequency (Hz)"),
                                    QStringLiteral("PID Fast Magnitude (dB)"),
                                    QStringLiteral("PID Fast Phase (°)"),
                                    QStringLiteral("PID Slow Magnitude (dB)"), QString()}));
    const QwtPlotCurve *fastMagnitude = widget->handlers().at(0)->magnitudeAdapter()->curve();
    for (int i : {0, 999}) {
        // Row 0 is the header, so sample i is in row i + 1. Frequencies must come back as the same
        // double, while magnitudes may lose digits: at 80 dB the limit is 8e-6. The added 1e-12
        // keeps the limit above zero at 0 dB.
        EXPECT_DOUBLE_EQ(rows[i + 1][0].toDouble(), fastMagnitude->sample(i).x());
        EXPECT_NEAR(rows[i + 1][1].toDouble(), fastMagnitude->sample(i).y(),
                    1e-7 * std::abs(fastMagnitude->sample(i).y()) + 1e-12);
    }
}

} // namespace
