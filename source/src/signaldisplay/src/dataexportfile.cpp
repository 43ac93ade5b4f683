/*
 * Writes rows of text and numbers to a file through a text stream. The name comes first because
 * its ending picks the separator; then the file is opened, filled and closed. A failed open, write
 * or close throws an exception built from the file's error text.
 */
#include "SignalDisplay/dataexportfile.h"

#include "SignalDisplay/fileopenexception.h"
#include "SignalDisplay/filewriteexception.h"

#include <optional>

DataExportFile::DataExportFile() = default;

DataExportFile::~DataExportFile() = default;

void DataExportFile::setFileName(const QString &path)
{
    m_file.setFileName(path);
    // The comparison is case-sensitive: "a.csv" gets semicolons, "a.CSV" gets spaces.
    if (path.endsWith(QLatin1String(".txt")))
        m_separator = QStringLiteral("\t");
    else if (path.endsWith(QLatin1String(".csv")))
        m_separator = QStringLiteral(";");
    else
        m_separator = QStringLiteral(" ");
}

void DataExportFile::open()
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw FileOpenException(m_file);
    m_stream.setDevice(&m_file);
    m_stream.setRealNumberNotation(QTextStream::SmartNotation);
    m_stream.setRealNumberPrecision(8);
}

void DataExportFile::writeRow(const QStringList &fields)
{
    // The separator follows the last field too: "a" and "b" give "a;b;" in a .csv file.
    for (const QString &field : fields)
        m_stream << field << m_separator;
    endRow();
}

void DataExportFile::writeValue(double value)
{
    m_stream << value << m_separator;
    checkWritten();
}

void DataExportFile::endRow()
{
    m_stream << '\n';
    // Pushes the buffered row to the file, so that a write error shows in the check below.
    m_stream.flush();
    checkWritten();
}

void DataExportFile::close()
{
    if (!m_file.isOpen())
        return;
    m_stream.flush();
    // The reason is taken before the close, which would forget it; the file
    // is closed either way.
    std::optional<FileWriteException> failure;
    if (m_stream.status() != QTextStream::Ok || m_file.error() != QFileDevice::NoError)
        failure.emplace(m_file);
    m_stream.setDevice(nullptr);
    m_file.close();
    if (!failure && m_file.error() != QFileDevice::NoError)
        failure.emplace(m_file);
    if (failure)
        throw *failure;
}

void DataExportFile::checkWritten()
{
    if (m_stream.status() != QTextStream::Ok || m_file.error() != QFileDevice::NoError)
        throw FileWriteException(m_file);
}
