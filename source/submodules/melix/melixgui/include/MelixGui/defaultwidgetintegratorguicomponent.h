#ifndef MELIXGUI_DEFAULTWIDGETINTEGRATORGUICOMPONENT_H
#define MELIXGUI_DEFAULTWIDGETINTEGRATORGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

namespace melix {

// Component 12: creates the integration handler in "setup" (when the pool has
// none), stores it in the pool and binds the main window's whole widget tree
// to the device objects of system 0; "close" deletes the handler.
class DefaultWidgetIntegratorGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultWidgetIntegratorGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultWidgetIntegratorGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // Handed to the handler this component creates (true by default): query
    // bound parameters when the system connects.
    void setQueryOnConnect(bool query);
    bool queryOnConnect() const { return m_queryOnConnect; }

    // Pool valid, system 0 and main window (both checked). A handler that is
    // already in the pool is reported but does not fail the check.
    virtual bool canSetup(bool report);
    virtual void _setup();
    // Pool valid and an integration handler in the pool.
    virtual bool canClose(bool report);
    virtual void _close();

protected:
    bool m_queryOnConnect = true;
};

} // namespace melix

#endif // MELIXGUI_DEFAULTWIDGETINTEGRATORGUICOMPONENT_H
