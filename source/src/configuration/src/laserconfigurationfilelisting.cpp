// The configuration files of a directory and the entries read from them. No
// dialog and no message box: a file that cannot be read lists with empty
// fields.
#include "Configuration/laserconfigurationfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QSettings>
#include <QStringList>
#include <QTextCodec>
#include <QVariant>

namespace {

// A description value as text without single quotes. The INI reader turns a
// value with commas into a list; its parts are joined again.
QString descriptionValue(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    QString text = value.type() == QVariant::StringList ? value.toStringList().join(QStringLiteral(", "))
                                                        : value.toString();
    text.remove(QLatin1Char('\''));
    return text;
}

} // namespace

QList<ConfigurationEntry> scanConfigurationFiles(const QString &directory)
{
    QList<ConfigurationEntry> entries;
    if (directory.isEmpty())
        return entries;
    // Regular files only: a pipe or device named like a configuration would
    // block the reader.
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.fileName().endsWith(LaserConfigurationSuffix, Qt::CaseSensitive))
            entries.append(readConfigurationFileEntry(info));
    }
    return entries;
}

QString listConfigurationFiles(const QString &directory)
{
    QString listing;
    for (const ConfigurationEntry &entry : scanConfigurationFiles(directory))
        listing += toListingLine(entry.fields());
    return listing;
}

ConfigurationEntry readConfigurationFileEntry(const QFileInfo &file)
{
    QString name = file.fileName();
    if (name.endsWith(LaserConfigurationSuffix, Qt::CaseSensitive))
        name.chop(LaserConfigurationSuffix.size());

    QSettings settings(file.absoluteFilePath(), QSettings::IniFormat);
    settings.setIniCodec(QTextCodec::codecForName("UTF-8"));
    const QStringList fields{
        QStringLiteral("file:") + name,
        descriptionValue(settings, QStringLiteral("description/product-name")),
        descriptionValue(settings, QStringLiteral("description/date")),
        descriptionValue(settings, QStringLiteral("description/caption")),
    };
    return ConfigurationEntry::fromFile(
        fields.join(QLatin1Char(';')).split(QLatin1Char(';'), Qt::KeepEmptyParts),
        file.absoluteFilePath());
}
