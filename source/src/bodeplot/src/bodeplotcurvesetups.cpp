/*
 * Factories for the three Bode plot widgets: one for a ZORF unit, one for the two PID loops of a
 * laser and one for the two PID loops of a nonlinear stage. Each composes parameter paths from its
 * unit, laser or stage, looks the parameters up in the pool and gathers them with colour and
 * frequency range in curve descriptions. A new plot widget takes the descriptions in its
 * constructor, and the axis titles are set afterwards. The widgets are created without a parent
 * here, so the caller has to place them in a window or stack that owns them.
 */
#include "BodePlot/bodeplotcurvesetups.h"

#include "BodePlot/bodeplotwidgets.h"
#include "BodePlot/masterplotwidget.h"
#include "BodePlot/zorfplotwidget.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>

namespace {

const QColor kRed(180, 0, 60);
const QColor kBlue(0, 100, 255);

// T selects the parameter type searched for, while the result is passed on as the common base
// pointer. The curve handlers connect to it with string-based signals, which Qt checks at run
// time, so a T that doesn't fit the handler's valueChanged signature still compiles.
template <typename T>
melix::NexalParameter *lookUp(melix::ResourcePool *pool, const QString &path)
{
    return pool->nexalObjectOrFail<T>(path, 0);
}

} // namespace

ZorfPlotWidget *createZorfBodePlot(melix::ResourcePool *pool, int unit)
{
    // Unit 0 and "main:gain:i1" give "zorf0:main:gain:i1".
    auto path = [unit](const char *name) {
        return QStringLiteral("zorf%1:").arg(unit) + QLatin1String(name);
    };
    ZorfCurveDescription d;
    d.minFrequency = 1.0;
    d.maxFrequency = 1e8;
    d.colour = kRed;
    d.i1Parameter = lookUp<melix::NexalIntParameter>(pool, path("main:gain:i1"));
    d.i2Parameter = lookUp<melix::NexalIntParameter>(pool, path("main:gain:i2"));
    d.i3Parameter = lookUp<melix::NexalIntParameter>(pool, path("main:gain:i3"));
    d.d1Parameter = lookUp<melix::NexalIntParameter>(pool, path("main:gain:d1"));
    d.d2Parameter = lookUp<melix::NexalIntParameter>(pool, path("main:gain:d2"));
    d.i1EnabledParameter = lookUp<melix::NexalBoolParameter>(pool, path("main:gain:i1-enabled"));
    d.i2EnabledParameter = lookUp<melix::NexalBoolParameter>(pool, path("main:gain:i2-enabled"));
    d.i3EnabledParameter = lookUp<melix::NexalBoolParameter>(pool, path("main:gain:i3-enabled"));
    d.d1EnabledParameter = lookUp<melix::NexalBoolParameter>(pool, path("main:gain:d1-enabled"));
    d.d2EnabledParameter = lookUp<melix::NexalBoolParameter>(pool, path("main:gain:d2-enabled"));
    d.inputGainParameter = lookUp<melix::NexalIntParameter>(pool, path("input:gain"));
    d.mainGainParameter = lookUp<melix::NexalRealParameter>(pool, path("main:gain:all"));

    auto *widget = new ZorfPlotWidget(unit, d);
    widget->setLeftAxisTitles(QString());
    widget->setFrequencyAxisTitle(QString(), Qt::white);
    return widget;
}

