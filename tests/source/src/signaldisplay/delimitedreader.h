#ifndef SIGNALDISPLAY_TESTS_DELIMITEDREADER_H
#define SIGNALDISPLAY_TESTS_DELIMITEDREADER_H

// Reads a written export file back with Python's csv module
// (read_delimited.py), independently of the code that wrote it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace signaldisplaytest {

// The rows of the file, each a list of fields; delimiter is "tab",
// "semicolon" or "blank". Empty (and a failure) when the script failed.
inline std::vector<QStringList> readDelimited(const QString &path, const char *delimiter)
{
    QProcess script;
    script.start(QStringLiteral(SIGNALDISPLAY_PYTHON),
                 {QStringLiteral(SIGNALDISPLAY_CSV_SCRIPT), path, QString::fromLatin1(delimiter)});
    if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        ADD_FAILURE() << "read_delimited.py failed: " << script.errorString().toStdString() << "\n"
                      << script.readAllStandardError().toStdString();
        return {};
    }
    std::vector<QStringList> rows;
    const QJsonArray array = QJsonDocument::fromJson(script.readAllStandardOutput()).array();
    for (const QJsonValue &row : array) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields.append(field.toString());
        rows.push_back(fields);
    }
    return rows;
}

} // namespace signaldisplaytest

#endif // SIGNALDISPLAY_TESTS_DELIMITEDREADER_H
