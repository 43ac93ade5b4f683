/*
 * Connects outside slots and signals to an owner parameter's typed valueChanged signals and
 * setValue slots by comparing signature strings. The member's leading code gives the direction: 1
 * is a slot that the owner's signal feeds, 2 a signal that feeds the owner's slot. The first table
 * entry that fits the arguments and exists in the owner's meta-object is connected. The dispatcher
 * also supplies the type name and the standard answer for unimplemented reads.
 */
#include "MelixNexal/virtualmethoddispatcher.h"

#include "MelixNexal/nexalparameter.h"
#include "MelixNexal/nexalparametervalue.h"

#include <QByteArray>
#include <QMetaObject>

namespace melix {

namespace {

// Registers the type by name during static initialization, so that Qt can carry it in queued
// connections.
const bool valueTypeRegistered = [] {
    qRegisterMetaType<melix::NexalParameterValue>("melix::NexalParameterValue");
    return true;
}();

QByteArray withoutCode(const char *member)
{
    // Drops the code digit and normalizes the spacing; the tables have blanks after commas, which
    // would otherwise defeat the comparisons by text.
    return QMetaObject::normalizedSignature(member + 1);
}

} // namespace

const char *const VirtualMethodDispatcher::signalTable[12] = {
    "2valueChanged(bool)",
    "2valueChanged(bool, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType)",
    "2valueChanged(int)",
    "2valueChanged(int, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType)",
    "2valueChanged(double)",
    "2valueChanged(double, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType)",
    "2valueChanged(QString)",
    "2valueChanged(QString, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType)",
    "2valueChanged(QByteArray)",
    "2valueChanged(QByteArray, QDateTime, melix::NexalRequestError, "
    "melix::NexalParameterRequestType)",
    "2valueChanged(QVariantList)",
    "2valueChanged(QVariantList, QDateTime, melix::NexalRequestError, "
    "melix::NexalParameterRequestType)",
};

const char *const VirtualMethodDispatcher::slotTable[6] = {
    "1setValue(bool)",    "1setValue(int)",        "1setValue(double)",
    "1setValue(QString)", "1setValue(QByteArray)", "1setValue(QVariantList)",
};

VirtualMethodDispatcher::VirtualMethodDispatcher(NexalParameter *owner)
    : m_owner(owner)
{
    Q_UNUSED(valueTypeRegistered)
}

bool VirtualMethodDispatcher::connectToObject(const QObject *object, const char *member) const
{
    if (!object || !member)
        return false;
    const QMetaObject *ownerMeta = m_owner->metaObject();
    const QByteArray normalizedMember = withoutCode(member);

    if (member[0] == '1') {
        for (const char *entry : signalTable) {
            const QByteArray signal = withoutCode(entry);
            // A slot may take fewer arguments than the signal, but those it takes must match in
            // order. A slot (int) fails on both bool entries and gets valueChanged(int); a slot
            // (int, QDateTime) needs the longer int entry.
            if (!QMetaObject::checkConnectArgs(signal.constData(), normalizedMember.constData()))
                continue;
            if (ownerMeta->indexOfSignal(signal.constData()) < 0)
                continue;
            return static_cast<bool>(QObject::connect(m_owner, (QByteArray("2") + signal).constData(),
                                                      object,
                                                      (QByteArray("1") + normalizedMember).constData()));
        }
        return false;
    }
    if (member[0] == '2') {
        for (const char *entry : slotTable) {
            const QByteArray slot = withoutCode(entry);
            // The roles are swapped here: the member is the signal, so a signal (int, QString) can
            // feed setValue(int).
            if (!QMetaObject::checkConnectArgs(normalizedMember.constData(), slot.constData()))
                continue;
            if (ownerMeta->indexOfSlot(slot.constData()) < 0)
                continue;
            return static_cast<bool>(QObject::connect(object,
                                                      (QByteArray("2") + normalizedMember).constData(),
                                                      m_owner, (QByteArray("1") + slot).constData()));
        }
        return false;
    }
    return false;
}

QVariant VirtualMethodDispatcher::unimplementedMethod(NexalRequestError *error) const
{
    if (error) {
        *error = NexalRequestError(
            -10000, QStringLiteral("No implementation for method virtual parameter '%1' (%2)")
                        .arg(typeName(), m_owner->fullName()));
    }
    return QVariant();
}

QString VirtualMethodDispatcher::typeName() const
{
    // Taken from the virtual metaObject(), so a finished object reports the class that declares
    // the most derived meta-object.
    return QString::fromLatin1(m_owner->metaObject()->className());
}

} // namespace melix
