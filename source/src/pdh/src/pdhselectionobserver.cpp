/*
 * Watches the PDH selection of the laser heads in the system model and reports it in one signal
 * that carries the laser number and the selection. The constructor looks up each head's parameter,
 * connects it to the slot for that head and subscribes. The slots supply the laser number, and
 * announce limits the selection before it emits. Without a pool, lasers or a system nothing is
 * connected.
 */
#include "Pdh/pdhselectionobserver.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>

#include <QtGlobal>

PdhSelectionObserver::PdhSelectionObserver(melix::ResourcePool *pool, const SystemModel &model)
    : QObject(nullptr)
    , m_pool(pool)
{
    const QMap<uint, LaserModel> lasers = model.lasers();
    if (!pool || lasers.isEmpty())
        return;
    melix::AbstractSystem *system = pool->systemOrFail(0);
    if (!system)
        return;

    for (const LaserModel &laser : lasers) {
        const int number = static_cast<int>(laser.number());
        const QString path = QStringLiteral("laser%1:dl:lock:pdh-selection").arg(number);
        // The cast relies on the lookup being restricted to the type whose meta object is passed.
        auto *selection = static_cast<melix::NexalIntParameter *>(
            system->findNexalObject(path, &melix::NexalIntParameter::staticMetaObject));
        if (!selection) {
            // A head without the selection shows on no channel; the window
            // still works for the others.
            melix::LogMessage(melix::LogMessage::Warning)
                .setInternal(true)
                .setText(QStringLiteral("Cannot find NexalObject '%1' of type '%2'")
                             .arg(path, QString::fromLatin1(melix::NexalIntParameter::staticMetaObject.className())))
                .setDetails(QStringLiteral("The PDH window does not show which channel laser %1 uses").arg(number))
                .publish();
            continue;
        }
        // valueChanged carries the value but not its laser, so the number is fixed by the choice
        // of slot: a change at laser 3 arrives as announce(3, value).
        void (PdhSelectionObserver::*slot)(int) = &PdhSelectionObserver::laser1PdhSelectionChanged;
        if (number == 2)
            slot = &PdhSelectionObserver::laser2PdhSelectionChanged;
        else if (number == 3)
            slot = &PdhSelectionObserver::laser3PdhSelectionChanged;
        else if (number == 4)
            slot = &PdhSelectionObserver::laser4PdhSelectionChanged;
        // The connection comes before the subscription and the query, so that their values reach
        // the slot.
        connect(selection, qOverload<int>(&melix::NexalIntParameter::valueChanged), this, slot);
        selection->subscribe(this, nullptr, 100, 0.0);
        // While disconnected the subscription brings the value once the
        // controller is there; a read now could only fail.
        if (system->isConnected())
            selection->query();
    }
}

PdhSelectionObserver::~PdhSelectionObserver() = default;

void PdhSelectionObserver::laser1PdhSelectionChanged(int selection)
{
    announce(1, selection);
}

void PdhSelectionObserver::laser2PdhSelectionChanged(int selection)
{
    announce(2, selection);
}

void PdhSelectionObserver::laser3PdhSelectionChanged(int selection)
{
    announce(3, selection);
}

void PdhSelectionObserver::laser4PdhSelectionChanged(int selection)
{
    announce(4, selection);
}

void PdhSelectionObserver::announce(int laser, int selection)
{
    // Receivers see 0 to 4 only: -1 becomes 0, which PdhGroupBox treats as no channel, and 7
    // becomes 4.
    emit laserPdhSelectionChanged(laser, qBound(0, selection, 4));
}
