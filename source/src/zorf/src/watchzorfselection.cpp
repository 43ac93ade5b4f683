/*
 * Looks up one head's selection parameter and ties it to a slot, returning false before anything
 * is connected if a piece is absent.
 */
#include "Zorf/watchzorfselection.h"

#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>

#include <QObject>
#include <QString>

bool watchZorfSelection(int laser, QObject *box, const char *slotSignature)
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    if (!system || !box)
        return false;
    const QString path = QStringLiteral("laser%1:dl:lock:zorf-selection").arg(laser);
    auto *selection = static_cast<melix::NexalIntParameter *>(
        system->findNexalObject(path, &melix::NexalIntParameter::staticMetaObject));
    if (!selection)
        return false;
    // Connected before subscribing, so a value delivered during the subscribe call already reaches
    // the slot.
    QObject::connect(selection, SIGNAL(valueChanged(int)), box, slotSignature);
    selection->subscribe(box, nullptr, 100, 0.0);
    return true;
}
