// The configuration files of a directory and the entries read from them. No
// dialog and no message box: a file that cannot be read lists with empty
// fields.
#include "Configuration/laserconfigurationfiles.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTextCodec>

namespace {

// The three description values of a configuration file's text, as written.
struct Description
{
    QByteArray productName;
    QByteArray date;
    QByteArray caption;
};

QByteArray withoutBlanks(const QByteArray &text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && (text.at(begin) == ' ' || text.at(begin) == '\t'))
        ++begin;
    while (end > begin && (text.at(end - 1) == ' ' || text.at(end - 1) == '\t'))
        --end;
    return text.mid(begin, end - begin);
}

// Reads the group "description" of the INI text line by line. A value is
// the text after the first "=" of its line, without the blanks around it,
// taken byte for byte: commas, double quotes, semicolons and backslashes
// are part of it (a general INI reader would split the value at commas, join
// the parts with ", ", end it at a ";" and read quotes and escapes), and
// blanks inside the value's single quotes stay. Lines beginning with ";" or
// "#" are comments; a key given twice counts with its last line.
Description readDescription(const QByteArray &text)
{
    Description description;
    bool inDescription = false;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (i == 0 && line.startsWith("\xef\xbb\xbf"))
            line.remove(0, 3);
        const QByteArray trimmed = withoutBlanks(line);
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            inDescription = withoutBlanks(trimmed.mid(1, trimmed.size() - 2)) == "description";
            continue;
        }
        if (!inDescription || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        const int equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = withoutBlanks(line.left(equals));
        const QByteArray value = withoutBlanks(line.mid(equals + 1));
        if (key == "product-name")
            description.productName = value;
        else if (key == "date")
            description.date = value;
        else if (key == "caption")
            description.caption = value;
    }
    return description;
}

// A value's text without its single quotes: UTF-8 when its bytes are valid
// UTF-8, otherwise Latin-1 (the controller's own encoding, one character per
// byte), so that every byte comes back as the character it was written for.
QString valueText(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        text = QString::fromLatin1(bytes);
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

    // A file that cannot be read lists with empty fields.
    QFile contents(file.absoluteFilePath());
    const Description description =
        contents.open(QIODevice::ReadOnly) ? readDescription(contents.readAll()) : Description();
    const QStringList fields{
        QStringLiteral("file:") + name,
        valueText(description.productName),
        valueText(description.date),
        valueText(description.caption),
    };
    return ConfigurationEntry::fromFile(
        fields.join(QLatin1Char(';')).split(QLatin1Char(';'), Qt::KeepEmptyParts),
        file.absoluteFilePath());
}
