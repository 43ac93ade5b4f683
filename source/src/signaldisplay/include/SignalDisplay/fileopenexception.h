#ifndef SIGNALDISPLAY_FILEOPENEXCEPTION_H
#define SIGNALDISPLAY_FILEOPENEXCEPTION_H

#include "SignalDisplay/usershowableexception.h"

class QFileDevice;

// A file that could not be opened: "File open error", "Error opening file
// '<name>':\n <reason>" with the device's file name and error string.
class FileOpenException : public UserShowableException
{
public:
    explicit FileOpenException(const QFileDevice &device);
};

#endif // SIGNALDISPLAY_FILEOPENEXCEPTION_H
