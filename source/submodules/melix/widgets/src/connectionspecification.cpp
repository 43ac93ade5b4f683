/*
 * Registers the pointer and list types with Qt's meta-type system during static initialisation,
 * and stores the kind tag by which code holding a plain specification chooses its cast.
 */
#include "MelixWidgets/connectionspecification.h"

namespace {

const bool connectionSpecsRegistered = [] {
    registerConnectionSpecsMetaType();
    return true;
}();

} // namespace

void registerConnectionSpecsMetaType()
{
    qRegisterMetaType<ConnectionSpecification *>("ConnectionSpecification*");
    qRegisterMetaType<ConnectionSpecs>("ConnectionSpecs");
}

ConnectionSpecification::ConnectionSpecification(qint32 type)
    : type(type)
{
    Q_UNUSED(connectionSpecsRegistered)
}

ConnectionSpecification::~ConnectionSpecification() = default;
