/*
 * Exports those curves of a given item list that pass a filter, either to one file the user picks
 * or to time-stamped files in a directory picked beforehand. Both ways rebuild m_curves from the
 * items just before writing and leave the table itself to writeFile() of the base class. The items
 * are held as plain pointers and examined again at each export, so they must still exist then.
 * chooseExportDirectory() has to come before writeCsvFile(), which builds its path on m_directory.
 */
#include "MelixPlot/exportcurvedata.h"

#include "MelixPlot/formatbytesize.h"

#include <MelixMain/wholefilewriter.h>

#include <QDateTime>
#include <QFileDialog>
#include <QMessageBox>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_text.h>

namespace melix {

// Passing false to the base selects a single plain x column, headed by the bottom axis title,
// instead of date and relative time.
ExportCurveData::ExportCurveData(const QList<QwtPlotItem *> &items, Filter filter)
    : ExportCurveDataBase(false)
    , m_items(items)
    , m_filter(std::move(filter))
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

// An empty function falls back to the current time, so writeCsvFile() can call m_clock without a
// check.
void ExportCurveData::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

ExportCurveData::~ExportCurveData() = default;

// The heading of a curve is the title of its y axis, so curves on one axis share a heading.
// Without a filter no curve is taken.
void ExportCurveData::collectCurves()
{
    m_curves.clear();
    for (QwtPlotItem *item : qAsConst(m_items)) {
        auto *curve = dynamic_cast<QwtPlotCurve *>(item);
        if (!curve || curve->dataSize() == 0 || !m_filter || !m_filter(item))
            continue;
        const QwtPlot *plot = curve->plot();
        m_curves.append(NamedCurve(plot ? plot->axisTitle(curve->yAxis()).text() : QString(),
                                   curve));
    }
}

qint64 ExportCurveData::exportToChosenFile()
{
    collectCurves();
    if (m_curves.isEmpty()) {
        QMessageBox::critical(nullptr, QObject::tr("No curve selected"),
                              QObject::tr("Please select at least one curve in Signal Display"));
        return -1;
    }
    const QString fileName = chooseExportFile();
    if (fileName.isEmpty())
        return -1;
    // writeFile() reports a failed open or commit itself, so only success is announced here.
    const qint64 size = writeFile(fileName);
    if (size > 0) {
        QMessageBox::information(nullptr, QObject::tr("Data exported"),
                                 QObject::tr("Curve data successfully exported to file '%1' (%2)")
                                     .arg(fileName, formatByteSize(size)));
    }
    return size;
}

bool ExportCurveData::chooseExportDirectory()
{
    QFileDialog dialog(nullptr, QObject::tr("Export to directory..."), lastDirectory());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    const QString directory =
        dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    if (directory.isEmpty()) {
        // The block keeps writeCsvFile() from writing anywhere when no directory was chosen.
        m_exportBlocked = true;
        return false;
    }
    m_directory = directory;
    setLastDirectory(directory);
    return true;
}

// Joins the x axis title and the curve names. "Time" with the curves "Speed m/s" and "Torque"
// gives "Time_Speed_m_s_Torque_"; the last underscore separates the time stamp that follows.
QString ExportCurveData::fileNamePart() const
{
    QString part;
    if (!m_curves.isEmpty()) {
        const QwtPlot *plot = m_curves.first().second ? m_curves.first().second->plot() : nullptr;
        part += (plot ? plot->axisTitle(QwtPlot::xBottom).text() : QString()) + QLatin1Char(' ');
    }
    for (const NamedCurve &curve : m_curves)
        part += curve.first + QLatin1Char(' ');
    part.replace(QLatin1Char(' '), QLatin1Char('_'));
    part.remove(QLatin1Char('"'));
    part.remove(QLatin1Char('\n'));
    part.remove(QLatin1Char('\r'));
    // Titles may come from the controller: they never lead out of the chosen
    // directory nor hold a character that file systems refuse.
    for (const QChar refused : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char('<'), QLatin1Char('>'),
                                QLatin1Char('|'), QLatin1Char('?'), QLatin1Char('*')})
        part.replace(refused, QLatin1Char('_'));
    for (QChar &c : part) {
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('_');
    }
    return part;
}

void ExportCurveData::writeCsvFile(const QString &namePrefix)
{
    if (m_exportBlocked)
        return;
    collectCurves();
    if (m_curves.isEmpty())
        return;
    // A file of the same name (written in the same millisecond, or by
    // someone else) is kept: the new one gets a number.
    const QString fileName = freeFilePath(
        m_directory + QLatin1Char('/') + namePrefix + fileNamePart()
        + m_clock().toString(QStringLiteral("yyMMdd_hh-mm-ss-zzz")) + QStringLiteral(".csv"));
    // Written while a value is delivered: a failure is shown afterwards.
    setFailuresReportedLater(true);
    // Deferred reporting covers this one call, so exportToChosenFile() still shows its failures at
    // once.
    writeFile(fileName);
    setFailuresReportedLater(false);
}

} // namespace melix
