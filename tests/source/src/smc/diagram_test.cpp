// The SMC diagram: titles, axes, setpoint items, plateau items, the axis-title
// refresh and the export.

#include "smcfixture.h"
#include "testpeer/deadline.h"

#include <Smc/diagram.h>

#include <MelixPlot/exportcurvedatadialog.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtlinearscaleengine.h>
#include <SignalDisplay/quorixsetpointlineplotitem.h>

#include "testpeer/modaldialoghelper.h"

#include <QFileDialog>
#include <QJsonArray>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <gtest/gtest.h>

using testpeer::ModalDialogHelper;

namespace {

// Curves without a device: their records are missing (Error records), their
// samples are set by the tests.
QPointer<Curve> makeCurve(SmcScanData y, const QString &unit, const QColor &colour, const QString &name)
{
    SmcCurveDescription description =
        makeSmcCurveDescription(1, SmcScanData::Output, QStringLiteral("V"), y, unit);
    description.resourcePool = nullptr;
    description.colour = colour;
    // The QPointer only watches the curve and does not own it. A curve handed to a Diagram is
    // deleted with it, as DeletesItsItems checks; one that is never handed over stays with the
    // caller.
    return new Curve(description, name);
}

// Passes one description for both of the curve's description arguments. As with makeCurve, the
// result is non-owning, so a plateau curve that a diagram turns down must be deleted by the test.
QPointer<PlateauCurve> makePlateauCurve()
{
    SmcCurveDescription description =
        makeSmcCurveDescription(1, SmcScanData::Output, QStringLiteral("V"), SmcScanData::Stokes, QString());
    description.resourcePool = nullptr;
    description.colour = QColor(157, 255, 76);
    return new PlateauCurve(description, description, QStringLiteral("plateaus"));
}

// Used both to build the curves and as the expected title and pen colours, so the two sides of a
// comparison cannot drift apart.
const QColor blue(0, 100, 255);
const QColor red(180, 0, 60);

TEST(Diagram, TitlesAxesAndColours)
{
    // The first argument goes to the left axis and the second to the right. The plot title joins
    // the two names with " + " in that order.
    Diagram two(makeCurve(SmcScanData::Sum, QStringLiteral("V"), blue, QStringLiteral("SMC Sum")),
                makeCurve(SmcScanData::Stokes, QString(), red, QStringLiteral("SMC Error")));
    MelixPlot *plot = two.plot();
    EXPECT_EQ(two.plotTitle(), QStringLiteral("SMC Sum + SMC Error"));
    EXPECT_EQ(plot->title().color(), QColor(255, 255, 255));
    EXPECT_EQ(plot->title().font().weight(), 63);
    EXPECT_EQ(plot->title().font().pixelSize(), 20);
    // The axis title is the curve name followed by the unit in parentheses, in the colour of the
    // curve, so a reader can match axis and line.
    EXPECT_EQ(plot->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("SMC Sum (V)"));
    EXPECT_EQ(plot->axisTitle(QwtPlot::yLeft).color(), blue);
    EXPECT_EQ(plot->axisTitle(QwtPlot::yRight).text(), QStringLiteral("SMC Error")) << "no unit, no parentheses";
    EXPECT_EQ(plot->axisTitle(QwtPlot::yRight).color(), red);
    EXPECT_EQ(plot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("V"));
    EXPECT_EQ(plot->axisTitle(QwtPlot::xBottom).color(), QColor(255, 255, 255));
    EXPECT_EQ(plot->canvasBackground().color(), QColor(156, 156, 156));
    // A Qwt plot with auto-delete on destroys its attached items in its own destructor. It has to
    // be off here because the curve objects still refer to those items and are deleted by the
    // diagram.
    EXPECT_FALSE(plot->autoDelete());
    EXPECT_EQ(plot->minimumSize(), QSize(250, 150));
    // Each axis carries its own scale engine mode: 1 on the left, 2 on the right and 0 at the
    // bottom. A swapped pair would therefore fail, with the axis number in the message.
    const QList<QPair<int, int>> modes{{QwtPlot::yLeft, 1}, {QwtPlot::yRight, 2}, {QwtPlot::xBottom, 0}};
    for (const auto &mode : modes) {
        auto *engine = dynamic_cast<MelixQwtLinearScaleEngine *>(plot->axisScaleEngine(mode.first));
        // Must be fatal: the checks below dereference the engine, which is null if the axis has a
        // plain Qwt engine.
        ASSERT_NE(engine, nullptr) << mode.first;
        EXPECT_EQ(engine->mode(), mode.second) << mode.first;
        EXPECT_TRUE(engine->testAttribute(QwtScaleEngine::Floating)) << mode.first;
        EXPECT_TRUE(plot->axisEnabled(mode.first)) << mode.first;
    }
    EXPECT_EQ(two.leftCurve()->plotCurve()->yAxis(), int(QwtPlot::yLeft));
    EXPECT_EQ(two.rightCurve()->plotCurve()->yAxis(), int(QwtPlot::yRight));

    // The SMC error on the right: the line and the marker live on yRight.
    QuorixSetpointLinePlotItem *line = two.setpointLine();
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->draggingEnabled());
    EXPECT_EQ(line->yAxis(), int(QwtPlot::yRight));
    EXPECT_TRUE(two.marker()->isVisible());
    EXPECT_EQ(two.marker()->yAxis(), int(QwtPlot::yRight));
    // Fatal for the same reason, as the symbol is dereferenced in the following checks.
    ASSERT_NE(two.marker()->symbol(), nullptr);
    EXPECT_EQ(two.marker()->symbol()->style(), QwtSymbol::Cross);
    EXPECT_EQ(two.marker()->symbol()->size(), QSize(10, 10));
    EXPECT_EQ(two.marker()->symbol()->pen().color(), QColor(Qt::cyan));
    EXPECT_EQ(two.marker()->symbol()->brush(), QBrush(Qt::red, Qt::SolidPattern));
    // 0.25, 1.5 and -0.5 are exact binary fractions, so plain equality is enough and no tolerance
    // is needed.
    two.setSetpointLine(0.25);
    EXPECT_EQ(line->setpoint(), 0.25);
    two.setMarkerPosition(1.5, -0.5);
    EXPECT_EQ(two.marker()->value(), QPointF(1.5, -0.5));

