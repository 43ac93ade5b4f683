#ifndef BODEPLOT_BODEPLOTCURVESETUPS_H
#define BODEPLOT_BODEPLOTCURVESETUPS_H

// The Bode widgets of the windows with the device parameters of each curve,
// its range, colour and axis. Every parameter is looked up in device system 0
// by its typed absolute name; a missing one is a fatal internal error. The
// widgets have no parent.

#include <QString>

class BodePlotWidgets;
class MasterPlotWidget;
class ZorfPlotWidget;

namespace melix {
class ResourcePool;
}

// Zorf unit n: one curve from 1 Hz to 1e8 Hz.
ZorfPlotWidget *createZorfBodePlot(melix::ResourcePool *pool, int unit);
// The lock PIDs 1 (left, with the computed cut-off) and 2 (right) of a laser
// head, from 0.1 Hz to 1e5 Hz, with the unit of their output channels.
MasterPlotWidget *createLaserPidBodePlot(melix::ResourcePool *pool, int laser);
// PID Fast (right, with the computed cut-off) and PID Slow (left) of laser 1's
// "shg" or "fhg" stage, with I scaled by 1000 and D by 1e-6.
BodePlotWidgets *createNloPidBodePlot(melix::ResourcePool *pool, const QString &stage);

#endif // BODEPLOT_BODEPLOTCURVESETUPS_H
