#ifndef MELIXPLOT_EXPORTCURVEDATA_H
#define MELIXPLOT_EXPORTCURVEDATA_H

#include "MelixPlot/exportcurvedatabase.h"

#include <QDateTime>
#include <QList>

#include <functional>

class QwtPlotItem;

namespace melix {

// Exports the curves shown in a plot without a dialog of its own: into a file
// the user picks, or into a chosen directory under a generated, time-stamped
// name. Each curve is named after the title of its y axis.
class ExportCurveData : public ExportCurveDataBase
{
public:
    using Filter = std::function<bool(QwtPlotItem *)>;

    ExportCurveData(const QList<QwtPlotItem *> &items, Filter filter);
    ~ExportCurveData() override;

    // The size of the written file, or -1.
    qint64 exportToChosenFile();
    // False (and every later write refused) when the choice was cancelled.
    bool chooseExportDirectory();
    // A file in the export's directory named prefix, fileNamePart and the
    // time; an existing file of that name is kept and the new one numbered
    // " (2)", " (3)" ... before ".csv". Nothing is reported on success; a
    // failure is reported from the event loop and blocks the export.
    void writeCsvFile(const QString &namePrefix);

    // The name part of writeCsvFile for the current curves.
    QString fileNamePart() const;

    // The clock writeCsvFile's time comes from: the local time unless set.
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock);

private:
    void collectCurves();

    QList<QwtPlotItem *> m_items;
    Filter m_filter;
    Clock m_clock;
};

} // namespace melix

#endif // MELIXPLOT_EXPORTCURVEDATA_H
