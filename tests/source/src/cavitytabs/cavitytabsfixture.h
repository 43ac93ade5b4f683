#ifndef CAVITYTABS_TESTS_CAVITYTABSFIXTURE_H
#define CAVITYTABS_TESTS_CAVITYTABSFIXTURE_H

// The cavity and lock tabs against the scripted controller serving the
// program's compiled-in description, with the product's virtual objects set
// up: tabs for a system-model string, the names a tab binds, and values pushed
// on the monitoring line.

#include "melixtest/productdevice.h"

#include <DeviceControlBuilder/channellists.h>
#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixGui/guicomponent.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include <QSet>
#include <QString>

#include <memory>
#include <string>

namespace cavitytabstest {

// Every parameter and command name bound below the root, LEDs included.
inline QSet<QString> boundNames(QObject *root)
{
    QSet<QString> names;
    for (QObject *object : root->findChildren<QObject *>()) {
        for (const char *property : {"ParameterName", "ParameterName1", "ParameterName2", "CommandName",
}) {
            const QString name = object->property(property).toString();
            if (!name.isEmpty())
                names.insert(name);
        }
    }
    return names;
}

class CavityTabsTest : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
    }

    void TearDown() override
    {
        virtualObjects.reset();
        ProductDevice::TearDown();
    }

    // Connects, binds the tab and shows it.
    void bindAndShow(QWidget *tab)
    {
        connectToPeer();
        melix::integrateMelixObjects(tab, pool.get());
        tab->show();
        // The tab's first reads answered: a value pushed from here on is not
        // followed by the reply of a read sent before it.
        ASSERT_TRUE(commandLineSettled());
    }

    // Sets the controller's value and pushes it on the monitoring line.
    void push(const std::string &path, const std::string &literal)
    {
        peer->setValue(path, literal);
        peer->push(path);
    }

    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
};

} // namespace cavitytabstest

#endif // CAVITYTABS_TESTS_CAVITYTABSFIXTURE_H
