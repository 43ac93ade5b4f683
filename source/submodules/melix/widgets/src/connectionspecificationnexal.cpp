/*
 * Manages the signature entries of a specification. Each entry points back to the specification
 * that created it, and is deleted with it, so entry pointers must not outlive their owner.
 */
#include "MelixWidgets/connectionspecificationnexal.h"

ConnectionSignatureEntry::ConnectionSignatureEntry(const char *signature,
                                                   ConnectionSpecificationNexal *owner)
    : signature(signature)
    , owner(owner)
{
}

ConnectionSpecificationNexal::ConnectionSpecificationNexal(qint32 type)
    : ConnectionSpecification(type)
{
}

ConnectionSpecificationNexal::~ConnectionSpecificationNexal()
{
    qDeleteAll(entries);
    entries.clear();
}

void ConnectionSpecificationNexal::addEntry(const char *signature)
{
    entries.append(new ConnectionSignatureEntry(signature, this));
}
