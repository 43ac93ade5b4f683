#ifndef MELIXPLOT_MELIXQWTPLOTMARKER_H
#define MELIXPLOT_MELIXQWTPLOTMARKER_H

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include "MelixPlot/ownedplotitem.h"

class MelixQwtPlotAdapter;
class MelixQwtPlotCurveAdapter;
class MelixQwtPlotMarkerAdapter;
class QwtPlot;
#include <qwt_plot_marker.h>
#include <qwt_plot_picker.h>

// A vertical marker moved by Shift + left drag; its label lists each visible
// curve's value at the marker: the sample whose x is nearest to the marker's
// x, or no value where the marker lies outside the curve's x range. The
// position of the last disabled or hidden marker is shared by every marker
// of the process and taken when a marker is enabled or shown.
//
// The marker item and the marker's own adapter belong to this tool (the item
// is deleted with the tool unless its plot deleted it before); the picker
// belongs to the canvas.
class MelixQwtPlotMarker : public QObject
{
    Q_OBJECT
public:
    explicit MelixQwtPlotMarker(MelixQwtPlotAdapter *adapter);
    ~MelixQwtPlotMarker() override;

    bool isVisible() const;
    bool isEnabled() const { return m_enabled; }
    QwtPlotMarker *marker() const { return m_marker.get(); }
    QwtPlotPicker *picker() const { return m_picker; }
    MelixQwtPlotMarkerAdapter *markerAdapter() const { return m_markerAdapter; }

public slots:
    void replotMarker(const QPointF &point);
    void replotMarker();
    void findPlotCurves(bool curve);
    void setVisible(bool visible);
    void setEnabled(bool value);

private:
    void showOrHide(bool on);

    MelixQwtPlotAdapter *m_adapter;
    QwtPlot *m_plot;
    OwnedPlotItem<QwtPlotMarker> m_marker;
    QPointer<QwtPlotPicker> m_picker;
    MelixQwtPlotMarkerAdapter *m_markerAdapter;
    QList<QPointer<MelixQwtPlotCurveAdapter>> m_curveAdapters;
    bool m_enabled = true;

    static QPointF s_rememberedPosition;
};

#endif // MELIXPLOT_MELIXQWTPLOTMARKER_H
