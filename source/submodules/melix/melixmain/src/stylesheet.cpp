/*
 * Builds one style sheet text from an INI instructions file whose sections name template files and
 * define placeholders. The sections are walked recursively: a section's own templates come first,
 * then its subsections in sorted order, which inherit its placeholders and may override them.
 * Template paths are taken relative to the folder of the instructions file.
 */
#include "MelixMain/stylesheet.h"

#include "MelixMain/logmessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <algorithm>

// Registers the style-sheet resources of this (static) library. Outside any
// namespace, as Q_INIT_RESOURCE requires.
static void initStyleSheetResources()
{
    Q_INIT_RESOURCE(melixmain_stylesheet);
}

namespace melix {

namespace {

using PlaceholderMap = QMap<QString, QString>;

const QString TemplatesKey = QStringLiteral("templates");

void ensureStyleSheetResources()
{
    // The comma expression runs the registration while the static is initialised, hence once per
    // process, however often style sheets are built.
    static const bool registered = (initStyleSheetResources(), true);
    Q_UNUSED(registered)
}

QString placeholderValue(const QVariant &value)
{
    // An unquoted value with commas reads as a list; it stands for its text.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void appendStyleSheetTemplates(const QStringList &templatePaths, const QDir &baseDir,
                               QString &result, const PlaceholderMap &placeholders)
{
    for (const QString &listed : templatePaths) {
        // Lines continued with a backslash keep their indentation: it is not part of the path.
        const QString templatePath = listed.trimmed();
        if (templatePath.isEmpty())
            continue;
        const QString path = baseDir.filePath(templatePath);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            LogMessage(LogMessage::Error)
                .setText(QStringLiteral("Cannot open stylesheet template '%1'").arg(path))
                .publish();
            continue;
        }
        QString text = QString::fromUtf8(file.readAll());
        // Keys are replaced in QMap order, each on the result of the one before. A value may thus
        // contain a key that sorts later. With keys "@a" and "@ab", the text "@ab" becomes the
        // value of "@a" followed by "b".
        for (auto it = placeholders.cbegin(); it != placeholders.cend(); ++it)
            text.replace(it.key(), it.value(), Qt::CaseSensitive);
        result += text;
    }
}

void collectStyleSheetSection(QSettings &settings, const QDir &baseDir, QString &result,
                              const PlaceholderMap &inherited)
{
    // Works on a copy, so what this section defines reaches its subsections but not its siblings.
    PlaceholderMap placeholders = inherited;
    QStringList templatePaths;
    const QStringList keys = settings.childKeys();
    for (const QString &key : keys) {
        const QVariant value = settings.value(key);
        if (key.toLower() == TemplatesKey)
            templatePaths = value.toStringList();
        else
            placeholders.insert(key, placeholderValue(value));
    }
    // Has to wait until the loop has read the whole section; otherwise placeholders listed after
    // the templates key would be missing.
    if (!templatePaths.isEmpty())
        appendStyleSheetTemplates(templatePaths, baseDir, result, placeholders);

    QStringList sections = settings.childGroups();
    // Section names set the order of the output and thus which rule comes later. They compare as
    // text: "10" sorts before "2".
    std::sort(sections.begin(), sections.end());
    for (const QString &section : qAsConst(sections)) {
        settings.beginGroup(section);
        collectStyleSheetSection(settings, baseDir, result, placeholders);
        settings.endGroup();
    }
}

} // namespace

QString buildStyleSheet(const QString &instructionsFile)
{
    ensureStyleSheetResources();

    const QFileInfo info(instructionsFile);
    if (!info.isFile()) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Stylesheet instructions file '%1' does not exist")
                         .arg(instructionsFile))
            .publish();
        return QString();
    }

    QSettings settings(instructionsFile, QSettings::IniFormat);
    // Must be set before the first value is read, or non-ASCII text in the file would be read
    // wrongly.
    settings.setIniCodec("UTF-8");
    QString result;
    collectStyleSheetSection(settings, info.absoluteDir(), result, PlaceholderMap());
    return result;
}

void setStyleSheetRole(QObject *object, const QString &role)
{
    if (object)
        object->setProperty(StyleSheetRoleProperty, QVariant(role));
}

} // namespace melix
