/*
 * Exercises the export of plot curves to delimited text, from the bare writer to the directory and
 * dialog variants. Modal dialogs are answered by helpers set up before the call that opens them,
 * because that call does not return until the dialog closes. Files are then read back by Python's
 * csv module, so their format is judged by an outside reader, or listed in a temporary folder.
 * Much of the checking concerns failure: which message appears, what remains on disk, and whether
 * the exporter stays blocked afterwards.
 */
#include "MelixPlot/exportcurvedata.h"
#include "MelixPlot/exportcurvedatabase.h"
#include "MelixPlot/exportcurvedatadialog.h"
#include "MelixPlot/formatbytesize.h"
#include "MelixPlot/melixqwtnaninfexcludingdynamicplotcurve.h"
#include "testpeer/deadline.h"

#include "testpeer/modaldialoghelper.h"
#include "testpeer/unwritablefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_text.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <memory>

using testpeer::ModalDialogHelper;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The rows of a delimited file as Python's csv module reads them (four
// spaces, which csv cannot take as one delimiter, are split by str.split).
QList<QStringList> readBack(const QString &path, const QString &separator)
{
    // The rows come back as JSON so that empty fields and quotes survive the trip. In the split
    // branch the quotes written around titles stay part of the fields.
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "path, sep = sys.argv[1], sys.argv[2]\n"
        "with open(path, newline='') as f:\n"
        "    if len(sep) == 1:\n"
        "        rows = list(csv.reader(f, delimiter=sep))\n"
        "    else:\n"
        "        rows = [line.rstrip('\\n').split(sep) for line in f]\n"
        "print(json.dumps(rows))\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path, separator});
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(python.waitForFinished(testpeer::kDeadlineMs));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QList<QStringList> rows;
    // Output that is not JSON gives an empty array, and so an empty list of rows.
    const QJsonArray array = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue &row : array) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields.append(field.toString());
        rows.append(fields);
    }
    return rows;
}

// The expected number format, eight significant digits: 1.234567891 becomes 1.2345679, and
// 123456789 becomes 1.2345679e+08.
QString eight(double v)
{
    return QString::number(v, 'g', 8);
}

// A writer whose curves the test sets directly.
class Writer : public melix::ExportCurveDataBase
{
public:
    // The flag selects the layout: false starts rows with the x value, true with a date and the
    // seconds since the first sample.
    explicit Writer(bool dateTime)
        : ExportCurveDataBase(dateTime)
    {
    }
};

// Answers the next file chooser with the path (or cancels it for a null path).
std::unique_ptr<ModalDialogHelper> answerFileChooser(const QString &path, QString *title = nullptr)
{
    // The lambda runs later, while the dialog is open, so path is captured by value and title must
    // point to a string that is still alive then.
    return std::make_unique<ModalDialogHelper>(
        [path, title](QWidget *w) {
            // The cast relies on the ofType filter below, which limits the helper to file dialogs.
            auto *dialog = static_cast<QFileDialog *>(w);
            if (title)
                *title = dialog->windowTitle();
            // Null, not merely empty, is the signal to cancel; QString() is null.
            if (path.isNull()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog *>(dialog)->accept();
        },
        ModalDialogHelper::ofType<QFileDialog>());
}

// What a message box showed when it was answered. The defaults remain if no box came up, so an
// empty title afterwards means that no message was seen.
struct BoxSeen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hadParent = false;
};

