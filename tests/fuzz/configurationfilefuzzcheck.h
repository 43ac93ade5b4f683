#ifndef MELIX_FUZZ_CONFIGURATIONFILEFUZZCHECK_H
#define MELIX_FUZZ_CONFIGURATIONFILEFUZZCHECK_H

// The rules that reading laser configuration files ("*.laserconf", the INI
// text of a head's exported configuration) keeps, checked over one input.
// Shared by the fuzzer fuzz_qt_configuration_files and the test that runs its
// seed corpus as ordinary test cases.
//
// The input is used twice: as the bytes of a configuration file, and cut at
// its zero bytes into the product name, date and caption (UTF-8) that the
// controller's export puts into a file's description, each value in single
// quotes on a line of its own.

#include <Configuration/configurationentry.h>
#include <Configuration/configurationlist.h>
#include <Configuration/laserconfigurationfiles.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzcheck {

// The rules of the entry of the one file in directory, found at path with the
// name base + ".laserconf".
inline std::string checkConfigurationFileEntry(const QString &directory, const QString &path,
                                               const QString &base, ConfigurationEntry *read)
{
    const ConfigurationEntry entry = readConfigurationFileEntry(QFileInfo(path));
    if (!entry.isFile() || entry.origin() != ConfigurationEntry::Origin::File)
        return "a file's entry is not a file";
    if (entry.filePath() != QFileInfo(path).absoluteFilePath())
        return "a file's entry does not lead back to the file";
    if (entry.fields().size() < 4)
        return "a file's entry with fewer than four fields";
    const QString joined = entry.fields().join(QLatin1Char(';'));
    if (!joined.startsWith(QStringLiteral("file:") + base + QLatin1Char(';')))
        return "a file's identifier is not file: and its name without the ending";
    if (joined.contains(QLatin1Char('\'')))
        return "a single quote left in a file's entry";
    if (readConfigurationFileEntry(QFileInfo(path)) != entry)
        return "a file read twice gives two entries";

    // The directory lists that file and nothing else.
    const QList<ConfigurationEntry> scanned = scanConfigurationFiles(directory);
    if (scanned.size() != 1 || scanned.first() != entry)
        return "the directory's scan does not give the file's entry";
    const QString listing = listConfigurationFiles(directory);
    if (listing != toListingLine(entry.fields()))
        return "the directory's listing is not the entry's line";
    // The listing line lists again as fields 0 to 3 of the entry (a value
    // holding a line feed makes more than one line of it).
    *read = entry;
    if (joined.contains(QLatin1Char('\n')))
        return std::string();
    ConfigurationList list;
    list.addFromListing(listing, entry.field(ConfigurationField::Product), false);
    if (list.size() != 1 || list.current() != list.entries().first())
        return "the listing of a file does not list it as current";
    for (int field = ConfigurationField::Identifier; field <= ConfigurationField::Caption; ++field) {
        if (list.entries().first()->field(field) != entry.field(field))
            return "the listing of a file changes a field";
    }
    return std::string();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The first broken rule, or the empty string.
inline std::string checkConfigurationFileInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    // In memory where the system offers it.
    static const QTemporaryDir directory(
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
        + QStringLiteral("/melix-fuzz-laserconf-XXXXXX"));
    if (!directory.isValid())
        return "no temporary directory";
    const QDir dir(directory.path());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));

    // The input as a configuration file.
    const QString base = QStringLiteral("head.0815");
    const QString raw = directory.filePath(base + LaserConfigurationSuffix);
    if (!writeBytes(raw, bytes))
        return "the input file cannot be written";
    ConfigurationEntry entry;
    std::string broken = checkConfigurationFileEntry(directory.path(), raw, base, &entry);
    if (!broken.empty())
        return broken;

    // Same name, other letter case of the ending: not listed.
    QFile::rename(raw, directory.filePath(base + QStringLiteral(".LaserConf")));
    if (!scanConfigurationFiles(directory.path()).isEmpty())
        return "a file with another letter case of the ending was listed";
    QFile::remove(directory.filePath(base + QStringLiteral(".LaserConf")));

    // Description values written as the controller's export writes them read
    // back byte for byte, without their single quotes; a ";" inside one
    // splits it. A line end cannot be part of a value on its line.
    const QList<QByteArray> parts = bytes.split('\0');
    QStringList values;
    for (int i = 0; i < 3; ++i) {
        QString value = i < parts.size() ? QString::fromUtf8(parts.at(i)) : QString();
        value.remove(QLatin1Char('\n'));
        value.remove(QLatin1Char('\r'));
        values << value;
    }
    const QString written = directory.filePath(QStringLiteral("written") + LaserConfigurationSuffix);
    const QByteArray exported = "[general]\nformat=3\n\n[description]\nproduct-name='" + values.at(0).toUtf8()
                                + "'\ndate='" + values.at(1).toUtf8() + "'\ncaption='" + values.at(2).toUtf8()
                                + "'\n\n[laser1:dl:cc]\ncurrent-set=85.5\n";
    if (!writeBytes(written, exported))
        return "the description cannot be written";
    broken = checkConfigurationFileEntry(directory.path(), written, QStringLiteral("written"), &entry);
    if (!broken.empty())
        return "written as exported: " + broken;
    QStringList expected{QStringLiteral("file:written")};
    for (QString value : values)
        expected << value.remove(QLatin1Char('\''));
    if (entry.fields() != expected.join(QLatin1Char(';')).split(QLatin1Char(';')))
        return "a written description reads back otherwise: "
               + entry.fields().join(QLatin1Char('|')).toStdString() + " instead of "
               + expected.join(QLatin1Char('|')).toStdString();
    return std::string();
}

} // namespace fuzzcheck

#endif // MELIX_FUZZ_CONFIGURATIONFILEFUZZCHECK_H
