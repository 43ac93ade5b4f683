#ifndef DIAGNOSIS_DIAGNOSISREPORTWIDGET_H
#define DIAGNOSIS_DIAGNOSISREPORTWIDGET_H

#include <DeviceControlBuilder/lasermodel.h>
#include <MelixNexal/nexalrequesterror.h>

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class DiagnosisReportWidget;
}

namespace melix {
class NexalBoolParameter;
class NexalCommand;
class NexalIntParameter;
class ResourcePool;
} // namespace melix

// Runs the controller's diagnosis for one laser head and saves the report.
// The user picks the tests (options bound to the controller), follows and may
// abort the two long scans, and presses "Generate Diagnosis Report": the
// diagnosis is started, the report fetched once the controller says it is
// ready, and its bytes are written unchanged to a file the user chooses.
// Announces when its window is closed. The scan controls take the
// controller's states as reads of them arrive, without waiting for them, and
// the dialogs that follow a fetched report open after its delivery.
class DiagnosisReportWidget : public QWidget
{
    Q_OBJECT
public:
    DiagnosisReportWidget(melix::ResourcePool *pool, const LaserModel &laser,
                          QWidget *parent = nullptr);
    ~DiagnosisReportWidget() override;

public slots:
    void startDiagnosis();
    void diagnosisReportReadyChanged(bool ready);
    void systemReportPrintResponse(QVariant value, melix::NexalRequestError error,
                                   const QObject *object);
    // The two scan options are offered at the internal level (0) only.
    void adaptToUserlevel(int ul);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The device object at the laser-relative path ("laser<n>" + path) of
    // device system 0; a missing one is a failed mandatory lookup.
    template <typename T>
    T *deviceObject(const QString &relativePath) const;
    // The scan's value and progress signals, its abort button and the
    // visibility of its control group.
    void wireSmcScanControls();
    void wireModeMapControls();
    // Applies false at once and the parameter's value once a read of it,
    // made without waiting, arrives (false when the read fails).
    void readInitialState(melix::NexalBoolParameter *parameter, const std::function<void(bool)> &apply);
    void updateControlGroup(QWidget *group, bool optionChecked);
    // The current user level of device system 0; 4 (read only) without one.
    int currentUserLevel() const;
    // Leaves the waiting state: bar, buttons and options back, advice cleared.
    void setIdle();
    void saveReport(const QByteArray &report);

    std::unique_ptr<Ui::DiagnosisReportWidget> ui;
    QPointer<melix::ResourcePool> pool;
    LaserModel laser;

    QString startCommandPath;
    QString printCommandPath;
    QString readyParameterPath;
    QString smcScanAbortCommandPath;
    QString modeMapAbortCommandPath;

    QPointer<melix::NexalBoolParameter> readyParameter;
    QPointer<melix::NexalCommand> printCommand;
};

// The file name proposed for a diagnosis report of the laser head: base,
// "_", the controller's serial number, "+", the head's product name, "_" and
// the local time as yyMMdd_hh-mm-ss, made safe for a file name. Empty without
// a pool.
QString diagnosisReportFileName(melix::ResourcePool *pool, const LaserModel &laser,
                                const QString &base);

#endif // DIAGNOSIS_DIAGNOSISREPORTWIDGET_H
