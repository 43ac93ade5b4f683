#ifndef MELIXWIDGETS_MELIXQUADSTATELED_H
#define MELIXWIDGETS_MELIXQUADSTATELED_H

#include "MelixWidgets/melixmultistateled.h"

// A lamp bound to three bool parameters: style1, style2 or style3 by the
// first of the values 1, 2 and 3 that is true, else styleElse. It follows the
// lowest of the three parameters' states.
class MelixQuadStateLED : public MelixMultistateLED
{
    Q_OBJECT
    Q_PROPERTY(QString ParameterName3 READ nexalObjectName3 WRITE setNexalObjectName3)
    Q_PROPERTY(bool MonitoringRequired3 READ monitoringRequired3 WRITE setMonitoringRequired3)
    Q_PROPERTY(int MonitoringInterval3 READ monitoringInterval3 WRITE setMonitoringInterval3)
    Q_PROPERTY(double MonitoringThreshold3 READ monitoringThreshold3 WRITE setMonitoringThreshold3)
    Q_PROPERTY(MelixLED::LedStyles style3 READ style3 WRITE setStyle3)

public:
    explicit MelixQuadStateLED(QWidget *parent = nullptr);
    ~MelixQuadStateLED() override;

    MelixLED::LedStyles style3() const { return styleOf(3); }
    void setStyle3(MelixLED::LedStyles style);
    bool value3() const { return valueOf(3); }

public slots:
    void setValue3(bool value);
    void parameter3StateChanged(MelixObjectParameterStates::State state);
};

#endif // MELIXWIDGETS_MELIXQUADSTATELED_H
