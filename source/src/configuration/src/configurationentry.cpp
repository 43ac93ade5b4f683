/*
 * Builds configuration entries from listing lines or file fields and turns field lists back into
 * listing lines.
 */
#include "Configuration/configurationentry.h"

ConfigurationEntry ConfigurationEntry::fromListingLine(const QString &line)
{
    ConfigurationEntry entry;
    // Empty parts keep their place, so in "a;;c" field 2 is still "c".
    entry.m_fields = line.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    entry.m_origin = Origin::Controller;
    return entry;
}

ConfigurationEntry ConfigurationEntry::fromFile(const QStringList &fields, const QString &filePath)
{
    ConfigurationEntry entry;
    entry.m_fields = fields;
    entry.m_origin = Origin::File;
    entry.m_filePath = filePath;
    return entry;
}

QString ConfigurationEntry::field(int index) const
{
    return entryField(m_fields, index);
}

QString entryField(const QStringList &entry, int index)
{
    if (index < 0 || index >= entry.size())
        return QString();
    return entry.at(index);
}

QString toListingLine(const QStringList &entry)
{
    // Exactly four fields are written: ("a", "b") gives "a;b;;" plus the line break, and a fifth
    // field is dropped.
    QStringList fields;
    for (int index = ConfigurationField::Identifier; index <= ConfigurationField::Caption; ++index)
        fields.append(entryField(entry, index));
    return fields.join(QLatin1Char(';')) + QLatin1Char('\n');
}
