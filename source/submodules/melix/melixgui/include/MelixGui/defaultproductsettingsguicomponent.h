#ifndef MELIXGUI_DEFAULTPRODUCTSETTINGSGUICOMPONENT_H
#define MELIXGUI_DEFAULTPRODUCTSETTINGSGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

#include <QString>

namespace melix {

// Component 1: opens the product's compiled-in INI file (":/product.ini") as
// the pool's product settings in "setup" and makes its "ProductFullName" the
// application name, under which the main settings then live.
class DefaultProductSettingsGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultProductSettingsGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultProductSettingsGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    QString productSettingsFile() const { return m_productSettingsFile; }

    virtual void _setup();
    // Pool valid, no product settings in the pool yet, and the product file exists.
    virtual bool canSetup(bool report);

protected:
    QString m_productSettingsFile;
};

} // namespace melix

#endif // MELIXGUI_DEFAULTPRODUCTSETTINGSGUICOMPONENT_H
