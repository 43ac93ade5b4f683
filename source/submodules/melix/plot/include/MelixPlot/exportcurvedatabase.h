#ifndef MELIXPLOT_EXPORTCURVEDATABASE_H
#define MELIXPLOT_EXPORTCURVEDATABASE_H

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

class QwtPlotCurve;

namespace melix {

// Writes named curves as a delimited text table: a quoted header and one line
// per sample index, every field followed by the separator. Two layouts: an
// x-value column (curves sharing their x values) and date-time columns for
// time series whose x is milliseconds since the epoch. A file takes the new
// table only once all of it was written, so a failed write leaves an earlier
// file of that name as it was. Once a file failed to open or to be written,
// the exporter writes nothing more.
class ExportCurveDataBase
{
public:
    using NamedCurve = QPair<QString, QwtPlotCurve *>;

    explicit ExportCurveDataBase(bool dateTimeColumns);
    virtual ~ExportCurveDataBase();

    // The size of the written file, or -1 when nothing was written. A file
    // that cannot be opened is reported in a "File open error" box, one that
    // cannot be written in a "Cannot write file" box.
    qint64 writeFile(const QString &fileName);
    // Asks for the target file (empty when cancelled) and sets the separator
    // by its ending.
    QString chooseExportFile();

    bool dateTimeColumns() const;
    bool exportBlocked() const;
    QString separator() const;
    QString directory() const;
    QList<NamedCurve> curves() const;
    void setCurves(const QList<NamedCurve> &curves);

    // Shared by all exporters of the process; each seeds the next chooser.
    static QString lastFileName();
    static QString lastDirectory();
    static void setLastDirectory(const QString &directory);

protected:
    // With true, the failure boxes of writeFile are shown from the event
    // loop once the writing code has returned (for writes made while a
    // device value is delivered), else at once.
    void setFailuresReportedLater(bool later);

    bool m_dateTimeColumns;
    bool m_exportBlocked = false;
    QList<NamedCurve> m_curves;
    QString m_separator = QStringLiteral(";");
    QString m_directory;

private:
    void reportFailure(bool critical, const QString &title, const QString &text) const;

    bool m_failuresReportedLater = false;
};

} // namespace melix

#endif // MELIXPLOT_EXPORTCURVEDATABASE_H