// Copies what the box shows into seen and then closes it. Reading comes first, as the box belongs
// to the code that opened it and may not outlive its closing. The target must live as long as the
// helper can still fire.
std::unique_ptr<ModalDialogHelper> answerMessageBox(BoxSeen *seen)
{
    return std::make_unique<ModalDialogHelper>(
        [seen](QWidget *w) {
            auto *box = static_cast<QMessageBox *>(w);
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            seen->hadParent = box->parentWidget() != nullptr;
            box->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
}

// A plot with three curves that covers the awkward inputs: values with too many digits, a NaN,
// curves of unequal length and a curve without samples. Attached curves are deleted by the plot,
// so the raw pointers are valid just as long as this object.
class CurvePlot
{
public:
    CurvePlot()
    {
        plot.setAxisTitle(QwtPlot::xBottom, QStringLiteral("Time (s)"));
        plot.setAxisTitle(QwtPlot::yLeft, QStringLiteral("Signal A"));
        plot.setAxisTitle(QwtPlot::yRight, QStringLiteral("Signal B"));
        a = new QwtPlotCurve(QStringLiteral("a"));
        // The values have a tenth digit to round away, a negative exponent and a size that needs a
        // positive exponent.
        a->setSamples(QVector<double>{0.5, 1.0, 1.5}, QVector<double>{1.234567891, -2e-9, 123456789.0});
        a->attach(&plot);
        b = new QwtPlotCurve(QStringLiteral("b"));
        // One sample shorter than the first curve, and its second value is NaN, so a missing
        // sample and an invalid one can both be tested.
        b->setSamples(QVector<double>{0.5, 1.0}, QVector<double>{3.0, kNaN});
        // On the right axis, so that an exporter naming curves by their y axis title finds Signal
        // B here and Signal A for the other.
        b->setYAxis(QwtPlot::yRight);
        b->attach(&plot);
        empty = new QwtPlotCurve(QStringLiteral("empty"));
        empty->attach(&plot);
    }

    QwtPlot plot;
    QwtPlotCurve *a;
    QwtPlotCurve *b;
    QwtPlotCurve *empty;
};

} // namespace

TEST(ExportCurveData, XValueLayoutWithHeaderTrailingSeparatorsAndNan)
{
    QTemporaryDir dir;
    CurvePlot plot;
    Writer writer(false);
    // The titles given here head the columns; the plot supplies the title of the x column.
    writer.setCurves({{QStringLiteral("A"), plot.a}, {QStringLiteral("B"), plot.b}});
    const QString path = dir.filePath(QStringLiteral("x.csv"));
    const qint64 size = writer.writeFile(path);
    // The returned size is that of the finished file, in bytes.
    EXPECT_EQ(size, QFileInfo(path).size());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Looked at as raw bytes, because the csv reader removes quotes and accepts either line
    // ending.
    EXPECT_TRUE(text.startsWith("\"Time (s)\";\"A\";\"B\";\n")) << text.toStdString();
    EXPECT_FALSE(text.contains('\r'));

    const QList<QStringList> rows = readBack(path, QStringLiteral(";"));
    ASSERT_EQ(rows.size(), 4);
    // Each line ends with a separator, which the reader sees as one more, empty field.
    EXPECT_EQ(rows[0], (QStringList{"Time (s)", "A", "B", ""}));
    EXPECT_EQ(rows[1], (QStringList{"0.5", eight(1.234567891), "3", ""}));
    EXPECT_EQ(rows[1][1], QStringLiteral("1.2345679"));
    EXPECT_EQ(rows[2], (QStringList{"1", eight(-2e-9), "nan", ""}));
    // The second curve has no third sample; the gap is filled with nan, just like the NaN value in
    // the row above.
    EXPECT_EQ(rows[3], (QStringList{"1.5", eight(123456789.0), "nan", ""}));
    EXPECT_EQ(rows[3][1], QStringLiteral("1.2345679e+08"));
}

TEST(ExportCurveData, DateTimeLayoutWithRelativeSecondsJoinedAtTheNewestSample)
{
    QTemporaryDir dir;
    // The quarter second is there to show rounding: the date column drops it, while relative time
    // counts from this start in milliseconds.
    const QDateTime start(QDate(2024, 1, 15), QTime(13, 45, 10, 250));
    // Times on the x axis are milliseconds since the epoch, so adding 1500 moves a sample by 1.5
    // seconds.
    const double t0 = double(start.toMSecsSinceEpoch());
    MelixQwtNanInfExcludingDynamicPlotCurve first(10);
    first.appendSample(t0, 1.5);
    first.appendSample(t0 + 1500, kNaN);
    first.appendSample(kNaN, 2.5);
    first.appendSample(t0 + 3000, 3.5);
    // The second curve lost its two oldest samples.
    MelixQwtNanInfExcludingDynamicPlotCurve second(10);
    second.appendSample(t0 + 1500, 20);
    second.appendSample(t0 + 3000, 30);

    Writer writer(true);
    // The first curve has four samples and the second two, so the second fills the last two rows
    // and has nan in the first two.
    writer.setCurves({{QStringLiteral("laser1:dl:cc:current-act"), &first},
                      {QStringLiteral("T"), &second}});
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    ASSERT_GT(writer.writeFile(path), 0);

    const QList<QStringList> rows = readBack(path, QStringLiteral(";"));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0],
              (QStringList{"DateTime", "RelativeTime (s)", "laser1:dl:cc:current-act", "T", ""}));
    EXPECT_EQ(rows[1], (QStringList{"2024-01-15T13:45:10", "0.000", "1.5", "nan", ""}));
    // 10.250 plus 1.5 seconds is 11.750, written as second 11; the date is cut, not rounded up.
    EXPECT_EQ(rows[2], (QStringList{start.addMSecs(1500).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")),
                                    "1.500", "nan", "nan", ""}));
    // A sample without a time has no date.
    EXPECT_EQ(rows[3], (QStringList{"", "nan", "2.5", "20", ""}));
    // 10.250 plus 3 seconds is 13.250, hence second 13. In the row above, the 20 stands beside the
    // sample without a time, although its own time is 1.5 seconds: rows are matched by position
    // from the newest sample, not by time.
    EXPECT_EQ(rows[4], (QStringList{"2024-01-15T13:45:13", "3.000", "3.5", "30", ""}));
}

