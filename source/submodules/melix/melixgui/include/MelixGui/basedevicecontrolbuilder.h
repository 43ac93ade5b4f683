#ifndef MELIXGUI_BASEDEVICECONTROLBUILDER_H
#define MELIXGUI_BASEDEVICECONTROLBUILDER_H

#include "MelixGui/guicomponent.h"

#include <MelixNexal/nexalrequesterror.h>

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace melix {

class NexalStringParameter;

// Keeps the device-control area (pool resource 3) in step with the
// controller's "system-model" parameter. In "setup" it subscribes the
// parameter and builds the area: for the device's model when connected, for
// the model remembered in "DeviceControlBuild/LastModel" otherwise. Every
// later value that brings a different model rebuilds the area. A product
// derives from it and implements build().
class BaseDeviceControlBuilder : public GuiComponent
{
    Q_OBJECT
public:
    BaseDeviceControlBuilder(ResourcePool *pool, QObject *parent);
    ~BaseDeviceControlBuilder() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // Builds the area's content for the model; true when the model was applied.
    virtual bool build(QWidget *area, QString systemModel) = 0;
    // Called once in "setup", after the parameter is bound and before the
    // first build. Empty here.
    virtual void initialize();
    // Pool valid, the system-model parameter in system 0, resource 3 a
    // widget, and system 0 (all checked).
    virtual bool canSetup(bool report);
    virtual void _setup();
    // A failed read of the model: an Error record here.
    virtual void _logSystemModelError(QDateTime timestamp, melix::NexalRequestError error);

    // build() with the area (null when it is gone) and the current model.
    bool rebuild();

    // The model the area was last built for.
    QString systemModel() const { return m_systemModel; }
    // The full name of the system-model parameter that canSetup found, or
    // "<SYSTEM-MODEL-NOTFOUND>".
    QString systemModelParameterName() const { return m_systemModelParameterName; }

protected slots:
    void _nexalSystemConnectionToggled(bool connected);
    void _systemModelSlot(QString value, QDateTime timestamp, melix::NexalRequestError error);

protected:
    QPointer<QWidget> m_deviceControlArea;
    QString m_systemModelParameterName;
    QPointer<NexalStringParameter> m_systemModelParameter;
    QString m_systemModel;
};

} // namespace melix

#endif // MELIXGUI_BASEDEVICECONTROLBUILDER_H
