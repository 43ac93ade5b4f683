/*
 * Binds a tab's form in a fixed order: style sheet roles, adaptation to the model, prefixing of
 * the connection names, auxiliary objects. An empty prefix or unset callback skips its step.
 */
#include "DeviceControlBuilder/tabformbinding.h"

#include "DeviceControlBuilder/bindconnectionspecsexcept.h"
#include "DeviceControlBuilder/tabbuilderbase.h"

#include <MelixMain/stylesheet.h>
#include <MelixWidgets/connectionspecificationfunctions.h>

void bindTabForm(TabBuilderBase *tab, const TabFormBinding &binding)
{
    for (const auto &role : binding.styleSheetRoles)
        melix::setStyleSheetRole(role.first, role.second);

    // Runs before the prefixing, which then works on the form as adapted.
    if (binding.adaptToModel)
        binding.adaptToModel();

    if (!binding.prefix.isEmpty()) {
        if (binding.absolutelyNamed.isEmpty())
            prefixConnectionSpecificationNames(tab, binding.prefix);
        else
            bindConnectionSpecsExcept(tab, binding.prefix, binding.absolutelyNamed);
    }

    if (binding.createAuxiliaryObjects)
        binding.createAuxiliaryObjects();
}
