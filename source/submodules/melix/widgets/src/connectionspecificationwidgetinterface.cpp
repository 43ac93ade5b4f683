/*
 * Owns the connection specifications of a widget and gives access to them by number, starting at
 * 1. All lookups end in specification(), which answers null for a number outside the list. The
 * name and signature functions build on that: reading then gives an empty string, and writing or
 * adding does nothing.
 */
#include "MelixWidgets/connectionspecificationwidgetinterface.h"

#include "MelixWidgets/connectionspecificationnexal.h"

ConnectionSpecificationWidgetInterface::ConnectionSpecificationWidgetInterface() = default;

ConnectionSpecificationWidgetInterface::~ConnectionSpecificationWidgetInterface()
{
    // Pointers obtained from specification() become invalid here, so they must not be kept beyond
    // the widget.
    qDeleteAll(m_specifications);
    m_specifications.clear();
}

void ConnectionSpecificationWidgetInterface::appendSpecification(
    ConnectionSpecification *specification)
{
    // Takes ownership: the object must come from new and be appended once only, because the
    // destructor deletes each list element.
    m_specifications.append(specification);
}

ConnectionSpecification *ConnectionSpecificationWidgetInterface::specification(int number) const
{
    // With two specifications, the numbers 1 and 2 give the elements at index 0 and 1, while 0 and
    // 3 give null.
    if (number < 1 || number > m_specifications.size())
        return nullptr;
    return m_specifications.at(number - 1);
}

ConnectionSpecificationNexal *
ConnectionSpecificationWidgetInterface::nexalSpecification(int number) const
{
    // A specification of another kind also gives null, so the callers below need a single test.
    return dynamic_cast<ConnectionSpecificationNexal *>(specification(number));
}

QString ConnectionSpecificationWidgetInterface::nexalObjectNameOf(int number) const
{
    const ConnectionSpecificationNexal *spec = nexalSpecification(number);
    return spec ? spec->objectName : QString();
}

void ConnectionSpecificationWidgetInterface::setNexalObjectNameOf(int number, const QString &name)
{
    if (ConnectionSpecificationNexal *spec = nexalSpecification(number))
        spec->objectName = name;
}

void ConnectionSpecificationWidgetInterface::addConnectionSignatureTo(int number,
                                                                      const char *signature)
{
    // Entries are appended without a check for duplicates: adding one signature twice gives two
    // entries.
    if (ConnectionSpecificationNexal *spec = nexalSpecification(number))
        spec->addEntry(signature);
}

QString ConnectionSpecificationWidgetInterface::nexalObjectName() const
{
    return nexalObjectNameOf(1);
}

QString ConnectionSpecificationWidgetInterface::nexalObjectName2() const
{
    return nexalObjectNameOf(2);
}

QString ConnectionSpecificationWidgetInterface::nexalObjectName3() const
{
    return nexalObjectNameOf(3);
}

void ConnectionSpecificationWidgetInterface::setNexalObjectName(const QString &name)
{
    setNexalObjectNameOf(1, name);
}

void ConnectionSpecificationWidgetInterface::setNexalObjectName2(const QString &name)
{
    setNexalObjectNameOf(2, name);
}

void ConnectionSpecificationWidgetInterface::setNexalObjectName3(const QString &name)
{
    setNexalObjectNameOf(3, name);
}

void ConnectionSpecificationWidgetInterface::addConnectionSignature(const char *signature)
{
    addConnectionSignatureTo(1, signature);
}

void ConnectionSpecificationWidgetInterface::addConnectionSignature2(const char *signature)
{
    addConnectionSignatureTo(2, signature);
}

void ConnectionSpecificationWidgetInterface::addConnectionSignature3(const char *signature)
{
    addConnectionSignatureTo(3, signature);
}
