#ifndef MELIXPLOT_MELIXQWTLINEARSCALEENGINE_H
#define MELIXPLOT_MELIXQWTLINEARSCALEENGINE_H

#include <qwt_scale_engine.h>

// Qwt's linear scale engine (base 10) with two extra modes for auto-scaled
// axes: mode 1 ("Top") puts the data into the upper half of the axis, mode 2
// ("Bottom") into the lower half. Mode 0 is Qwt's plain behaviour.
class MelixQwtLinearScaleEngine : public QwtLinearScaleEngine
{
public:
    enum Mode { Plain = 0, Top = 1, Bottom = 2 };

    MelixQwtLinearScaleEngine();
    ~MelixQwtLinearScaleEngine() override;

    void autoScale(int maxNumSteps, double &x1, double &x2, double &stepSize) const override;

    void setMode(int mode);
    int mode() const;

private:
    int m_mode = Plain;
};

#endif // MELIXPLOT_MELIXQWTLINEARSCALEENGINE_H