TEST(ExportCurveData, SeparatorFollowsTheEndingOfTheChosenName)
{
    QTemporaryDir dir;
    CurvePlot plot;
    const struct
    {
        // The ending is compared with its case: .csv gives a semicolon, while .CSV is treated like
        // a name without an ending and gives one space.
        const char *name;
        const char *separator;
    } cases[] = {{"data.txt", "    "}, {"data.csv", ";"}, {"data.CSV", " "}, {"data", " "}};
    for (const auto &c : cases) {
        Writer writer(false);
        writer.setCurves({{QStringLiteral("A"), plot.a}});
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QString title;
        // Must exist before chooseExportFile(), which does not return until the chooser is closed.
        auto helper = answerFileChooser(path, &title);
        const QString chosen = writer.chooseExportFile();
        ASSERT_TRUE(helper->done()) << c.name;
        EXPECT_EQ(title, QStringLiteral("Export to file..."));
        // The dialog adds no suffix.
        EXPECT_EQ(chosen, path);
        EXPECT_EQ(writer.separator(), QString::fromLatin1(c.separator)) << c.name;
        // The last name is kept by the class and not by one writer, so it can be asked for without
        // an object.
        EXPECT_EQ(melix::ExportCurveDataBase::lastFileName(), path);
        ASSERT_GT(writer.writeFile(chosen), 0);
        const QList<QStringList> rows = readBack(chosen, writer.separator());
        ASSERT_EQ(rows.size(), 4) << c.name;
        // The header is written with quotes. csv.reader removes them for a one-character
        // separator, so they are taken out of the expectation too; with four spaces the plain
        // split leaves them in.
        EXPECT_EQ(rows[0], (QStringList{"\"Time (s)\"", "\"A\"", ""}).replaceInStrings(
                               QStringLiteral("\""), writer.separator().size() == 1 ? "" : "\""))
            << c.name;
        EXPECT_EQ(rows[1].first(), QStringLiteral("0.5"));
    }
    // A cancelled chooser gives an empty name and keeps the separator.
    Writer writer(false);
    auto helper = answerFileChooser(QString());
    EXPECT_TRUE(writer.chooseExportFile().isEmpty());
    // This writer is new, so the semicolon is its starting separator and owes nothing to the names
    // chosen in the loop.
    EXPECT_EQ(writer.separator(), QStringLiteral(";"));
}

TEST(ExportCurveData, UnopenableFileBlocksTheExporter)
{
    QTemporaryDir dir;
    testpeer::ReadOnlyFolder readOnly;
    ASSERT_TRUE(readOnly.isValid());
    CurvePlot plot;
    // Two ways for opening to fail: a folder that does not exist, and one that may not be written
    // to.
    for (const QString &bad : {dir.filePath(QStringLiteral("missing/x.csv")), readOnly.filePath(QStringLiteral("x.csv"))}) {
        SCOPED_TRACE(bad.toStdString());
        Writer writer(false);
        writer.setCurves({{QStringLiteral("A"), plot.a}});
        BoxSeen seen;
        auto helper = answerMessageBox(&seen);
        EXPECT_EQ(writer.writeFile(bad), -1);
        ASSERT_TRUE(helper->done());
        EXPECT_EQ(seen.title, QStringLiteral("File open error"));
        EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Error opening file '%1': ").arg(bad)));
        // The text must go on after the colon. The reason's wording depends on the system, so just
        // its presence is checked.
        EXPECT_GT(seen.text.size(), QStringLiteral("Error opening file '%1': ").arg(bad).size());
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_FALSE(seen.hadParent);
        // The path tried next lies in a writable folder, so it is this block alone that makes the
        // write return -1.
        EXPECT_TRUE(writer.exportBlocked());
        EXPECT_FALSE(QFile::exists(bad));
        // Blocked for good, silently.
        EXPECT_EQ(writer.writeFile(dir.filePath(QStringLiteral("ok.csv"))), -1);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ok.csv"))));
    }
}

