/*
 * Keeps the parameter's value apart from the text on screen, so that the display can be rebuilt
 * from its three parts at any time. Incoming values enter through setValue, and the user's edits
 * go out through valueChanged when the focus leaves, not with each keystroke. An editable field
 * with the focus keeps what the user is typing, so value() and the visible text can differ
 * meanwhile. QTextEdit has to stay the first base class, because moc expects the QObject branch
 * there.
 */
#ifndef MELIXWIDGETS_MELIXTEXTEDIT_H
#define MELIXWIDGETS_MELIXTEXTEDIT_H

#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"
#include "MelixWidgets/widgetactionproperties.h"
#include "MelixWidgets/widgetadvancedactionsforparameterstatesinterface.h"

#include <MelixNexal/nexalparameter.h>

#include <QString>
#include <QTextEdit>

// A text area bound to one string parameter: textBeforeValue, the value and
// textAfterValue as plain text, read-only and centred until the parameter is
// writable. While it is editable and has the focus, incoming values do not
// overwrite it; a modified text is written when the focus leaves.
class MelixTextEdit : public QTextEdit,
                      public ConnectionSpecificationParameterWidgetInterface,
                      public WidgetAdvancedActionsForParameterStatesInterface
{
    Q_OBJECT
    Q_PROPERTY(QString ParameterName READ nexalObjectName WRITE setNexalObjectName)
    Q_PROPERTY(bool MonitoringRequired READ monitoringRequired WRITE setMonitoringRequired)
    Q_PROPERTY(int MonitoringInterval READ monitoringInterval WRITE setMonitoringInterval)
    Q_PROPERTY(double MonitoringThreshold READ monitoringThreshold WRITE setMonitoringThreshold)
    Q_PROPERTY(WidgetAdvancedActions::Actions IntegrationFailedActions
                   READ integrationFailedActionsProperty WRITE setIntegrationFailedActionsProperty)
    Q_PROPERTY(WidgetAdvancedActions::Actions DisconnectedActions
                   READ disconnectedActionsProperty WRITE setDisconnectedActionsProperty)
    Q_PROPERTY(WidgetAdvancedActions::Actions NoAccessActions
                   READ noAccessActionsProperty WRITE setNoAccessActionsProperty)
    Q_PROPERTY(WidgetAdvancedActions::Actions ReadOnlyActions
                   READ readOnlyActionsProperty WRITE setReadOnlyActionsProperty)
    Q_PROPERTY(WidgetAdvancedActions::Actions ReadWriteActions
                   READ readWriteActionsProperty WRITE setReadWriteActionsProperty)
    Q_PROPERTY(QString DocumentationInfoText READ documentationInfoText)
    Q_PROPERTY(QString textBeforeValue READ textBeforeValue WRITE setTextBeforeValue)
    Q_PROPERTY(QString textAfterValue READ textAfterValue WRITE setTextAfterValue)
    Q_PROPERTY(bool autoScrollToBottom READ autoScrollToBottom WRITE setAutoScrollToBottom)

public:
    explicit MelixTextEdit(QWidget *parent = nullptr);
    ~MelixTextEdit() override;

    // Q_INVOKABLE lets a caller that holds only a QObject pointer reach this by name through the
    // meta-object; a renamed method would still compile and fail only at run time.
    Q_INVOKABLE ConnectionSpecs ConSpecs();
    Q_INVOKABLE bool melixObjectActive();

    QString documentationInfoText() const;

    QString textBeforeValue() const { return m_textBeforeValue; }
    void setTextBeforeValue(const QString &text);
    QString textAfterValue() const { return m_textAfterValue; }
    void setTextAfterValue(const QString &text);
    bool autoScrollToBottom() const { return m_autoScrollToBottom; }
    // Stores the flag and nothing else: the text and the scroll position stay as they are at the
    // time of the call.
    void setAutoScrollToBottom(bool scroll) { m_autoScrollToBottom = scroll; }

    // The bare value without the surrounding texts: with "T = " before, " C" after and the value
    // 21, the edit shows "T = 21 C" and this returns "21".
    QString value() const { return m_valueText; }
    QString initialValueText() const { return m_initialValueText; }

    MELIX_ADVANCED_PARAMETER_ACTION_ACCESSORS

public slots:
    void setValue(QString value);
    void setReadOnlyBehaviour(bool readonly) override;
    // Not an override, unlike its neighbours, so the compiler does not check its signature against
    // a base class; string-based connections find it by its exact name and argument type.
    void parameterStateChanged(MelixObjectParameterStates::State state);
    void resetInitialState() override;
    void setCurrentAsInitialState() override;

signals:
    void valueShownChanged(QString text);
    // The user's text: a write to the device.
    void valueChanged(QString value);
    void activateMelixObject();
    void deactivateMelixObject();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Rebuilds the text when the edit is read-only or has no focus.
    void refresh();

    // The surrounding texts are stored separately so that a new value replaces only the middle
    // part.
    QString m_textBeforeValue;
    QString m_textAfterValue;
    QString m_valueText;
    bool m_autoScrollToBottom = false;
    QString m_initialValueText;
};

#endif // MELIXWIDGETS_MELIXTEXTEDIT_H
