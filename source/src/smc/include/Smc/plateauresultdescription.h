#ifndef SMC_PLATEAURESULTDESCRIPTION_H
#define SMC_PLATEAURESULTDESCRIPTION_H

#include <QColor>
#include <QString>

namespace melix {
class ResourcePool;
}

// The four results of the controller's plateau search that describe the
// selected plateau, and the colour it is drawn in.
struct PlateauResultDescription
{
    melix::ResourcePool *resourcePool = nullptr;
    int laser = 0;
    QString centerPiezoParameterName;
    QString centerErrorParameterName;
    QString widthPiezoParameterName;
    QString slopeParameterName;
    QColor colour;
};

// Laser head n's result parameters in the process's resource pool, with an
// invalid colour.
PlateauResultDescription makePlateauResultDescription(int laser);

#endif // SMC_PLATEAURESULTDESCRIPTION_H
