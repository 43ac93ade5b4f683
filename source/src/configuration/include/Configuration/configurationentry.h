#ifndef CONFIGURATION_CONFIGURATIONENTRY_H
#define CONFIGURATION_CONFIGURATIONENTRY_H

#include <QString>
#include <QStringList>

// The fields of a configuration entry, by index. A missing field reads as an
// empty string; fields beyond the caption are kept and not shown.
namespace ConfigurationField {
enum : int {
    Identifier = 0, // shown as "Source"
    Product = 1,    // "Product & S/N"
    Date = 2,       // "Date"
    Caption = 3     // "Caption"
};
} // namespace ConfigurationField

// One listed laser-head configuration: the fields of one listing line split
// at ";" (empty parts kept), and where the entry came from.
//
// The identifier (field 0) of a configuration held by the controller is what
// the controller reported; it goes back to the controller unchanged. An entry
// of a configuration file has the identifier "file:" followed by the file name
// without ".laserconf", and keeps the path at which the directory scan found
// the file. Only such entries are files: an entry built from a listing line
// is a controller configuration, whatever its identifier says, so a name
// that the controller reports is never taken for a local path.
class ConfigurationEntry
{
public:
    enum class Origin { Controller, File };

    // An entry of the controller without fields.
    ConfigurationEntry() = default;

    // The entry of one line of the controller's listing.
    static ConfigurationEntry fromListingLine(const QString &line);
    // The entry of a configuration file that a directory scan found at
    // filePath (an absolute path).
    static ConfigurationEntry fromFile(const QStringList &fields, const QString &filePath);

    const QStringList &fields() const { return m_fields; }
    // The field at index; empty when there is none.
    QString field(int index) const;
    QString identifier() const { return field(ConfigurationField::Identifier); }

    Origin origin() const { return m_origin; }
    bool isFile() const { return m_origin == Origin::File; }
    // The file's path; empty for a configuration of the controller.
    QString filePath() const { return m_filePath; }

    bool operator==(const ConfigurationEntry &other) const
    {
        return m_fields == other.m_fields && m_origin == other.m_origin
               && m_filePath == other.m_filePath;
    }
    bool operator!=(const ConfigurationEntry &other) const { return !(*this == other); }

private:
    QStringList m_fields;
    Origin m_origin = Origin::Controller;
    QString m_filePath;
};

// The field of entry at index; empty for an index below 0 or beyond the last
// field.
QString entryField(const QStringList &entry, int index);

// Fields 0 to 3 of the entry (missing ones empty) joined by ";", plus "\n".
QString toListingLine(const QStringList &entry);

#endif // CONFIGURATION_CONFIGURATIONENTRY_H
