#ifndef MISCPAGE_MISCPAGE_H
#define MISCPAGE_MISCPAGE_H

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixNexal/nexalrequesterror.h>

#include <QList>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

class MelixEditorButton;
class MelixLabel;

namespace melix {
class NexalBoolParameter;
class NexalCommand;
class ResourcePool;
} // namespace melix

// The "Misc" tab of the device-configuration dialog: the controller's firmware
// and system-software versions, its system summary in the device text editor,
// the service report (requested, waited for, printed and saved as a file), a
// service script run on the controller, and, for DPSS lasers or the automatic
// nonlinear-optics fitting, the diagnosis report window.
//
// While a report request waits for its result, the hosting dialog's reject
// button and the request's own button stay disabled. The boxes and the file
// dialog that follow the report's result open after its delivery.
class MiscPage : public QWidget
{
    Q_OBJECT
public:
    MiscPage(const SystemModel &model, melix::ResourcePool *pool, QWidget *parent = nullptr);
    ~MiscPage() override;

    MelixLabel *firmwareVersionLabel() const { return m_firmwareVersion; }
    MelixLabel *systemSoftwareVersionLabel() const { return m_systemSoftwareVersion; }
    MelixEditorButton *systemSummaryButton() const { return m_systemSummaryButton; }
    QPushButton *serviceReportButton() const { return m_serviceReportButton; }
    QPushButton *runServiceScriptButton() const { return m_runServiceScriptButton; }
    QPushButton *diagnosisReportButton() const { return m_diagnosisReportButton; }
    // The reject button of the hosting dialog, found at construction (null
    // when the parent holds none).
    QPushButton *hostRejectButton() const { return m_rejectButton; }
    int waitingRequests() const { return m_waitingCount; }

    // The file name, without folder and extension, under which a report is
    // proposed: prefix, serial number, the heads' product names, local time.
    QString reportFileName(const QString &prefix) const;

signals:
    void closeRequest();

public slots:
    void _runServiceScript();
    void _requestReport();
    void _systemReportReadyChanged(bool value);
    void _systemReportPrintResponse(QVariant value, melix::NexalRequestError error, const QObject *object);
    void _userLevelChanged(int userLevel);

private:
    void setupForm();
    void applyDiagnosisButtonRule(int userLevel);
    // Bytes of recorded data of all laser heads; failed readings are skipped.
    qint64 recordedDataSize() const;
    // What follows the print command's result, once its delivery is over:
    // the offer to clear recorded data, the failure box or the saving.
    void reportPrinted(const QByteArray &output, const melix::NexalRequestError &error);
    void saveReport(const QByteArray &output, const QString &description, const QString &title,
                    const QString &prefix);
    void offerToClearRecordedData(qint64 recorded);

    // Form.
    MelixLabel *m_firmwareVersion = nullptr;
    MelixLabel *m_systemSoftwareVersion = nullptr;
    QWidget *m_serviceWidget = nullptr;
    MelixEditorButton *m_systemSummaryButton = nullptr;
    QPushButton *m_serviceReportButton = nullptr;
    QPushButton *m_runServiceScriptButton = nullptr;
    QPushButton *m_diagnosisReportButton = nullptr;

    QPointer<melix::ResourcePool> m_pool;
    SystemModel m_model;
    int m_laserCount = 0;
    QPointer<melix::NexalCommand> m_printCommand;
    QPointer<QPushButton> m_rejectButton;
    int m_waitingCount = 0;
    QList<QPair<QPointer<melix::NexalBoolParameter>, QPointer<QPushButton>>> m_waiting;
};

#endif // MISCPAGE_MISCPAGE_H
