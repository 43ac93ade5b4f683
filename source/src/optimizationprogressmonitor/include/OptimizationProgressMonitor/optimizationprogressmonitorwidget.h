#ifndef OPTIMIZATIONPROGRESSMONITOR_OPTIMIZATIONPROGRESSMONITORWIDGET_H
#define OPTIMIZATIONPROGRESSMONITOR_OPTIMIZATIONPROGRESSMONITORWIDGET_H

#include <DeviceControlBuilder/lasermodel.h>

#include <QByteArray>
#include <QPointer>
#include <QWidget>

class MelixPlot;
class QwtPlotCurve;

namespace melix {
class MelixSettings;
class NexalBinaryParameter;
} // namespace melix

// Plots the power values of an automatic power optimisation live, one curve
// per measured power over the iteration number. The controller publishes each
// power as a byte array of little-endian float32 values (one per iteration).
//
// The per-laser variant (laserSpecific true) shows "Amp. Power", "Probe Power"
// and "Fiber Power" of one laser head; the SHG variant shows "Amp. Power",
// "SHG Power", "FHG Power" and "Fiber Power" of laser 1's nonlinear stage.
// The progress parameters are subscribed only while the widget is shown.
class OptimizationProgressMonitorWidget : public QWidget
{
    Q_OBJECT
public:
    OptimizationProgressMonitorWidget(int laser, bool laserSpecific, const LaserModel &model,
                                      QWidget *parent = nullptr);
    ~OptimizationProgressMonitorWidget() override;

    MelixPlot *plot() const { return m_plot; }
    // Curve 1 to 4 (null when the variant or the laser model has none).
    QwtPlotCurve *curve(int slot) const;
    // The progress parameter of slot 1 to 4 (null when the controller has none).
    melix::NexalBinaryParameter *progressParameter(int slot) const;
    // The name of the settings store of the plot and its items.
    static QString storeName(int laser, bool laserSpecific);

public slots:
    void _setProgressData1(QByteArray progress_data);
    void _setProgressData2(QByteArray progress_data);
    void _setProgressData3(QByteArray progress_data);
    void _setProgressData4(QByteArray progress_data);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setProgressData(QwtPlotCurve *curve, const QByteArray &progressData);
    void setSubscribed(bool subscribed);

    QwtPlotCurve *m_curve1 = nullptr;
    QwtPlotCurve *m_curve2 = nullptr;
    QwtPlotCurve *m_curve3 = nullptr;
    QwtPlotCurve *m_curve4 = nullptr;
    QPointer<melix::NexalBinaryParameter> m_progressParameter1;
    QPointer<melix::NexalBinaryParameter> m_progressParameter2;
    QPointer<melix::NexalBinaryParameter> m_progressParameter3;
    QPointer<melix::NexalBinaryParameter> m_progressParameter4;

    MelixPlot *m_plot = nullptr;
    melix::MelixSettings *m_settings = nullptr;
};

#endif // OPTIMIZATIONPROGRESSMONITOR_OPTIMIZATIONPROGRESSMONITORWIDGET_H
