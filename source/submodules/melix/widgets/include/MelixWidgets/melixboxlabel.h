#ifndef MELIXWIDGETS_MELIXBOXLABEL_H
#define MELIXWIDGETS_MELIXBOXLABEL_H

#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"
#include "MelixWidgets/widgetactionproperties.h"
#include "MelixWidgets/widgetbasicactionsforparameterstatesinterface.h"

#include <MelixNexal/nexalparameter.h>

#include <QLineEdit>
#include <QString>
#include <QVariant>

// A value box bound to one parameter: shows textBeforeValue, the value's
// display text and textAfterValue, read-only and centred. Made writable by
// other code (setReadOnly(false)), it writes its whole text when the user
// finishes editing, and is not overwritten while it has the focus.
class MelixBoxLabel : public QLineEdit,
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
    Q_PROPERTY(QString textBeforeValue READ textBeforeValue WRITE setTextBeforeValue)
    Q_PROPERTY(QString textAfterValue READ textAfterValue WRITE setTextAfterValue)
    Q_PROPERTY(int FloatPrecision READ floatPrecision WRITE setFloatPrecision)
    Q_PROPERTY(char FloatFormat READ floatFormat WRITE setFloatFormat)

public:
    explicit MelixBoxLabel(QWidget *parent = nullptr);
    ~MelixBoxLabel() override;

    Q_INVOKABLE ConnectionSpecs ConSpecs();
    Q_INVOKABLE bool melixObjectActive();

    QString documentationInfoText() const;

    QString textBeforeValue() const { return m_textBeforeValue; }
    void setTextBeforeValue(const QString &text);
    QString textAfterValue() const { return m_textAfterValue; }
    void setTextAfterValue(const QString &text);
    // Digits of real values; -1 means 6.
    int floatPrecision() const { return m_floatPrecision; }
    void setFloatPrecision(int precision);
    // 'f', 'e' or 'g', as QString::number takes it.
    char floatFormat() const { return m_floatFormat; }
    void setFloatFormat(char format);

    QVariant value() const { return m_value; }
    QVariant initialValue() const { return m_initialValue; }

    MELIX_BASIC_PARAMETER_ACTION_ACCESSORS

public slots:
    // Stores the value and shows it.
    void setValue(QVariant value);
    void parameterStateChanged(MelixObjectParameterStates::State state);
    void resetInitialState() override;
    void setCurrentAsInitialState() override;

signals:
    // What the box shows now.
    void valueShownChanged(QString text);
    // The user's text: a write to the device.
    void valueChanged(QVariant value);
    void activateMelixObject();
    void deactivateMelixObject();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void _editingFinished();

private:
    // Rebuilds the text, except while the box is writable and has the focus.
    void refresh();

    QString m_textBeforeValue;
    QString m_textAfterValue;
    QVariant m_value = QVariant(QString());
    int m_floatPrecision = -1;
    char m_floatFormat = 'f';
    bool m_skipNextRefresh = false;
    QVariant m_initialValue;
};

#endif // MELIXWIDGETS_MELIXBOXLABEL_H