    // Either side may be null. The title is then just the remaining name, without a " + ".
    Diagram rightOnly(QPointer<Curve>(), makeCurve(SmcScanData::Pd2, QStringLiteral("V"), red, QStringLiteral("PD2")));
    EXPECT_EQ(rightOnly.plotTitle(), QStringLiteral("PD2"));

    // With the Stokes curve on the left, the line and the marker move to yLeft. Their axis follows
    // the side that holds this curve and is not fixed to the right.
    Diagram leftError(makeCurve(SmcScanData::Stokes, QString(), red, QStringLiteral("SMC Error")), QPointer<Curve>());
    EXPECT_EQ(leftError.plotTitle(), QStringLiteral("SMC Error"));
    EXPECT_EQ(leftError.setpointLine()->yAxis(), int(QwtPlot::yLeft));
    EXPECT_EQ(leftError.marker()->yAxis(), int(QwtPlot::yLeft));
}

TEST(Diagram, WithoutAnSmcErrorCurveTheLineCannotBeDragged)
{
    // Neither curve is of the Stokes kind, which is what hides the line and the marker and turns
    // dragging off.
    Diagram diagram(makeCurve(SmcScanData::Pd1, QStringLiteral("V"), blue, QStringLiteral("PD1")),
                    makeCurve(SmcScanData::Pd2, QStringLiteral("V"), red, QStringLiteral("PD2")));
    diagram.resize(600, 400);
    diagram.show();
    // The drag below works in canvas pixels, so the window needs its real size and layout first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&diagram));
    QuorixSetpointLinePlotItem *line = diagram.setpointLine();
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(line->draggingEnabled());
    EXPECT_FALSE(diagram.marker()->isVisible());

    // Puts the hidden line at a known value, so that the drag starts exactly where the line would
    // be. The replot brings the scales up to date before the value is turned into a pixel.
    diagram.setSetpointLine(0.0);
    diagram.plot()->replot();
    // Created after setSetpointLine, so a signal from that call cannot be counted as a drag.
    QSignalSpy changed(&diagram, &Diagram::setpointLineChanged);
    QWidget *canvas = diagram.plot()->canvas();
    // Asks the line for its axis instead of assuming one. Widget pixels grow downwards, so y + 30
    // is a move of 30 pixels down the canvas.
    const int y = int(diagram.plot()->canvasMap(line->yAxis()).transform(0.0));
    smctest::drag(canvas, QPoint(100, y), QPoint(100, y + 30));
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(line->setpoint(), 0.0);
}

