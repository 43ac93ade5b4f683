#ifndef MELIX_FUZZ_FIRMWAREINFORMATIONFUZZCHECK_H
#define MELIX_FUZZ_FIRMWAREINFORMATIONFUZZCHECK_H

// The rules that reading the texts of the controller's firmware information
// files keeps, checked over one input (the bytes of a downloaded file).
// Shared by the fuzzer fuzz_qt_firmware_information and the test that runs
// its seed corpus as ordinary test cases.

#include <FirmwareUpdate/firmwareinformationtext.h>

#include <QByteArray>
#include <QChar>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzcheck {

// The first broken rule, or the empty string.
inline std::string checkFirmwareInformationInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const QString text = firmwareInformationText(body);
    const int nul = body.indexOf('\0');
    const QByteArray before = nul < 0 ? body : body.left(nul);

    if (text.contains(QChar(0)))
        return "a NUL character in the text";
    if (text.size() > before.size())
        return "more characters than bytes before the first NUL";
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate()
            && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return "a high surrogate without its low one";
        if (text.at(i).isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return "a low surrogate without its high one";
    }
    // What follows the first NUL byte is never read.
    if (nul >= 0 && firmwareInformationText(before) != text)
        return "bytes after the first NUL changed the text";
    if (firmwareInformationText(body + QByteArray(1, '\0') + body) != text)
        return "bytes after an appended NUL changed the text";
    // The text written as UTF-8 reads back as itself. The UTF-8 reader drops
    // a byte order mark in front, so one is written first.
    const QByteArray byteOrderMark("\xef\xbb\xbf");
    if (firmwareInformationText(byteOrderMark + text.toUtf8()) != text)
        return "the text written as UTF-8 reads back otherwise";
    // Text without NUL, written as UTF-8 with anything behind a NUL, is read
    // back exactly.
    QString written = QString::fromUtf8(body);
    written.remove(QChar(0));
    if (firmwareInformationText(byteOrderMark + written.toUtf8() + QByteArray(1, '\0') + body) != written)
        return "a UTF-8 text before a NUL reads back otherwise";
    return std::string();
}

} // namespace fuzzcheck

#endif // MELIX_FUZZ_FIRMWAREINFORMATIONFUZZCHECK_H