// A write the disk does not take in full is a failure: no size, a "Cannot
// write file" box with the system's reason, an earlier file of the name as
// it was, and the exporter blocked as after a file that did not open.
TEST(ExportCurveData, AFailedWriteIsReportedAndKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    CurvePlot plot;
    const QString earlier = dir.filePath(QStringLiteral("earlier.csv"));
    {
        // The inner scope closes the file, which puts its 14 bytes on disk before any export
        // starts.
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier export");
    }
    struct Case
    {
        QString path;
        // In bytes. The earlier content fits within 16 while the new export does not, so the write
        // breaks off partway.
        rlim_t sizeLimit; // 0: none
        QString reason;
    };
    // A full device fails with ENOSPC and the size limit with EFBIG; qt_error_string gives the
    // same wording that the message should carry.
    const Case cases[] = {{testpeer::fullDevicePath(), 0, qt_error_string(ENOSPC)},
                          {earlier, 16, qt_error_string(EFBIG)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Writer writer(false);
        writer.setCurves({{QStringLiteral("A"), plot.a}, {QStringLiteral("B"), plot.b}});
        BoxSeen seen;
        auto helper = answerMessageBox(&seen);
        qint64 size = 0;
        {
            // The limit holds for the export alone. It ends with this scope, before the checks run
            // and may have to write output of their own.
            std::unique_ptr<testpeer::FileSizeLimit> limit;
            if (c.sizeLimit)
                limit = std::make_unique<testpeer::FileSizeLimit>(c.sizeLimit);
            size = writer.writeFile(c.path);
        }
        EXPECT_EQ(size, -1);
        ASSERT_TRUE(helper->done());
        EXPECT_EQ(seen.title, QStringLiteral("Cannot write file"));
        EXPECT_EQ(seen.text, QStringLiteral("Cannot write file %1: %2").arg(c.path, c.reason));
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_TRUE(writer.exportBlocked());
    }
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Opening the target must therefore not empty it: the old bytes have to survive a write that
    // fails after it began.
    EXPECT_EQ(file.readAll(), QByteArray("earlier export"));
    // The earlier file is the sole entry, so the failed attempt left no partial or temporary file
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"earlier.csv"});
}

TEST(ExportCurveData, AnExportThatFailedReportsNoSuccess)
{
    QTemporaryDir dir;
    CurvePlot plot;
    // This filter accepts all curves, so both are exported.
    melix::ExportCurveData exporter({plot.a, plot.b}, [](QwtPlotItem *) { return true; });
    const QString path = dir.filePath(QStringLiteral("chosen.csv"));
    // Two helpers for two dialogs in a row: the chooser inside exportToChosenFile(), then the
    // failure box.
    auto chooser = answerFileChooser(path);
    BoxSeen seen;
    auto box = answerMessageBox(&seen);
    qint64 size = 0;
    {
        // Covers the choosing as well as the writing, since both happen in the one call.
        testpeer::FileSizeLimit limit(16);
        size = exporter.exportToChosenFile();
    }
    EXPECT_EQ(size, -1);
    ASSERT_TRUE(box->done());
    // The title is that of the failure box; the success message is called Data exported.
    EXPECT_EQ(seen.title, QStringLiteral("Cannot write file"));
    // A name that did not exist before does not exist after the failure either.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ExportCurveData, DirectoryExportWithGeneratedName)
{
    QTemporaryDir dir;
    CurvePlot plot;
    // The null pointer and the curve without samples are passed over; the header below has columns
    // for the other two alone.
    melix::ExportCurveData exporter({plot.a, nullptr, plot.empty, plot.b},
                                    [](QwtPlotItem *) { return true; });
    QString title;
    auto helper = answerFileChooser(dir.path(), &title);
    ASSERT_TRUE(exporter.chooseExportDirectory());
    EXPECT_EQ(title, QStringLiteral("Export to directory..."));
    // Compared as QDir, so a different spelling of the same path does not matter.
    EXPECT_EQ(QDir(exporter.directory()), QDir(dir.path()));
    EXPECT_EQ(QDir(melix::ExportCurveDataBase::lastDirectory()), QDir(dir.path()));

    exporter.writeCsvFile(QStringLiteral("pre_"));
    // The name is generated and writeCsvFile() gives no result, so the file is found by listing
    // the folder.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The name is made of the prefix, the x title, the y titles, a six-digit date and the time to
    // the millisecond. Spaces become underscores, while the parentheses remain.
    const QRegularExpression pattern(QStringLiteral(
        "^pre_Time_\\(s\\)_Signal_A_Signal_B_\\d{6}_\\d{2}-\\d{2}-\\d{2}-\\d{3}\\.csv$"));
    EXPECT_TRUE(pattern.match(files.first()).hasMatch()) << files.first().toStdString();
    const QList<QStringList> rows = readBack(dir.filePath(files.first()), QStringLiteral(";"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"Time (s)", "Signal A", "Signal B", ""}));

    // Titles cannot lead out of the chosen directory.
    plot.plot.setAxisTitle(QwtPlot::yLeft, QStringLiteral("../up\"\n"));
    exporter.writeCsvFile(QStringLiteral("p2_"));
    // Both files are in the folder: the slash in the title became an underscore, so .. is just
    // part of a name and not a step upwards.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("p2_Time_(s)_.._up_Signal_B_*")},
                                           QDir::Files).size() == 1)
        << QDir(dir.path()).entryList(QDir::Files).join(',').toStdString();
}

