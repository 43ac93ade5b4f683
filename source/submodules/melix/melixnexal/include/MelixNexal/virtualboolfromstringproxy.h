#ifndef MELIXNEXAL_VIRTUALBOOLFROMSTRINGPROXY_H
#define MELIXNEXAL_VIRTUALBOOLFROMSTRINGPROXY_H

#include "MelixNexal/virtualgenericparameterproxy.h"

#include <QStringList>

namespace melix {

// A bool over a string source: true when the source's string is one of a list
// (compared without regard to case). Writing true writes the first string of
// the list, writing anything else the empty string.
class VirtualBoolFromStringProxy : public VirtualGenericParameterProxy
{
    Q_OBJECT
public:
    VirtualBoolFromStringProxy(QObject *parent, NexalParameter *source, const QString &name,
                               const QStringList &strings);
    ~VirtualBoolFromStringProxy() override;

    struct Configuration
    {
        QStringList strings;
    };

    static NexalParameterValue convert(const NexalParameterValue &sourceValue, void *configuration);
    // true (a bool) becomes the first string; every other value the empty
    // string. With an empty list true cannot be written and is refused.
    static QVariant convertForWrite(const QVariant &value, void *configuration);

private:
    Configuration m_configuration;
};

} // namespace melix

#endif // MELIXNEXAL_VIRTUALBOOLFROMSTRINGPROXY_H
