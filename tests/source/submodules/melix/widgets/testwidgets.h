#ifndef MELIXWIDGETS_TESTS_TESTWIDGETS_H
#define MELIXWIDGETS_TESTS_TESTWIDGETS_H

// Small bindable widgets for the tests: a parameter widget with basic state
// actions, a command button and an editor button built the way the toolkit's
// widgets are (specification interface, registered members, state actions).

#include <MelixWidgets/connectionspecificationcommandwidgetinterface.h>
#include <MelixWidgets/connectionspecificationmelixeditorwidgetinterface.h>
#include <MelixWidgets/connectionspecificationparameterwidgetinterface.h>
#include <MelixWidgets/widgetbasicactions.h>
#include <MelixWidgets/widgetbasicactionsforcommandstatesinterface.h>
#include <MelixWidgets/widgetbasicactionsforparameterstatesinterface.h>

#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalparameter.h>

#include <QList>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

// A widget bound to one parameter that records what reaches it.
class ProbeParameterWidget : public QWidget,
                             public ConnectionSpecificationParameterWidgetInterface,
                             public WidgetBasicActionsForParameterStatesInterface
{
    Q_OBJECT
    Q_PROPERTY(QString ParameterName READ nexalObjectName WRITE setNexalObjectName)
    Q_PROPERTY(bool MonitoringRequired READ monitoringRequired WRITE setMonitoringRequired)
    Q_PROPERTY(int MonitoringInterval READ monitoringInterval WRITE setMonitoringInterval)
    Q_PROPERTY(double MonitoringThreshold READ monitoringThreshold WRITE setMonitoringThreshold)
    Q_PROPERTY(WidgetBasicActions::Actions ReadOnlyActions READ readOnlyActionsProperty WRITE
                   setReadOnlyActionsProperty)
public:
    explicit ProbeParameterWidget(QWidget *parent = nullptr)
        : QWidget(parent)
        , ConnectionSpecificationParameterWidgetInterface(1)
        , WidgetBasicActionsForParameterStatesInterface(this)
    {
        // The leading 1 is the code Qt's SLOT() macro puts in front of a signature, so both
        // strings name slots of this class. They have to match the slot declarations below
        // exactly, since a renamed slot or changed argument type still compiles and shows up only
        // at run time.
        addConnectionSignature("1setValue(QVariant)");
        addConnectionSignature("1parameterStateChanged(MelixObjectParameterStates::State)");
    }

    Q_INVOKABLE ConnectionSpecs ConSpecs() { return connectionSpecs(); }
    // isVisible() is false while an ancestor is hidden, so the widget counts as inactive until the
    // form around it has been shown.
    Q_INVOKABLE bool melixObjectActive() { return isVisible(); }

    // The base stores the actions as a plain int. This pair converts to and from the flags type so
    // that the property can be declared with it.
    WidgetBasicActions::Actions readOnlyActionsProperty() const
    {
        return WidgetBasicActions::Actions(readOnlyActions());
    }
    void setReadOnlyActionsProperty(WidgetBasicActions::Actions actions)
    {
        setReadOnlyActions(int(actions));
    }

    // States are kept as int in order of arrival, repeats included, so a test can check the whole
    // sequence and not just the latest state.
    QList<int> states;
    QList<QVariant> values;
    int resets = 0;
    int initialStateRecords = 0;

public slots:
    void setValue(QVariant value) { values.append(value); }
    void parameterStateChanged(MelixObjectParameterStates::State state)
    {
        // The state is recorded before its actions run, so the list is already up to date when an
        // action has a visible effect.
        states.append(int(state));
        performActionsForState(int(state));
    }
    void resetInitialState() override { ++resets; }
    void setCurrentAsInitialState() override { ++initialStateRecords; }

signals:
    void activateMelixObject();
    void deactivateMelixObject();

protected:
    void showEvent(QShowEvent *event) override
    {
        // The base class handles the event before the signal goes out. Spontaneous events, such as
        // restoring a minimized window, are not filtered, so they emit the signal too.
        QWidget::showEvent(event);
        emit activateMelixObject();
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        emit deactivateMelixObject();
    }
};

// A button that executes its command through the integration handler.
class ProbeCommandButton : public QPushButton,
                           public ConnectionSpecificationCommandWidgetInterface,
                           public WidgetBasicActionsForCommandStatesInterface
{
    Q_OBJECT
    Q_PROPERTY(QString CommandName READ nexalObjectName WRITE setNexalObjectName)
public:
    explicit ProbeCommandButton(QWidget *parent = nullptr)
        : QPushButton(parent)
        , ConnectionSpecificationCommandWidgetInterface(1)
        , WidgetBasicActionsForCommandStatesInterface(this)
    {
        // The leading 2 is the code of Qt's SIGNAL() macro, so this names the exec() signal
        // declared below.
        setExecSignal("2exec()");
        addConnectionSignature("1commandStateChanged(MelixObjectCommandStates::State)");
        // clicked(bool) carries the checked flag and exec() takes no argument. Qt drops the
        // surplus argument, so receivers of exec() get none.
        connect(this, &QPushButton::clicked, this, &ProbeCommandButton::exec);
    }

    Q_INVOKABLE ConnectionSpecs ConSpecs() { return connectionSpecs(); }

    QList<int> states;
    int resets = 0;

public slots:
    void commandStateChanged(MelixObjectCommandStates::State state)
    {
        states.append(int(state));
        performActionsForState(int(state));
    }
    void resetInitialState() override { ++resets; }
    void setCurrentAsInitialState() override {}

signals:
    void exec();
};

// A button that opens the device text editor.
class ProbeEditorButton : public QPushButton,
                          public ConnectionSpecificationMelixEditorWidgetInterface,
                          public WidgetBasicActionsForCommandStatesInterface
{
    Q_OBJECT
public:
    explicit ProbeEditorButton(QWidget *parent = nullptr)
        : QPushButton(parent)
        , ConnectionSpecificationMelixEditorWidgetInterface(1)
        , WidgetBasicActionsForCommandStatesInterface(this)
    {
        // The signal is declared as clicked(bool) with a default argument. Qt's meta-object also
        // lists the short form clicked(), which is why this string resolves.
        setOpenSignal("2clicked()");
        setReadStateSlot("1readCommandStateChanged(MelixObjectCommandStates::State)");
    }

    Q_INVOKABLE ConnectionSpecs ConSpecs() { return connectionSpecs(); }

    QList<int> states;

public slots:
    void readCommandStateChanged(MelixObjectCommandStates::State state)
    {
        states.append(int(state));
        performActionsForState(int(state));
    }
    void resetInitialState() override {}
    void setCurrentAsInitialState() override {}
};

// An object whose ConSpecs() has another return type: the invocation fails.
class WrongConSpecsObject : public QObject
{
    Q_OBJECT
public:
    // It has to stay invokable under this name, so that the lookup gets as far as the return type
    // and the mismatch is what is tested.
    Q_INVOKABLE int ConSpecs() { return 1; }
};

#endif // MELIXWIDGETS_TESTS_TESTWIDGETS_H
