#ifndef DEVICECONTROLBUILDER_TESTS_BINDABLEWIDGETS_H
#define DEVICECONTROLBUILDER_TESTS_BINDABLEWIDGETS_H

// Small bindable widgets for the binding walks: they declare their connection
// specifications the way the toolkit's widgets do.

#include <MelixWidgets/connectionspecificationcommandwidgetinterface.h>
#include <MelixWidgets/connectionspecificationmelixeditorwidgetinterface.h>
#include <MelixWidgets/connectionspecificationparameterwidgetinterface.h>

#include <QList>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace builderstest {

// A widget bound to one or more parameters (two for an LED on two values);
// it records the values of its first parameter.
class ParameterProbe : public QWidget, public ConnectionSpecificationParameterWidgetInterface
{
    Q_OBJECT
    Q_PROPERTY(QString ParameterName READ nexalObjectName WRITE setNexalObjectName)
public:
    explicit ParameterProbe(QWidget *parent = nullptr, int count = 1)
        : QWidget(parent)
        , ConnectionSpecificationParameterWidgetInterface(count)
    {
        addConnectionSignature("1setValue(QVariant)");
    }
    Q_INVOKABLE ConnectionSpecs ConSpecs() { return connectionSpecs(); }

    QList<QVariant> values;

public slots:
    void setValue(QVariant value) { values.append(value); }
};

class CommandProbe : public QPushButton, public ConnectionSpecificationCommandWidgetInterface
{
    Q_OBJECT
    Q_PROPERTY(QString CommandName READ nexalObjectName WRITE setNexalObjectName)
public:
    explicit CommandProbe(QWidget *parent = nullptr)
        : QPushButton(parent)
        , ConnectionSpecificationCommandWidgetInterface(1)
    {
    }
    Q_INVOKABLE ConnectionSpecs ConSpecs() { return connectionSpecs(); }
};

class EditorProbe : public QPushButton, public ConnectionSpecificationMelixEditorWidgetInterface
{
    Q_OBJECT
public:
    explicit EditorProbe(QWidget *parent = nullptr)
        : QPushButton(parent)
        , ConnectionSpecificationMelixEditorWidgetInterface(1)
    {
    }
    Q_INVOKABLE ConnectionSpecs ConSpecs() { return connectionSpecs(); }
};

// An object whose ConSpecs() has another return type: invoking it fails.
class BrokenConSpecs : public QObject
{
    Q_OBJECT
public:
    explicit BrokenConSpecs(const QString &name, QObject *parent = nullptr)
        : QObject(parent)
    {
        setObjectName(name);
    }
    Q_INVOKABLE int ConSpecs() { return 1; }
};

} // namespace builderstest

#endif // DEVICECONTROLBUILDER_TESTS_BINDABLEWIDGETS_H