// The directory export runs while a value is delivered: its failure box
// comes from the event loop after the write returned, and the export writes
// nothing more.
TEST(ExportCurveData, ADirectoryExportReportsItsFailureAfterReturning)
{
    testpeer::ReadOnlyFolder folder;
    ASSERT_TRUE(folder.isValid());
    CurvePlot plot;
    melix::ExportCurveData exporter({plot.a}, [](QwtPlotItem *) { return true; });
    auto chooser = answerFileChooser(folder.path());
    // Choosing the folder succeeds even though it is read-only; the failure comes with the first
    // write.
    ASSERT_TRUE(exporter.chooseExportDirectory());
    BoxSeen seen;
    auto box = answerMessageBox(&seen);
    exporter.writeCsvFile(QStringLiteral("pre_"));
    EXPECT_FALSE(box->done()) << "no box inside the write";
    // The block is set at once, before the message, so further values delivered in the meantime
    // are not written.
    EXPECT_TRUE(exporter.exportBlocked());
    // Runs the event loop, without which the postponed box could not appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->done(); }, testpeer::kDeadlineMs));
    EXPECT_EQ(seen.title, QStringLiteral("File open error"));
    // Checked up to the prefix, because the rest of the name holds the current time.
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Error opening file '%1/pre_").arg(folder.path())))
        << seen.text.toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// A file of the generated name is kept; the new one is numbered. The name
// is made of the time to the millisecond, which stands still here, so every
// export after the first meets a file of its name.
TEST(ExportCurveData, ADirectoryExportKeepsAFileOfTheSameName)
{
    QTemporaryDir dir;
    CurvePlot plot;
    melix::ExportCurveData exporter({plot.a}, [](QwtPlotItem *) { return true; });
    QDateTime stamp(QDate(2026, 3, 29), QTime(1, 59, 58, 6));
    // Captured by reference, so changing stamp below moves the exporter's clock.
    exporter.setClock([&] { return stamp; });
    auto chooser = answerFileChooser(dir.path());
    ASSERT_TRUE(exporter.chooseExportDirectory());
    // The curves' part of the name is known once they have been exported.
    exporter.writeCsvFile(QStringLiteral("pre_"));
    const QString first = QStringLiteral("pre_") + exporter.fileNamePart() + QStringLiteral("260329_01-59-58-006.csv");
    ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{first});
    // Removed so that the listing at the end contains just the files of the second time stamp.
    ASSERT_TRUE(QFile::remove(dir.filePath(first)));
    // One millisecond more changes the ending from 006 to 007 and gives a name that is still free.
    stamp = stamp.addMSecs(1);
    const QString base = QStringLiteral("pre_") + exporter.fileNamePart() + QStringLiteral("260329_01-59-58-007");

    // Someone else's file of the name comes first; two exports follow.
    QFile foreign(dir.filePath(base + QStringLiteral(".csv")));
    // NewOnly makes the open fail if the file exists, which confirms that the name was free until
    // now.
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    ASSERT_EQ(foreign.write("kept"), 4);
    foreign.close();
    exporter.writeCsvFile(QStringLiteral("pre_"));
    exporter.writeCsvFile(QStringLiteral("pre_"));

    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // Both lists are sorted in the same way, since the folder's order need not match plain string
    // order for names with spaces and parentheses.
    files.sort();
    QStringList expected{base + QStringLiteral(".csv"), base + QStringLiteral(" (2).csv"),
                         base + QStringLiteral(" (3).csv")};
    expected.sort();
    EXPECT_EQ(files, expected);
    // Returns nothing for a file that cannot be opened, so the second file is first shown to have
    // content; otherwise two failures would compare equal.
    auto contents = [&](const QString &name) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(contents(base + QStringLiteral(".csv")), QByteArray("kept"));
    const QByteArray second = contents(base + QStringLiteral(" (2).csv"));
    EXPECT_FALSE(second.isEmpty());
    EXPECT_EQ(contents(base + QStringLiteral(" (3).csv")), second);
    // Meeting a taken name is not a failure, so later exports go on.
    EXPECT_FALSE(exporter.exportBlocked());
}

