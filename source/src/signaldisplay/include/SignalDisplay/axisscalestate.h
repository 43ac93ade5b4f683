#ifndef SIGNALDISPLAY_AXISSCALESTATE_H
#define SIGNALDISPLAY_AXISSCALESTATE_H

class QwtPlot;

// The auto-scale choice of one plot axis (Qwt's axis id: 2 bottom x, 3 top x).
class AxisScaleState
{
public:
    explicit AxisScaleState(int axis = 2, bool autoScale = true)
        : m_axis(axis)
        , m_autoScale(autoScale)
    {
    }

    int axis() const { return m_axis; }
    bool autoScale() const { return m_autoScale; }
    void setAutoScale(bool autoScale) { m_autoScale = autoScale; }

    // Switches auto-scaling of the axis on when the flag is set, else off (the
    // axis keeps its current range).
    void apply(QwtPlot *plot) const;

private:
    int m_axis;
    bool m_autoScale;
};

#endif // SIGNALDISPLAY_AXISSCALESTATE_H
