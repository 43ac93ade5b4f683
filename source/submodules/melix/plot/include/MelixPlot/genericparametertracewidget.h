#ifndef MELIXPLOT_GENERICPARAMETERTRACEWIDGET_H
#define MELIXPLOT_GENERICPARAMETERTRACEWIDGET_H

#include "MelixPlot/traceparameterentry.h"

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSettings;
class QwtPlotCurve;
class MelixPlot;
class MelixQwtAdapter;
class MelixQwtPlotAdapter;
class MelixQwtPlotCurveAdapter;
class MelixQwtPlotGridAdapter;
class ParameterOverTimeHandler;
class ParameterOverTimeUpdater;

namespace melix {

class ExportCurveDataDialog;
class MemoryDepthDialog;
class MelixSettings;

// Plots device parameters over time. Every parameter gets a curve and a
// sampling handler on the given updater; the user moves the curves between
// three lists: drawn against the left y axis, available (not drawn), drawn
// against the right y axis. Sampling runs for all of them, so a curve that is
// assigned later already holds its history. The look of plot, grid and
// curves, the assignment and the memory depth are kept in the user settings
// (after the defaults file). The canvas menu offers a snapshot image, the
// curve data export, the memory depth and a reset of all curves.
class GenericParameterTraceWidget : public QWidget
{
    Q_OBJECT
public:
    GenericParameterTraceWidget(const QList<TraceParameterEntry> &entries,
                                ParameterOverTimeUpdater *updater, bool withLeftAxis,
                                bool withRightAxis, const QString &defaultSettingsFile,
                                const QString &settingsGroup, QWidget *parent = nullptr);
    ~GenericParameterTraceWidget() override;

    void setParameters(const QList<TraceParameterEntry> &entries);
    // For the y axes (0, 1) only.
    void setAxisScaleMode(int axis, int mode);

    QList<TraceParameterEntry> entries() const;
    MelixPlot *plot() const;
    QListWidget *availableList() const;
    QListWidget *leftList() const;
    QListWidget *rightList() const;
    QPushButton *leftAssignButton() const;
    QPushButton *rightAssignButton() const;
    MemoryDepthDialog *memoryDepthDialog() const;
    ParameterOverTimeHandler *handlerForItem(QListWidgetItem *item) const;

public slots:
    void addNewParameterToConfig(melix::NexalParameter *parameter);
    void removeParameterFromConfig(melix::NexalParameter *parameter);

protected:
    // The updater samples only while the trace is shown.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

protected slots:
    void _availableListCurrentRowChanged(int row);
    void _activeLeftCurrentRowChanged(int row);
    void _activeRightCurrentRowChanged(int row);
    void _leftAssignButtonClicked();
    void _rightAssignButtonClicked();
    void _openMemoryDepthDialog();
    void _applyMemoryDepthDialogSettings();
    void _openResetCurvesDialog();
    void _openExportDataDialog();
    void _curveAdapterLineColorChanged(const QColor &color);
    void _exportParameterTracePixmapToFile();

private:
    void clear();
    void loadAdapterSettings(MelixQwtAdapter *adapter, const QString &group);
    void moveItem(QListWidgetItem *item, QListWidget *target);
    int storedYAxis(const QwtPlotCurve *curve) const;
    void assignTo(QListWidget *target);
    void saveAssignments();
    void saveAllSettings();
    void listCurrentRowChanged(QListWidget *list, int row);
    void setButtonTexts(const QString &left, const QString &right);
    void applyUpdaterInterval();
    static QIcon discIcon(const QColor &color);

    MelixPlot *m_plot = nullptr;
    MelixQwtPlotAdapter *m_plotAdapter = nullptr;
    MelixQwtPlotGridAdapter *m_gridAdapter = nullptr;
    QWidget *m_bottomPanel = nullptr;
    QListWidget *m_availableList = nullptr;
    QListWidget *m_leftList = nullptr;
    QListWidget *m_rightList = nullptr;
    QPushButton *m_leftAssignButton = nullptr;
    QPushButton *m_rightAssignButton = nullptr;
    QPointer<ParameterOverTimeUpdater> m_updater;
    std::unique_ptr<QSettings> m_defaultSettings;
    std::unique_ptr<MelixSettings> m_userSettings;
    QPointer<ExportCurveDataDialog> m_exportDialog;
    QList<TraceParameterEntry> m_entries;
    MemoryDepthDialog *m_memoryDepthDialog = nullptr;
    QList<MelixQwtPlotCurveAdapter *> m_curveAdapters;
    QMap<QListWidgetItem *, ParameterOverTimeHandler *> m_handlerByItem;
    // Per drawn curve, its connections to the plot adapter's x-scale signals.
    QMap<ParameterOverTimeHandler *, QList<QMetaObject::Connection>> m_viewConnections;
};

} // namespace melix

#endif // MELIXPLOT_GENERICPARAMETERTRACEWIDGET_H
