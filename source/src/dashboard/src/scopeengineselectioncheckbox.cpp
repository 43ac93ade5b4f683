/*
 * When a mouse button is released over the checkbox, its laser gives back the scope engine it
 * holds or tries to get one. The checkbox then handles the event as usual.
 */
#include "Dashboard/scopeengineselectioncheckbox.h"

#include <DeviceControlBuilder/laserindex.h>
#include <DeviceControlBuilder/laserpathfunctions.h>
#include <MelixMain/resourcepool.h>
#include <SignalDisplay/scopeenginescontrol.h>

#include <QEvent>

ScopeEngineSelectionCheckbox::ScopeEngineSelectionCheckbox(QWidget *parent)
    : MelixCheckBox(parent)
{
}

bool ScopeEngineSelectionCheckbox::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (ScopeEnginesControl *engines = ScopeEnginesControl::instance(melix::ResourcePool::instance())) {
            const QPair<int, bool> found = laserIndexOfParameterName(nexalObjectName());
            // A parameter name without a laser index counts as laser 1. Asking through exec()
            // happens only for a laser that holds no engine.
            const LaserIndex laser(found.second ? found.first : 1);
            if (engines->hasScopeEngine(laser)) {
                engines->releaseScopeEngine(laser);
            } else if (engines->exec() == 1 && engines->isScopeEngineAvailable()) {
                engines->tryAssignScopeEngine(laser);
            }
        }
    }
    return MelixCheckBox::event(event);
}