TEST(ExportCurveData, FilterAndMissingCurves)
{
    QTemporaryDir dir;
    CurvePlot plot;
    // The filter is asked about the plot item and lets the second curve through alone.
    melix::ExportCurveData exporter({plot.a, plot.b},
                                    [&](QwtPlotItem *item) { return item == plot.b; });
    // Answers the chooser; the box helper below then answers the success message that follows the
    // write.
    auto chooser = answerFileChooser(dir.filePath(QStringLiteral("f.csv")));
    BoxSeen seen;
    auto box = answerMessageBox(&seen);
    const qint64 size = exporter.exportToChosenFile();
    EXPECT_GT(size, 0);
    EXPECT_EQ(seen.title, QStringLiteral("Data exported"));
    EXPECT_EQ(seen.text, QStringLiteral("Curve data successfully exported to file '%1' (%2)")
                             .arg(dir.filePath(QStringLiteral("f.csv")), formatByteSize(size)));
    EXPECT_FALSE(seen.hadParent);
    const QList<QStringList> rows = readBack(dir.filePath(QStringLiteral("f.csv")), ";");
    // One curve column is left, and the x title still comes first.
    EXPECT_EQ(rows[0], (QStringList{"Time (s)", "Signal B", ""}));

    // A curve without samples passes the filter but does not count as exportable. No chooser is
    // prepared, because the message comes instead of one.
    melix::ExportCurveData none({plot.empty}, [](QwtPlotItem *) { return true; });
    BoxSeen noneSeen;
    auto noneBox = answerMessageBox(&noneSeen);
    EXPECT_EQ(none.exportToChosenFile(), -1);
    EXPECT_EQ(noneSeen.title, QStringLiteral("No curve selected"));
    EXPECT_EQ(noneSeen.text, QStringLiteral("Please select at least one curve in Signal Display"));
    EXPECT_EQ(noneSeen.icon, QMessageBox::Critical);
}

