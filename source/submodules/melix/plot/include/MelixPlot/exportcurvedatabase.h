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
// time series whose x is milliseconds since the epoch. Once a file failed to
// open, the exporter writes nothing more.
class ExportCurveDataBase
{
public:
    using NamedCurve = QPair<QString, QwtPlotCurve *>;

    explicit ExportCurveDataBase(bool dateTimeColumns);
    virtual ~ExportCurveDataBase();

    // The size of the written file, or -1 when nothing was written.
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
    bool m_dateTimeColumns;
    bool m_exportBlocked = false;
    QList<NamedCurve> m_curves;
    QString m_separator = QStringLiteral(";");
    QString m_directory;
};

} // namespace melix

#endif // MELIXPLOT_EXPORTCURVEDATABASE_H