TEST(Diagram, PlateauItemsAreSetOnceOnTheRightAxis)
{
    Diagram diagram(makeCurve(SmcScanData::Sum, QStringLiteral("V"), blue, QStringLiteral("SMC Sum")),
                    makeCurve(SmcScanData::Stokes, QString(), red, QStringLiteral("SMC Error")));
    QPointer<PlateauCurve> first = makePlateauCurve();
    QPointer<PlateauCurve> second = makePlateauCurve();
    diagram.setPlateauCurve(first);
    // The first plateau curve wins: a second call neither replaces it nor attaches the new one to
    // the plot.
    diagram.setPlateauCurve(second);
    EXPECT_EQ(diagram.plateauCurve(), first.data());
    EXPECT_EQ(first->plotCurve()->plot(), diagram.plot());
    EXPECT_EQ(first->plotCurve()->yAxis(), int(QwtPlot::yRight));
    EXPECT_EQ(second->plotCurve()->plot(), nullptr);
    // The diagram did not take this curve, so nothing else would delete it.
    delete second.data();

    PlateauResultDescription result = makePlateauResultDescription(1);
    result.resourcePool = nullptr;
    QPointer<PlateauSelection> selection = new PlateauSelection(result, QStringLiteral("Selected Plateau"));
    QPointer<PlateauSelection> other = new PlateauSelection(result, QStringLiteral("other"));
    // The selection follows the same rule as the plateau curve: the first one is kept, and the
    // refused one is deleted by the test.
    diagram.setPlateauSelection(selection);
    diagram.setPlateauSelection(other);
    EXPECT_EQ(diagram.plateauSelection(), selection.data());
    EXPECT_EQ(selection->plotCurve()->yAxis(), int(QwtPlot::yRight));
    EXPECT_EQ(other->plotCurve()->plot(), nullptr);
    delete other.data();

}

TEST(Diagram, DeletesItsItems)
{
    // These pointers turn null when their objects are destroyed, which lets the test see the
    // deletion without touching freed memory.
    QPointer<Curve> left = makeCurve(SmcScanData::Sum, QStringLiteral("V"), blue, QStringLiteral("SMC Sum"));
    QPointer<PlateauCurve> plateaus = makePlateauCurve();
    auto diagram = std::make_unique<Diagram>(left, QPointer<Curve>());
    diagram->setPlateauCurve(plateaus);
    // Destroys the diagram at this point instead of at the end of the scope, so the checks can run
    // afterwards.
    diagram.reset();
    EXPECT_TRUE(left.isNull());
    EXPECT_TRUE(plateaus.isNull());
}

TEST(Diagram, PensReturnToTheDescriptionsAndTheRefreshSettles)
{
    Diagram diagram(makeCurve(SmcScanData::Sum, QStringLiteral("V"), blue, QStringLiteral("SMC Sum")),
                    makeCurve(SmcScanData::Stokes, QString(), red, QStringLiteral("SMC Error")));
    // Connected after construction, so only updates caused by the pen changes below are counted.
    QSignalSpy legend(diagram.plot(), &QwtPlot::legendDataChanged);
    QwtPlotCurve *left = diagram.leftCurve()->plotCurve();
    QwtPlotCurve *right = diagram.rightCurve()->plotCurve();
    left->setPen(QPen(Qt::green, 3, Qt::DashLine));
    // Checked without running the event loop, so the described pen must be back before setPen
    // returns. It has the colour from the description, width 0 and a solid line.
    EXPECT_EQ(left->pen(), QPen(blue, 0, Qt::SolidLine));
    right->setPen(QPen(Qt::yellow, 2, Qt::DotLine));
    EXPECT_EQ(right->pen(), QPen(red, 0, Qt::SolidLine));
    // Each change: one update for the outside pen, one for the restored pen.
    EXPECT_LE(legend.size(), 4);
    EXPECT_EQ(diagram.plot()->axisTitle(QwtPlot::yLeft).color(), blue);
    EXPECT_EQ(diagram.plot()->axisTitle(QwtPlot::yRight).text(), QStringLiteral("SMC Error"));
}

