#ifndef SIGNALDISPLAY_WIDESCANEXPORTREQUEST_H
#define SIGNALDISPLAY_WIDESCANEXPORTREQUEST_H

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>

#include <QPointer>
#include <QString>

// What a wide-scan export downloads and where it writes. Each parameter may
// be absent (null); the dialog then uses a default text.
struct WideScanExportRequest
{
    // Name and unit of the x axis (the recorder's "channelx").
    QPointer<melix::NexalStringParameter> xNameParameter;
    QPointer<melix::NexalStringParameter> xUnitParameter;
    QPointer<melix::NexalStringParameter> channel1NameParameter;
    QPointer<melix::NexalStringParameter> channel1UnitParameter;
    QPointer<melix::NexalStringParameter> channel2NameParameter;
    QPointer<melix::NexalStringParameter> channel2UnitParameter;
    // Number of recorded samples (the progress bar's maximum).
    QPointer<melix::NexalIntParameter> sampleCountParameter;
    // The recorder's get-data command.
    QPointer<melix::NexalCommand> getDataCommand;
    // The file to write; empty: the user is asked.
    QString filePath;
    // Show the success message at the end.
    bool interactive = false;
};

#endif // SIGNALDISPLAY_WIDESCANEXPORTREQUEST_H
