#ifndef MELIXWIDGETS_MELIXPARAMETERLED_H
#define MELIXWIDGETS_MELIXPARAMETERLED_H

#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"
#include "MelixWidgets/melixled.h"
#include "MelixWidgets/widgetactionproperties.h"
#include "MelixWidgets/widgetbasicactionsforparameterstatesinterface.h"

#include <MelixNexal/nexalparameter.h>

// A lamp bound to bool parameters (MelixBistateLED, MelixTristateLED,
// MelixQuadStateLED): the binding, the basic actions for the parameters'
// states, and the activation signals of a bound widget, which an LED button
// that paints the lamp raises through the hooks.
class MelixParameterLED : public MelixLED,
                          public ConnectionSpecificationParameterWidgetInterface,
                          public WidgetBasicActionsForParameterStatesInterface
{
    Q_OBJECT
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

public:
    ~MelixParameterLED() override;

    Q_INVOKABLE ConnectionSpecs ConSpecs();
    // Whether the lamp is visible now; an embedded lamp is painted by its
    // button and counts as visible while the button is.
    Q_INVOKABLE bool melixObjectActive();

    // The parameters' names and the styles.
    virtual QString documentationInfoText() const = 0;

    void activateHook() override;
    void deactivateHook() override;

    MELIX_BASIC_PARAMETER_ACTION_ACCESSORS

signals:
    void activateMelixObject();
    void deactivateMelixObject();

protected:
    // A lamp with the number of parameter specifications (1 to 3).
    MelixParameterLED(QWidget *parent, int parameterCount);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

#endif // MELIXWIDGETS_MELIXPARAMETERLED_H
