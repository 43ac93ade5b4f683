#ifndef SIGNALDISPLAY_QUORIXSETPOINTLINEPLOTITEM_H
#define SIGNALDISPLAY_QUORIXSETPOINTLINEPLOTITEM_H

#include <QObject>
#include <QPen>

#include <qwt_plot_item.h>

#include <optional>

class QwtPlot;

// A horizontal line across a plot at a setpoint value that the user drags
// vertically with the left mouse button. It works in the units of the y axis
// it is attached to and knows nothing of parameters: a drag reports the new
// value through setpointChanged.
//
// Until the first setSetpoint the item has no value: it draws no line and
// cannot be dragged, so a drag can never report a value that its owner never
// gave.
//
// The item is attached to the plot given to the constructor, which owns it;
// it filters the mouse events of the plot's canvas and ignores those with a
// keyboard modifier held.
class QuorixSetpointLinePlotItem : public QObject, public QwtPlotItem
{
    Q_OBJECT
public:
    static constexpr int RttiValue = QwtPlotItem::Rtti_PlotUserItem + 43;
    // The mouse is near the line when vertically closer than this.
    static constexpr double NearLineDistance = 20.0;

    explicit QuorixSetpointLinePlotItem(QwtPlot *plot);
    ~QuorixSetpointLinePlotItem() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    int rtti() const override;
    void draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
              const QRectF &canvasRect) const override;

    // How a change is made visible when the plot does not replot by itself:
    // true has the plot replot once the event loop runs next (once for all
    // the changes until then), false emits itemNeedsReplotting.
    void setReplotImmediately(bool immediately) { m_replotImmediately = immediately; }
    bool replotImmediately() const { return m_replotImmediately; }

    bool hasSetpoint() const { return m_setpoint.has_value(); }
    // The setpoint, 0 before the first setSetpoint.
    double setpoint() const { return m_setpoint.value_or(0.0); }
    bool draggingEnabled() const { return m_draggingEnabled; }
    bool showSetpointLine() const { return m_showSetpointLine; }
    bool setpointLineHovered() const { return m_setpointLineHovered; }
    bool isDragging() const { return m_dragState == 1; }

signals:
    void setpointChanged(double level);
    void itemNeedsReplotting();

public slots:
    // Stores the value and repaints, also when it is unchanged.
    void setSetpoint(double value);
    void setShowSetpointLine(bool show);
    // Turns the mouse handling on or off; the line stays visible.
    void setEnabled(bool enabled);

private:
    bool nearLine(double canvasY) const;
    void repaint();

    QwtPlot *m_plot;
    QPen m_setpointPen;
    QPen m_setpointHoverPen;
    bool m_replotImmediately = true;
    bool m_replotQueued = false;
    std::optional<double> m_setpoint;
    bool m_draggingEnabled = true;
    bool m_setpointLineHovered = false;
    bool m_showSetpointLine = true;
    int m_dragState = 0;
};

#endif // SIGNALDISPLAY_QUORIXSETPOINTLINEPLOTITEM_H
