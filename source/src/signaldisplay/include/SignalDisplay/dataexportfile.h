#ifndef SIGNALDISPLAY_DATAEXPORTFILE_H
#define SIGNALDISPLAY_DATAEXPORTFILE_H

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

// A delimited text file that an export writes: the field separator follows
// from the file name (a tab for ".txt", ";" for ".csv", else a blank; letter
// case counts), every field is followed by the separator (the last of a row
// too), and numbers are written in smart notation with 8 significant digits
// in the C locale. A plain member of its owner; destroying it closes the file.
class DataExportFile
{
public:
    DataExportFile();
    ~DataExportFile();
    DataExportFile(const DataExportFile &) = delete;
    DataExportFile &operator=(const DataExportFile &) = delete;

    // Names the file and chooses the separator.
    void setFileName(const QString &path);
    // Opens the file for writing in text mode, truncating it. Throws
    // FileOpenException when it cannot be opened (the file stays closed).
    void open();

    // Each field followed by the separator, then the line end; flushes.
    void writeRow(const QStringList &fields);
    // The number followed by the separator.
    void writeValue(double value);
    // The line end; flushes.
    void endRow();
    // The writing operations throw FileWriteException when the file did not
    // take what was written (a full disk, a lost device).

    // Writes out what is left and closes the file; throws FileWriteException
    // when that fails (the file is closed then too). Nothing happens for a
    // file that is not open.
    void close();

    const QFile &file() const { return m_file; }
    const QString &separator() const { return m_separator; }

private:
    void checkWritten();

    QFile m_file;
    QString m_separator;
    // Declared after the file: destroyed first, so it flushes into the file
    // before the file closes.
    QTextStream m_stream;
};

#endif // SIGNALDISPLAY_DATAEXPORTFILE_H
