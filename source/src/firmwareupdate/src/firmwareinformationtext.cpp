/*
 * Decodes a downloaded body as UTF-8, up to its first NUL byte if it has one.
 */
#include "FirmwareUpdate/firmwareinformationtext.h"

QString firmwareInformationText(const QByteArray &body)
{
    const int nul = body.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? body : body.left(nul));
}
