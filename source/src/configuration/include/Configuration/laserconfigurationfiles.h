#ifndef CONFIGURATION_LASERCONFIGURATIONFILES_H
#define CONFIGURATION_LASERCONFIGURATIONFILES_H

// Laser configuration files "*.laserconf": the output of the controller's
// "config:export" stored byte for byte (an INI text). Only the group
// "description" with the keys "product-name", "date" and "caption" is read
// here; everything else goes back to the controller unchanged as the input of
// "config:import".

#include "Configuration/configurationentry.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <string>

// Main-settings key of the configuration directory (one for all laser heads);
// empty or absent means no directory.
inline const QString ConfigurationDirectoryKey = QStringLiteral("DeviceControlBuild/PathConfigurations");

// The file name ending of configuration files (compared case-sensitively).
inline const QString LaserConfigurationSuffix = QStringLiteral(".laserconf");

// Where an export is written.
struct ExportTarget
{
    QString path;      // the file to write; empty: ask the user
    QString caption;   // proposed file name (without ending) when asking
    QString directory; // proposed folder when asking
};

// The entries of the configuration files directly in directory (not in its
// subfolders), in the order the file system gives them: every file whose name
// ends with ".laserconf". Each entry keeps the path at which it was found.
QList<ConfigurationEntry> scanConfigurationFiles(const QString &directory);

// The same files as a listing: one toListingLine per file.
QString listConfigurationFiles(const QString &directory);

// The entry of one configuration file: "file:" and the file name without the
// final ".laserconf", then the description's product name, date and caption
// as written (the text after "=" on the key's line, without the blanks around
// it; UTF-8, or Latin-1 where the bytes are no UTF-8) with every single quote
// removed (empty when absent or unreadable). The four fields are joined by
// ";" and split again, so a ";" inside a value splits it.
ConfigurationEntry readConfigurationFileEntry(const QFileInfo &file);

// The bytes of a file to import. When it cannot be opened, or nothing could be
// read, a critical message box says so and the result is a null array: a null
// array ends the import step without sending anything.
QByteArray readImportFile(const QString &path);

// Writes the output of an export unchanged to target.path, or, when that is
// empty, to a file the user picks in a save-file dialog. False when the user
// cancels or the file cannot be written (a critical message box says so); an
// existing file is then left as it was.
bool writeExportFile(const ExportTarget &target, const QByteArray &output);

// At most 50 bytes, each a letter A to Z or a to z, a digit, "-", "_" or a
// blank. The check runs on the caption's UTF-8 bytes, so any other character
// fails. An empty caption passes.
bool isValidCaption(const std::string &caption);

#endif // CONFIGURATION_LASERCONFIGURATIONFILES_H
