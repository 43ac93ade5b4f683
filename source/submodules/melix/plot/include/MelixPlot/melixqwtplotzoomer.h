#ifndef MELIXPLOT_MELIXQWTPLOTZOOMER_H
#define MELIXPLOT_MELIXQWTPLOTZOOMER_H

#include <QObject>
#include <QPolygon>

#include <array>

class MelixQwtPlotAdapter;
class QPen;
class QwtPicker;
class QwtPlot;

// Rubber-band zoom: a drag right and down by more than 5 pixels each way
// zooms into the rectangle, a drag left and up undoes one step. The last five
// ranges are kept in a ring. y axes keep their auto-scale state.
class MelixQwtPlotZoomer : public QObject
{
    Q_OBJECT
public:
    explicit MelixQwtPlotZoomer(MelixQwtPlotAdapter *adapter);

    QwtPicker *picker() const { return m_picker; }
    bool isEnabled() const { return m_enabled; }
    void setZoomModifiers(Qt::KeyboardModifiers modifiers);
    Qt::KeyboardModifiers zoomModifiers() const { return m_zoomModifiers; }
    // Stored only; y axes always get their auto-scale state back.
    void setZoomOption(bool option) { m_zoomOption = option; }
    bool zoomOption() const { return m_zoomOption; }
    void setRubberBandPen(const QPen &pen);

public slots:
    void setEnabled(bool enabled);
    void _pickerSelected(const QPolygon &polygon);

private:
    struct ZoomState
    {
        std::array<double, 4> lower{};
        std::array<double, 4> upper{};
        bool valid = false;
    };
    static constexpr int kHistorySize = 5;

    void zoomIn(const QPoint &from, const QPoint &to);
    void zoomOut();

    MelixQwtPlotAdapter *m_adapter;
    QwtPlot *m_plot;
    QwtPicker *m_picker;
    std::array<ZoomState, kHistorySize> m_history;
    int m_current = kHistorySize - 1;
    bool m_enabled = true;
    bool m_zoomOption = false;
    Qt::KeyboardModifiers m_zoomModifiers = Qt::NoModifier;
};

#endif // MELIXPLOT_MELIXQWTPLOTZOOMER_H