TEST(Diagram, ExportWithoutCurvesOpensNothing)
{
    // The braces matter: with parentheses this line would declare a function taking two
    // parameters, not create a diagram.
    Diagram diagram{QPointer<Curve>(), QPointer<Curve>()};
    EXPECT_TRUE(diagram.plotTitle().isEmpty());
    bool opened = false;
    ModalDialogHelper dialog([&](QWidget *w) {
        opened = true;
        // Closes a dialog that should not have opened, so the test fails on the flag and does not
        // hang in the dialog's loop.
        static_cast<QDialog *>(w)->reject();
    }, ModalDialogHelper::ofType<melix::ExportCurveDataDialog>());
    // A dialog would run its own loop inside the call, where the helper
    // answers it.
    diagram.exportCurves();
    EXPECT_FALSE(opened);
}

TEST(Diagram, ExportWritesTheThreeCurves)
{
    Diagram diagram(makeCurve(SmcScanData::Sum, QStringLiteral("V"), blue, QStringLiteral("SMC Sum")),
                    makeCurve(SmcScanData::Stokes, QString(), red, QStringLiteral("SMC Error")));
    QPointer<PlateauCurve> plateaus = makePlateauCurve();
    diagram.setPlateauCurve(plateaus);
    PlateauResultDescription result = makePlateauResultDescription(1);
    result.resourcePool = nullptr;
    // Set so that its absence from the offered list means something: the selection is present but
    // is not exported.
    diagram.setPlateauSelection(new PlateauSelection(result, QStringLiteral("Selected Plateau")));
    // Among the y values set here, 3.0 occurs only in the left curve. The last check looks for it
    // in the file.
    diagram.leftCurve()->plotCurve()->setSamples(QVector<double>{0.0, 0.5, 1.0}, QVector<double>{1.0, 2.0, 3.0});
    diagram.rightCurve()->plotCurve()->setSamples(QVector<double>{0.0, 0.5, 1.0}, QVector<double>{-1.0, 0.0, 1.0});
    plateaus->updateCurveFilter(smctest::floatRecord({0.25, 1.0}));
    plateaus->updateCurveData({0.0, 0.5, 1.0}, {-1.0, 0.0, 1.0});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("smc.csv"));
    QStringList offered;
    // Declared outside the callback that fills them, so that they outlive it, and before
    // exportDialog, so that they are destroyed after it.
    std::unique_ptr<ModalDialogHelper> chooser;
    std::unique_ptr<ModalDialogHelper> done;
    ModalDialogHelper exportDialog([&](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("_ListWidget"));
        // If the list is missing, the loop is skipped and offered stays empty, which fails the
        // comparison further down.
        for (int i = 0; list && i < list->count(); ++i) {
            offered << list->item(i)->text();
            EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
        }
        // Both helpers must be ready before the click, because the click runs the nested dialogs
        // and returns only when they are closed.
        chooser = std::make_unique<ModalDialogHelper>([&](QWidget *f) {
            auto *files = static_cast<QFileDialog *>(f);
            files->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog *>(files)->accept();
        }, ModalDialogHelper::ofType<QFileDialog>());
        done = std::make_unique<ModalDialogHelper>(ModalDialogHelper::accept(),
                                                   ModalDialogHelper::ofType<QMessageBox>());
        auto *exportButton = w->findChild<QPushButton *>(QStringLiteral("_ExportButton"));
        ASSERT_NE(exportButton, nullptr);
        exportButton->click();
        // Ends the export dialog's loop, which lets exportCurves() return.
        static_cast<QDialog *>(w)->accept();
    }, ModalDialogHelper::ofType<melix::ExportCurveDataDialog>());
    diagram.exportCurves();
    ASSERT_TRUE(exportDialog.done());
    // Makes the comparison independent of the list order. Upper case sorts before lower case, so
    // "plateaus" comes last.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"SMC Error", "SMC Sum", "plateaus"})) << "the selected plateau is not offered";

    QProcess python;
    // Reads the file back with Python's csv module, so quoting and the semicolon separator are
    // checked by a separate parser. With -c, sys.argv[0] is "-c" and the path is sys.argv[1].
    python.start(QStringLiteral(SMC_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
                  path});
    ASSERT_TRUE(python.waitForFinished(testpeer::kDeadlineMs));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // Three samples per curve and at least one row for the names make four.
    ASSERT_GE(rows.size(), 4);
    const QString all = QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    for (const QString name : {"SMC Sum", "SMC Error", "plateaus"})
        EXPECT_TRUE(all.contains(name)) << all.toStdString();
    // The csv reader returns every cell as a string, so the quotes pin a whole cell: 3 matches,
    // while 0.3 or 3.5 would not.
    EXPECT_TRUE(all.contains(QStringLiteral("\"3\""))) << all.toStdString();
}

} // namespace
