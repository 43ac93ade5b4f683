#ifndef MELIXPLOT_MELIXQWTPLOTADAPTER_H
#define MELIXPLOT_MELIXQWTPLOTADAPTER_H

#include "MelixPlot/melixqwtadapter.h"

#include <QColor>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>

class QAction;
class QActionGroup;
class QPoint;
class QwtPlot;
class PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject;
class MelixQwtPlotMagnifier;
class MelixQwtPlotMarker;
class MelixQwtPlotPanner;
class MelixQwtPlotZoomer;
class MelixPlotItemsDialog;
class QPen;

// The single point of control of one plot: persists its look (canvas
// background and frame, title, axis visibility, and on request the axis
// scales), exposes that look as slots and "sig" signals, owns the canvas
// context menu ("Plot configuration", "Export as Image") with the image
// export, and carries the axis scale menus opened by a right click on an
// axis. A QObject child of its plot.
//
// Axis numbers are Qwt's: 0 y left, 1 y right, 2 x bottom, 3 x top.
class MelixQwtPlotAdapter : public MelixQwtAdapter
{
    Q_OBJECT
public:
    // setupContextMenu flags.
    enum ContextMenuFlag {
        NoPlotConfiguration = 1,
        NoExportAsImage = 2,
    };

    // Auto-scale states stored under the ScaleAuto keys.
    enum AutoScaleState {
        AutoScaleOff = 0,
        AutoScaleOn = 1,
        AutoScaleTop = 2,
        AutoScaleBottom = 3,
    };

    explicit MelixQwtPlotAdapter(QwtPlot *plot);
    ~MelixQwtPlotAdapter() override;

    QwtPlot *plot() const;

    QwtPlotItem *plotItem() const override;
    void loadSettings() override;
    void saveSettings() override;
    QString name() const override;
    bool loadName() override;
    void saveName() override;
    bool isVisible() const override;
    bool loadVisible() override;
    void saveVisible() override;
    bool visibilityConfigurable() const override;
    bool nameEditable() const override;
    void replot() override;

    void setupContextMenu(int flags);
    // Creates the panner, magnifier, zoomer and marker, each only once.
    void createInteractionTools();
    // The tools; null before createInteractionTools.
    MelixQwtPlotPanner *panner() const;
    MelixQwtPlotMagnifier *magnifier() const;
    MelixQwtPlotZoomer *zoomer() const;
    MelixQwtPlotMarker *marker() const;
    // The zoomer's rubber-band pen; nothing before the zoomer exists.
    void setRubberBandPen(const QPen &pen);
    bool addContextMenuAction(QAction *action, bool takeOwnership);

    // The open "Configure Plot" dialog, or null.
    MelixPlotItemsDialog *itemsDialog() const;

    void setCurveXAxisSelectionDisabled(bool disabled);
    void setCurveYAxisSelectionDisabled(bool disabled);
    void setAxisScaleSettingsIgnored(bool ignored);
    bool axisScaleSettingsIgnored() const;

    QString title() const;
    bool titleEnabled() const;

    // Asks for a file name and an image format; an empty name when cancelled.
    // Owners that export more than the plot ask the same way.
    QString askForImageFile(const QString &proposedName, const QStringList &additionalFormats,
                            const QString &defaultFormat, QString *format) const;

    // Axis scale menus. Modes: 0 "Autoscale", "Fixed"; 1 with "Top"; 2 with
    // "Bottom"; 3 with both; 4 "Fixed" only; 5 with "Linear"/"Logarithmic";
    // 6 time axis ("Show latest...", "Show Range..."); -1 or none: no menu.
    void resetAxisScaleModes();
    void setAxisScaleMode(int axis, int mode);
    void setTimeAxis(int axis);

    int autoScaleState(int axis) const;
    void applyAutoScaleState(int axis, int state);
    // Announces the current scale of the axis with axisScaleChanged and,
    // unless the scale settings are ignored, writes its scale keys.
    void saveAxisScale(int axis);
    void setAxisScaleAndSave(int axis, double lower, double upper);

public slots:
    void setName(const QString &value, bool config_save = true) override;
    void setVisible(bool visible, bool config_save = true) override;
    void emitAllSignals() override;

