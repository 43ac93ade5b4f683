#ifndef MELIXPLOT_EXPORTCURVEDATADIALOG_H
#define MELIXPLOT_EXPORTCURVEDATADIALOG_H

#include "MelixPlot/exportcurvedatabase.h"
#include "MelixPlot/melixqwtdynamicplotcurve.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class ParameterOverTimeHandler;

namespace melix {

// "Export Curve Data": the user ticks the curves to export and picks a file.
// Over the handlers of a parameter trace every curve shows its whole history
// while the dialog exists, so that all stored samples are written; the
// former views come back when the dialog goes.
class ExportCurveDataDialog : public QDialog, public ExportCurveDataBase
{
    Q_OBJECT
public:
    ExportCurveDataDialog(const QMap<QListWidgetItem *, ParameterOverTimeHandler *> &handlers,
                          QWidget *parent = nullptr);
    ExportCurveDataDialog(const QMap<QListWidgetItem *, QwtPlotCurve *> &curves,
                          QWidget *parent = nullptr);
    ~ExportCurveDataDialog() override;

    bool nothingSelected() const;

private slots:
    void _export_file();
    void _toggleSelection();
    void _setAll();
    void _unsetAll();
    void _data_config();

private:
    void setupForm();
    void addItem(const QListWidgetItem *given, QwtPlotCurve *curve);

    struct RecordedView
    {
        QPointer<ParameterOverTimeHandler> handler;
        DynamicCurveViewRange range;
    };

    QListWidget *m_list = nullptr;
    QPushButton *m_setAllButton = nullptr;
    QPushButton *m_unsetAllButton = nullptr;
    QPushButton *m_toggleButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    bool m_nothingSelected = false;
    QMap<QListWidgetItem *, QwtPlotCurve *> m_curveByItem;
    QMap<MelixQwtDynamicPlotCurve *, RecordedView> m_recordedViews;
};

} // namespace melix

#endif // MELIXPLOT_EXPORTCURVEDATADIALOG_H
