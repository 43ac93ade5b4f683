#ifndef MELIXPLOT_MELIXQWTPLOTPANNER_H
#define MELIXPLOT_MELIXQWTPLOTPANNER_H

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QPoint>

class MelixQwtPlotAdapter;
class QwtPlot;

// Right-button drag moves every visible axis with the pointer. A move with
// any other button held ends the drag. Never consumes an event.
class MelixQwtPlotPanner : public QObject
{
    Q_OBJECT
public:
    explicit MelixQwtPlotPanner(MelixQwtPlotAdapter *adapter);
    ~MelixQwtPlotPanner() override;

    bool isDragging() const { return m_dragging; }
    bool isEnabled() const { return m_enabled; }
    // After each pan step give the y axes back their auto-scale state.
    void setKeepYAxisAutoScale(bool keep) { m_keepYAxisAutoScale = keep; }
    bool keepYAxisAutoScale() const { return m_keepYAxisAutoScale; }

public slots:
    void setEnabled(bool enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void panBy(int dx, int dy);

    MelixQwtPlotAdapter *m_adapter;
    QwtPlot *m_plot;
    // The canvas this tool watches, compared by address only: the filter
    // also sees the canvas's last events while the plot is destroyed.
    QPointer<QWidget> m_canvas;
    QPoint m_lastPos;
    bool m_dragging = false;
    bool m_enabled = true;
    bool m_keepYAxisAutoScale = false;
};

#endif // MELIXPLOT_MELIXQWTPLOTPANNER_H