    void setBackgroundColor(const QColor &color, bool config_save = true);
    void setBorderLineWidth(int width, bool config_save = true);
    void setBorderLineRadius(double radius, bool config_save = true);
    void setTitle(const QString &title, bool config_save = true);
    void setTitleEnabled(bool enabled, bool config_save = true);
    void setAxisXBottomEnabled(bool enabled, bool config_save = true);
    void setAxisXTopEnabled(bool enabled, bool config_save = true);
    void setAxisYLeftEnabled(bool enabled, bool config_save = true);
    void setAxisYRightEnabled(bool enabled, bool config_save = true);

signals:
    void zoomPanStarted();
    void autoscaleToggled(int axisId, bool enabled);
    void axisScaleChanged(int axisId, double lower, double upper);
    void axisScaleLatest(int axisId, double milliseconds);
    void exportTriggered();
    void exportDone();
    void sigBackgroundColor(const QColor &color);
    void sigBorderLineWidth(int width);
    void sigBorderLineRadius(double radius);
    void sigTitle(const QString &title);
    void sigTitleEnabled(bool enabled);
    void sigAxisXBottomEnabled(bool enabled);
    void sigAxisXTopEnabled(bool enabled);
    void sigAxisYLeftEnabled(bool enabled);
    void sigAxisYRightEnabled(bool enabled);

private slots:
    void _showCustomCanvasContextMenu(const QPoint &click_pos);
    void _openConfigurationDialog();
    void _configDialogFinished(int result);
    void _exportImageToFileDialog();
    void _axisContextMenuRequested(const QPoint &pos);
    void _openAxisScalingDialog();
    void _timeTraceSetScaleToLast();
    void _timeTraceSetRange();
    void _axisAutoScalingToggled(bool checked);
    void _axisTopScalingToggled(bool checked);
    void _axisBottomScalingToggled(bool checked);
    void _axisLinearScaleToggled(bool checked);
    void _axisLogarithmicScaleToggled(bool checked);

private:
    void buildAxisMenus();
    // The first adapter below this one that adapts the item.
    MelixQwtAdapter *findAdapterForItem(const QwtPlotItem *item) const;
    void createTemporaryAdapters();
    void deleteTemporaryAdapters();
    void fillTimeMenu(QMenu *menu, const char *slot);
    void setAxisEnabled(int axis, bool enabled, const QString &key, bool config_save);
    void autoScaleActionToggled(QAction *action, int engineMode, bool checked);
    void loadAxisScale(int axis);

    QwtPlot *m_plot;
    QMenu m_canvasMenu;

    QAction *m_autoscaleAction = nullptr;
    QAction *m_topAction = nullptr;
    QAction *m_bottomAction = nullptr;
    QAction *m_linearAction = nullptr;
    QAction *m_logarithmicAction = nullptr;
    QActionGroup *m_scaleTypeGroup = nullptr;
    std::array<QMenu, 7> m_axisMenus;
    QMenu m_showLatestMenu;
    QMenu m_showRangeMenu;
    int m_currentAxis = 0;

    QMap<int, int> m_axisScaleModes;
    QString m_title;
    bool m_titleEnabled = false;
    bool m_curveXAxisSelectionDisabled = false;
    bool m_curveYAxisSelectionDisabled = false;
    bool m_axisScaleSettingsIgnored = true;
    int m_showLatestSeconds = 60;
    QPointer<PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject> m_canvasFilter;
    QMetaObject::Connection m_autoscaleToggledConnection;

    MelixQwtPlotPanner *m_panner = nullptr;
    MelixQwtPlotMagnifier *m_magnifier = nullptr;
    MelixQwtPlotZoomer *m_zoomer = nullptr;
    // Made without a parent; deleted with this adapter.
    std::unique_ptr<MelixQwtPlotMarker> m_marker;

    QPointer<MelixPlotItemsDialog> m_itemsDialog;
    QList<MelixQwtAdapter *> m_temporaryAdapters;
};

#endif // MELIXPLOT_MELIXQWTPLOTADAPTER_H
