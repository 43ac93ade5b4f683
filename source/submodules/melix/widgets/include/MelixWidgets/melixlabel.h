/*
 * Turns a device parameter's value into label text and ties its monitoring to the label's
 * visibility. The integration handler discovers the label by its invokable ConSpecs() and binds
 * the specifications found there. From then on values come in through setValue and are kept as
 * display text, while parameterStateChanged takes the parameter's state, to which the five action
 * properties relate. The activation signals tell the handler when to switch monitoring on or off.
 */
#ifndef MELIXWIDGETS_MELIXLABEL_H
#define MELIXWIDGETS_MELIXLABEL_H

#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"
#include "MelixWidgets/widgetactionproperties.h"
#include "MelixWidgets/widgetbasicactionsforparameterstatesinterface.h"

#include <MelixNexal/nexalparameter.h>

#include <QLabel>
#include <QString>
#include <QVariant>

// A label bound to one parameter: textBeforeValue, the value's display text
// and textAfterValue, shown as plain text (the value comes from the
// controller). A new precision or format applies from the next value on.
class MelixLabel : public QLabel,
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
    Q_PROPERTY(bool dropShadow READ dropShadow WRITE setDropShadow)
    Q_PROPERTY(QString value READ value)
    Q_PROPERTY(int FloatPrecision READ floatPrecision WRITE setFloatPrecision)
    Q_PROPERTY(char FloatFormat READ floatFormat WRITE setFloatFormat)

public:
    explicit MelixLabel(QWidget *parent = nullptr);
    ~MelixLabel() override;

    // Must stay invokable under this exact name: findMelixObjects keeps only objects whose
    // meta-object has the method "ConSpecs()", so otherwise the label would be passed over and
    // never bound.
    Q_INVOKABLE ConnectionSpecs ConSpecs();
    Q_INVOKABLE bool melixObjectActive();

    QString documentationInfoText() const;

    QString textBeforeValue() const { return m_textBeforeValue; }
    void setTextBeforeValue(const QString &text);
    QString textAfterValue() const { return m_textAfterValue; }
    void setTextAfterValue(const QString &text);
    bool dropShadow() const { return m_dropShadow; }
    // A black shadow, offset one pixel up and left, without blur.
    void setDropShadow(bool shadow);
    // The display text of the last value.
    QString value() const { return m_valueText; }
    int floatPrecision() const { return m_floatPrecision; }
    void setFloatPrecision(int precision);
    char floatFormat() const { return m_floatFormat; }
    void setFloatFormat(char format);

    QString initialValueText() const { return m_initialValueText; }

    // Supplies the getters and setters that the five action properties above name; the class
    // declares none of them by hand.
    MELIX_BASIC_PARAMETER_ACTION_ACCESSORS

public slots:
    void setValue(QVariant value);
    void parameterStateChanged(MelixObjectParameterStates::State state);
    void resetInitialState() override;
    void setCurrentAsInitialState() override;

signals:
    void valueShownChanged(QString text);
    // Carries no object: the handler's slot of the same name then takes the sender, so the label
    // itself has to emit it.
    void activateMelixObject();
    void deactivateMelixObject();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The shown text depends on three strings, so a change to one means joining them again: "T =
    // ", "21.5" and " K" give "T = 21.5 K", while value() still returns "21.5".
    void rebuild();

    QString m_textBeforeValue;
    QString m_textAfterValue;
    // Only the formatted text is kept here, not the QVariant behind it, so a new precision or
    // format has nothing to reformat until the next value.
    QString m_valueText;
    bool m_dropShadow = false;
    int m_floatPrecision = -1;
    // In Qt's number formatting 'f' is fixed notation: 1234.5 with two decimals reads 1234.50,
    // where 'e' gives 1.23e+03.
    char m_floatFormat = 'f';
    QString m_initialValueText;
};

#endif // MELIXWIDGETS_MELIXLABEL_H
