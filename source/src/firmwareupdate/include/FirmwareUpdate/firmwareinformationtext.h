#ifndef FIRMWAREUPDATE_FIRMWAREINFORMATIONTEXT_H
#define FIRMWAREUPDATE_FIRMWAREINFORMATIONTEXT_H

#include <QByteArray>
#include <QString>

// The text of a file of the controller's "info/" folder (version, status,
// installation history and log): its bytes up to the first NUL byte, decoded
// as UTF-8.
QString firmwareInformationText(const QByteArray &body);

#endif // FIRMWAREUPDATE_FIRMWAREINFORMATIONTEXT_H