TEST(ExportCurveData, CancelledDirectoryChoiceBlocksEveryLaterWrite)
{
    QTemporaryDir dir;
    CurvePlot plot;
    melix::ExportCurveData exporter({plot.a}, [](QwtPlotItem *) { return true; });
    auto cancel = answerFileChooser(QString());
    EXPECT_FALSE(exporter.chooseExportDirectory());
    EXPECT_TRUE(exporter.exportBlocked());
    // Refused because of the block, without a word; the listing at the end shows that nothing was
    // written.
    exporter.writeCsvFile(QStringLiteral("x"));

    // The file chooser is answered; the write is refused without a message.
    const QString path = dir.filePath(QStringLiteral("blocked.csv"));
    auto chooser = answerFileChooser(path);
    BoxSeen seen;
    // Not expected to fire. If a message did appear, its title would be recorded and the check for
    // an empty title would fail.
    auto box = answerMessageBox(&seen);
    EXPECT_EQ(exporter.exportToChosenFile(), -1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(seen.title.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(ExportCurveDataDialog, SelectionButtonsAndExport)
{
    QTemporaryDir dir;
    CurvePlot plot;
    // Names are given out of alphabetical order, and the map sorts by pointer, so the order seen
    // in the dialog must come from the texts.
    QListWidgetItem itemA(QStringLiteral("beta"));
    itemA.setCheckState(Qt::Checked);
    QListWidgetItem itemB(QStringLiteral("alpha"));
    QListWidgetItem itemEmpty(QStringLiteral("gamma"));
    // Partially checked is taken over as unchecked, as the first comparison of states shows.
    itemEmpty.setCheckState(Qt::PartiallyChecked);
    melix::ExportCurveDataDialog dialog(
        QMap<QListWidgetItem *, QwtPlotCurve *>{{&itemA, plot.a}, {&itemB, plot.b},
                                                {&itemEmpty, plot.empty}});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export Curve Data"));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("_ListWidget"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("alpha"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("beta"));
    // Reads the check states in display order: alpha, beta, gamma.
    const auto states = [&] {
        QList<int> s;
        for (int i = 0; i < list->count(); ++i)
            s.append(list->item(i)->checkState());
        return s;
    };
    EXPECT_EQ(states(), (QList<int>{Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
    // Entries can be ticked but not selected, edited or dragged.
    EXPECT_EQ(list->item(0)->flags(), Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);

    // A failed assertion leaves just this lambda, not the test. click() runs the connected slots
    // directly, so a dialog opened by a button is over when the call returns.
    const auto click = [&](const char *name) {
        auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    };
    click("_ToggleSelectionButton");
    EXPECT_EQ(states(), (QList<int>{Qt::Checked, Qt::Unchecked, Qt::Checked}));
    click("_SetAllButton");
    EXPECT_EQ(states(), (QList<int>{Qt::Checked, Qt::Checked, Qt::Checked}));
    click("_UnsetAllButton");
    EXPECT_EQ(states(), (QList<int>{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked}));

    // Nothing checked: a warning and no chooser.
    {
        BoxSeen seen;
        auto box = answerMessageBox(&seen);
        click("_ExportButton");
        // The dialog also remembers the outcome, so a caller can ask for it without having seen
        // the message.
        EXPECT_TRUE(dialog.nothingSelected());
        EXPECT_EQ(seen.title, QStringLiteral("No curve selected"));
        EXPECT_EQ(seen.text, QStringLiteral("Please select at least one curve to export"));
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        // Unlike the bare exporter, whose boxes have no parent, the dialog attaches its messages
        // to a window.
        EXPECT_TRUE(seen.hadParent);
    }
    // Only the empty curve checked counts as nothing.
    list->item(2)->setCheckState(Qt::Checked);
    {
        BoxSeen seen;
        auto box = answerMessageBox(&seen);
        click("_ExportButton");
        EXPECT_EQ(seen.title, QStringLiteral("No curve selected"));
    }
    // A cancelled chooser writes nothing and blocks nothing.
    click("_SetAllButton");
    {
        auto chooser = answerFileChooser(QString());
        click("_ExportButton");
        EXPECT_TRUE(chooser->done());
        // Cancelling the file chooser leaves the dialog usable, whereas cancelling a directory
        // choice blocks the exporter. The export that follows relies on this.
        EXPECT_FALSE(dialog.exportBlocked());
    }
    const QString path = dir.filePath(QStringLiteral("dialog.csv"));
    {
        auto chooser = answerFileChooser(path);
        BoxSeen seen;
        auto box = answerMessageBox(&seen);
        click("_ExportButton");
        EXPECT_EQ(seen.title, QStringLiteral("Data exported"));
        EXPECT_EQ(seen.text, QStringLiteral("Curve data successfully exported to file '%1' (%2)")
                                 .arg(path, formatByteSize(QFileInfo(path).size())));
        EXPECT_EQ(seen.icon, QMessageBox::Information);
        EXPECT_TRUE(seen.hadParent);
    }
    const QList<QStringList> rows = readBack(path, QStringLiteral(";"));
    // A header and two rows: alpha comes first and has two samples, so the third sample of beta,
    // at 1.5, gets no row.
    ASSERT_EQ(rows.size(), 3);
    // In display order, the empty curve left out; the first curve gives the x values.
    EXPECT_EQ(rows[0], (QStringList{"Time (s)", "alpha", "beta", ""}));
    EXPECT_EQ(rows[2], (QStringList{"1", "nan", eight(-2e-9), ""}));
}
