#ifndef DEVICECONTROLBUILDER_TABFORMBINDING_H
#define DEVICECONTROLBUILDER_TABFORMBINDING_H

#include "DeviceControlBuilder/tabbuilderbase.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QObject;

// How a tab builder binds its designer form to the device. Every tab takes
// these steps:
//  1. build the form on the tab builder itself (setupUi with the builder as
//     widget); the form's toolkit widgets carry their binding in properties,
//     relative names beginning with ":", absolute names as they stand, and
//     "none" (any letter case) for a widget that stays unbound;
//  2. give container widgets their style-sheet roles;
//  3. fill the list boxes that depend on the model or a catalogue and hide
//     what the laser head's model does not use;
//  4. put the prefix ("laser%1" of the head, or a module's prefix) in front of
//     the relative names: the toolkit's walk over the whole tab, or, when the
//     form also holds absolute names, the walk that leaves those widgets out;
//     a form of absolute names only is not walked;
//  5. create the tab's auxiliary objects (visibility managers, unit
//     switchers, clip handlers) and wire the form's own signals;
//  6. the host, not the tab, binds the finished tree with
//     melix::integrateMelixObjects(tab, pool), using the names as they are
//     then.
// A tab builds its form (step 1), fills this record with what steps 2 to 5
// are for it, naming the form's widgets, and calls bindTabForm.
struct TabFormBinding
{
    // Step 2: (object, role) pairs for melix::setStyleSheetRole.
    QList<QPair<QObject *, QString>> styleSheetRoles;
    // Step 3; nothing when empty.
    std::function<void()> adaptToModel;
    // Step 4: the prefix of the form's relative names; empty for a form of
    // absolute names only, which is then not walked.
    QString prefix;
    // Step 4 for a form that mixes both kinds: the widgets whose names are
    // absolute (their descendants are walked unless listed too).
    QList<QObject *> absolutelyNamed;
    // Step 5; nothing when empty.
    std::function<void()> createAuxiliaryObjects;
};

// Steps 2 to 5, in this order, for a tab whose form is built.
void bindTabForm(TabBuilderBase *tab, const TabFormBinding &binding);

#endif // DEVICECONTROLBUILDER_TABFORMBINDING_H
