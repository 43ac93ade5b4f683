/*
 * Writes named curves as a text table, a heading row and then one row per sample of the first
 * curve, and keeps the state that exporters build on. A derived class fills m_curves,
 * chooseExportFile() may set the separator from the chosen suffix, and writeFile() then produces
 * the file. A failed open or commit sets m_exportBlocked, after which writeFile() returns -1 at
 * once. The last file name and directory are shared by all exporters of the process.
 */
#include "MelixPlot/exportcurvedatabase.h"

#include <MelixMain/wholefilewriter.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_text.h>

#include <cmath>

namespace melix {

namespace {

// A static inside the function is created at first use, so it is ready whichever exporter asks
// first.
QString &lastFileNameStore()
{
    static QString name;
    return name;
}

QString &lastDirectoryStore()
{
    static QString directory;
    return directory;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

ExportCurveDataBase::ExportCurveDataBase(bool dateTimeColumns)
    : m_dateTimeColumns(dateTimeColumns)
{
}

ExportCurveDataBase::~ExportCurveDataBase() = default;

bool ExportCurveDataBase::dateTimeColumns() const
{
    return m_dateTimeColumns;
}

bool ExportCurveDataBase::exportBlocked() const
{
    return m_exportBlocked;
}

QString ExportCurveDataBase::separator() const
{
    return m_separator;
}

QString ExportCurveDataBase::directory() const
{
    return m_directory;
}

QList<ExportCurveDataBase::NamedCurve> ExportCurveDataBase::curves() const
{
    return m_curves;
}

void ExportCurveDataBase::setCurves(const QList<NamedCurve> &curves)
{
    m_curves = curves;
}

QString ExportCurveDataBase::lastFileName()
{
    return lastFileNameStore();
}

QString ExportCurveDataBase::lastDirectory()
{
    return lastDirectoryStore();
}

void ExportCurveDataBase::setLastDirectory(const QString &directory)
{
    lastDirectoryStore() = directory;
}

// The suffix decides the separator, with case respected: "run.txt" gets four spaces, "run.csv" a
// semicolon, and "run.CSV" or plain "run" one space. A cancelled dialog returns an empty name and
// leaves separator and last name as they were.
QString ExportCurveDataBase::chooseExportFile()
{
    QFileDialog dialog(nullptr, QObject::tr("Export to file..."), lastFileNameStore(),
                       QObject::tr("CSV Files (*.csv *.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString name = dialog.selectedFiles().value(0);
    if (name.isEmpty())
        return name;
    if (name.endsWith(QLatin1String(".txt"), Qt::CaseSensitive))
        m_separator = QStringLiteral("    ");
    else if (name.endsWith(QLatin1String(".csv"), Qt::CaseSensitive))
        m_separator = QStringLiteral(";");
    else
        m_separator = QStringLiteral(" ");
    lastFileNameStore() = name;
    return name;
}

void ExportCurveDataBase::setFailuresReportedLater(bool later)
{
    m_failuresReportedLater = later;
}

void ExportCurveDataBase::reportFailure(bool critical, const QString &title, const QString &text) const
{
    // Everything is captured by value and nothing through this, because the box may open after
    // this call has returned and the exporter is gone.
    const auto show = [critical, title, text] {
        QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::Warning, title, text,
                        QMessageBox::Ok);
        // Plain text keeps characters such as < in a file name from being taken as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    // A zero timer opens the box from the event loop, so the modal dialog does not hold up the
    // caller.
    if (m_failuresReportedLater)
        QTimer::singleShot(0, QCoreApplication::instance(), show);
    else
        show();
}

// Returns the size of the written file in bytes, or -1 when nothing was written. The first curve
// supplies the x column and the number of rows, so it must not be null; a later null curve merely
// fills its column with "nan".
qint64 ExportCurveDataBase::writeFile(const QString &fileName)
{
    if (m_exportBlocked || m_curves.isEmpty() || !m_curves.first().second)
        return -1;
    // The file takes the new contents only once all of them were written.
    WholeFileWriter file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_exportBlocked = true;
        reportFailure(true, QObject::tr("File open error"),
                      QObject::tr("Error opening file '%1': %2").arg(fileName, file.errorString()));
        return -1;
    }

    QTextStream out(file.device());
    // Eight significant digits, with an exponent where that is shorter: 1234.56789 is written as
    // 1234.5679.
    out.setRealNumberNotation(QTextStream::SmartNotation);
    out.setRealNumberPrecision(8);
    const QString &sep = m_separator;
    const QwtPlotCurve *firstCurve = m_curves.first().second;
    const int rows = static_cast<int>(firstCurve->dataSize());

    if (m_dateTimeColumns) {
        out << quoted(QStringLiteral("DateTime")) << sep
            << quoted(QStringLiteral("RelativeTime (s)")) << sep;
    } else {
        const QwtPlot *plot = firstCurve->plot();
        out << quoted(plot ? plot->axisTitle(QwtPlot::xBottom).text() : QString()) << sep;
    }
    for (const NamedCurve &curve : qAsConst(m_curves))
        out << quoted(curve.first) << sep;
    out << '\n';

    // In date mode x counts milliseconds since the epoch and relative time starts at the first
    // row: an x 1500 above firstX is written as 1.500.
    const double firstX = rows > 0 ? firstCurve->sample(0).x() : 0.0;
    for (int i = 0; i < rows; ++i) {
        const double x = firstCurve->sample(i).x();
        if (m_dateTimeColumns) {
            // A sample without a time (the clock did not advance) has no date.
            if (!std::isnan(x)) {
                out << QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x))
                           .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
            }
            out << sep;
            out << QString::number((x - firstX) / 1000.0, 'f', 3) << sep;
        } else {
            out << x << sep;
        }
        for (const NamedCurve &curve : qAsConst(m_curves)) {
            const int count = curve.second ? static_cast<int>(curve.second->dataSize()) : 0;
            // Time series of unequal length share their newest samples, so
            // every value stays on its own time; x-value curves share indices.
            const int index = m_dateTimeColumns ? i + (count - rows) : i;
            // With 5 rows and a curve of 3 samples in date mode the offset is -2: rows 0 and 1 get
            // "nan" and row 2 gets sample 0. With 8 samples the offset is 3 and row 0 starts at
            // sample 3. The filler keeps the columns aligned.
            if (index >= 0 && index < count)
                out << curve.second->sample(index).y() << sep;
            else
                out << "nan" << sep;
        }
        out << '\n';
    }
    // The stream buffers its text, so it must be emptied into the device before the commit, or the
    // end of the table would be missing.
    out.flush();
    if (!file.commit()) {
        // Like a file that did not open: this exporter writes nothing more.
        m_exportBlocked = true;
        reportFailure(false, QStringLiteral("Cannot write file"),
                      QStringLiteral("Cannot write file %1: %2").arg(fileName, file.errorString()));
        return -1;
    }
    // Asked of the finished file, since text mode can turn each line end into two bytes on some
    // platforms.
    return QFileInfo(fileName).size();
}

} // namespace melix
