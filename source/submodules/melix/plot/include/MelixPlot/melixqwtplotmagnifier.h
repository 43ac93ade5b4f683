#ifndef MELIXPLOT_MELIXQWTPLOTMAGNIFIER_H
#define MELIXPLOT_MELIXQWTPLOTMAGNIFIER_H

#include <QObject>
#include <QPointer>
#include <QWidget>

class MelixQwtPlotAdapter;
class QwtPlot;

// Wheel zoom about the pointer: 0.9^n per whole notch n on every visible
// axis. x axes lose auto-scaling, y axes keep theirs. Watches the canvas and
// never consumes an event.
class MelixQwtPlotMagnifier : public QObject
{
    Q_OBJECT
public:
    explicit MelixQwtPlotMagnifier(MelixQwtPlotAdapter *adapter);
    ~MelixQwtPlotMagnifier() override;

    bool isEnabled() const { return m_enabled; }
    // Stored only; y axes always get their auto-scale state back.
    void setKeepYAxisAutoScale(bool keep) { m_keepYAxisAutoScale = keep; }
    bool keepYAxisAutoScale() const { return m_keepYAxisAutoScale; }

public slots:
    void setEnabled(bool value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void magnify(int notches, const QPoint &pos);

    MelixQwtPlotAdapter *m_adapter;
    QwtPlot *m_plot;
    // The canvas this tool watches, compared by address only: the filter
    // also sees the canvas's last events while the plot is destroyed.
    QPointer<QWidget> m_canvas;
    bool m_enabled = true;
    bool m_keepYAxisAutoScale = false;
};

#endif // MELIXPLOT_MELIXQWTPLOTMAGNIFIER_H
