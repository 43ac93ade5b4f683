#ifndef SIGNALDISPLAY_FILEWRITEEXCEPTION_H
#define SIGNALDISPLAY_FILEWRITEEXCEPTION_H

#include "SignalDisplay/usershowableexception.h"

class QFileDevice;

// A write to an open file that failed (a full disk, a lost device): "File
// write error", "Error writing file '<name>':\n <reason>".
class FileWriteException : public UserShowableException
{
public:
    explicit FileWriteException(const QFileDevice &device);
};

#endif // SIGNALDISPLAY_FILEWRITEEXCEPTION_H
