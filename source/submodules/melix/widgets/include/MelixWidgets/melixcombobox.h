#ifndef MELIXWIDGETS_MELIXCOMBOBOX_H
#define MELIXWIDGETS_MELIXCOMBOBOX_H

#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"
#include "MelixWidgets/deviceechodelayer.h"
#include "MelixWidgets/widgetactionproperties.h"
#include "MelixWidgets/widgetbasicactionsforparameterstatesinterface.h"

#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>

#include <QComboBox>
#include <QDateTime>
#include <QTimer>
#include <QVariant>

// A choice bound to one parameter. The value written and received is either
// the index of the item or its user data (Qt::UserRole), chosen separately
// for both directions. A choice writes at once; device values that arrive in
// the next 500 ms are held back and the newest is shown when the delay ends.
// Read-only parameters disable the box.
class MelixComboBox : public QComboBox,
                      public ConnectionSpecificationParameterWidgetInterface,
                      public WidgetBasicActionsForParameterStatesInterface
{
    Q_OBJECT
    Q_PROPERTY(QString ParameterName READ nexalObjectName WRITE setNexalObjectName)
    Q_PROPERTY(bool MonitoringRequired READ monitoringRequired WRITE setMonitoringRequired)
    Q_PROPERTY(int MonitoringInterval READ monitoringInterval WRITE setMonitoringInterval)
    Q_PROPERTY(double MonitoringThreshold READ monitoringThreshold WRITE setMonitoringThreshold)
    Q_PROPERTY(WidgetBasicActions::Actions IntegrationFailedActions
                   READ integrationFailedActionsProperty WRITE setIntegrationFailedActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions DisconnectedActions
                   READ disconnectedActionsProperty WRITE setDisconnectedActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions NoAccessActions
                   READ noAccessActionsProperty WRITE setNoAccessActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions ReadOnlyActions
                   READ readOnlyActionsProperty WRITE setReadOnlyActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions ReadWriteActions
                   READ readWriteActionsProperty WRITE setReadWriteActionsProperty)
    Q_PROPERTY(QString DocumentationInfoText READ documentationInfoText)
    Q_PROPERTY(bool SendIndexNotUserData READ sendIndexNotUserData WRITE setSendIndexNotUserData)
    Q_PROPERTY(bool ReceiveIndexNotUserData READ receiveIndexNotUserData
                   WRITE setReceiveIndexNotUserData)

public:
    explicit MelixComboBox(QWidget *parent = nullptr);
    ~MelixComboBox() override;

    Q_INVOKABLE ConnectionSpecs ConSpecs();
    Q_INVOKABLE bool melixObjectActive();

    // The parameter, the directions and the table of items with their index,
    // text and user data.
    QString documentationInfoText() const;

    bool sendIndexNotUserData() const { return m_sendIndexNotUserData; }
    void setSendIndexNotUserData(bool send) { m_sendIndexNotUserData = send; }
    bool receiveIndexNotUserData() const { return m_receiveIndexNotUserData; }
    void setReceiveIndexNotUserData(bool receive) { m_receiveIndexNotUserData = receive; }

    MELIX_BASIC_PARAMETER_ACTION_ACCESSORS

    const QTimer *delayTimer() const { return &m_delayTimer; }
    QVariant initialValue() const { return m_initialValue; }

public slots:
    // A device value: shown at once, or held while the echo delay runs. A
    // negative error code only notes the error; the display stays.
    void setValue(QVariant value, QDateTime timestamp, melix::NexalRequestError error);
    // Selects the item of the value (by index or by user data) with the
    // signals blocked, then valueShownChanged with the index or the found
    // item's user data (invalid when no item has it).
    void setValueShown(QVariant value);
    void parameterStateChanged(MelixObjectParameterStates::State state);
    void resetInitialState() override;
    void setCurrentAsInitialState() override;

signals:
    // The user's choice: a write to the device.
    void valueChanged(QVariant value);
    void valueShownChanged(QVariant value);
    void activateMelixObject();
    void deactivateMelixObject();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void _currentIndexChangedSlot(int index);
    void _delayerTimerFired();

private:
    QTimer m_delayTimer;
    DeviceEchoDelayer<QVariant> m_delayer;
    bool m_sendIndexNotUserData = true;
    bool m_receiveIndexNotUserData = true;
    QVariant m_initialValue;
};

#endif // MELIXWIDGETS_MELIXCOMBOBOX_H