MasterPlotWidget *createLaserPidBodePlot(melix::ResourcePool *pool, int laser)
{
    // Fills the description of one loop. Laser 1 and pid 2 give the group "laser1:dl:lock:pid2:",
    // to which the parameter names are appended.
    auto describe = [&](int pid, bool left, const QColor &colour, bool withCutoff) {
        const QString group = QStringLiteral("laser%1:dl:lock:pid%2:").arg(laser).arg(pid);
        MasterCurveDescription d;
        d.leftAxis = left;
        d.minFrequency = 0.1;
        d.maxFrequency = 1e5;
        d.colour = colour;
        d.pParameter = lookUp<melix::NexalRealParameter>(pool, group + QStringLiteral("gain:p"));
        d.iParameter = lookUp<melix::NexalRealParameter>(pool, group + QStringLiteral("gain:i"));
        d.dParameter = lookUp<melix::NexalRealParameter>(pool, group + QStringLiteral("gain:d"));
        d.gainParameter = lookUp<melix::NexalRealParameter>(pool, group + QStringLiteral("gain:all"));
        // The cutoff path names pid1 whatever pid is passed, so the flag belongs to the first
        // loop. Without a cutoff parameter the handler works with 0 Hz.
        if (withCutoff) {
            d.cutoffParameter = lookUp<melix::NexalParameter>(
                pool, QStringLiteral("laser%1-pid1-actual-cutoff").arg(laser));
        }
        d.outputChannelParameter =
            lookUp<melix::NexalIntParameter>(pool, group + QStringLiteral("output-channel"));
        return d;
    };
    MasterCurveDescription pid1 = describe(1, true, kRed, true);
    MasterCurveDescription pid2 = describe(2, false, kBlue, false);

    // The descriptions are locals passed by address; the constructor reads them before they go out
    // of scope.
    auto *widget = new MasterPlotWidget(laser, {&pid1, &pid2});
    widget->setLeftAxisTitles(QStringLiteral("PID 1"));
    widget->setRightAxisTitles(QStringLiteral("PID 2"));
    widget->setFrequencyAxisTitle(QStringLiteral("PID "), Qt::white);
    return widget;
}

// The stage is a path element: "shg" gives "laser1:nlo:shg:lock:pid1:" for the fast loop. The
// laser number is fixed at 1 in these paths.
BodePlotWidgets *createNloPidBodePlot(melix::ResourcePool *pool, const QString &stage)
{
    auto describe = [&](int pid, bool left, double maxFrequency, const QColor &colour,
                        bool withCutoff) {
        const QString group = QStringLiteral("laser1:nlo:%1:lock:pid%2:").arg(stage).arg(pid);
        PidCurveDescription d;
        d.leftAxis = left;
        d.minFrequency = 0.01;
        d.maxFrequency = maxFrequency;
        d.colour = colour;
        // The handler multiplies incoming values by these factors before they reach its model, so
        // an integral value of 2 arrives there as 2000. The master model applies the same 1000 and
        // 1e-6 inside its own computation, which is why its descriptions set no scales.
        d.pScale = 1.0;
        d.iScale = 1000.0;
        d.dScale = 1e-6;
        d.pParameter = lookUp<melix::NexalRealParameter>(pool, group + QStringLiteral("gain:p"));
        d.iParameter = lookUp<melix::NexalRealParameter>(pool, group + QStringLiteral("gain:i"));
        d.dParameter = lookUp<melix::NexalRealParameter>(pool, group + QStringLiteral("gain:d"));
        d.gainParameter = lookUp<melix::NexalRealParameter>(pool, group + QStringLiteral("gain:all"));
        if (withCutoff) {
            d.cutoffParameter = lookUp<melix::NexalParameter>(
                pool, QStringLiteral("%1-pidfast-actual-cutoff").arg(stage));
        }
        return d;
    };
    // Both curves start at 0.01 Hz; the fast one spans seven decades, the slow one six.
    PidCurveDescription fast = describe(1, false, 1e5, kBlue, true);
    PidCurveDescription slow = describe(2, true, 1e4, kRed, false);

    auto *widget = new BodePlotWidgets(stage, {&fast, &slow});
    widget->setRightAxisTitles(QStringLiteral("PID Fast"));
    widget->setLeftAxisTitles(QStringLiteral("PID Slow"));
    widget->setFrequencyAxisTitle(QStringLiteral("PID "), Qt::white);
    return widget;
}
