#ifndef SIGNALDISPLAY_WIDESCANDATAEXPORT_H
#define SIGNALDISPLAY_WIDESCANDATAEXPORT_H

#include "SignalDisplay/widescanexportrequest.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QWidget;

namespace melix {
class ResourcePool;
}

// The export of the wide-scan recorder's data from the wide-scan display:
// by hand (a modal export dialog, refused while the recorder records) and
// automatically (each finished recording, recorder state 2 followed by 0,
// is saved into a directory chosen once, without asking). Autosave is refused
// while the wide scan runs continuously.
//
// The wide-scan display owns one and forwards its export action, its
// "Autosave" check box and the recorder state to it.
class WideScanDataExport : public QObject
{
    Q_OBJECT
public:
    // The display's current names and units of the x axis and both channels.
    struct ChannelTexts
    {
        QString xName;
        QString xUnit;
        QString channel1Name;
        QString channel1Unit;
        QString channel2Name;
        QString channel2Unit;
    };

    // Device paths of the wide-scan display.
    struct Paths
    {
        QString xName;
        QString xUnit;
        QString channel1Name;
        QString channel1Unit;
        QString channel2Name;
        QString channel2Unit;
        QString recorderGetData;
        QString recorderSampleCount;
        QString recorderState;
        QString continuousMode;
    };

    // monitor: the parent of the message boxes, the subscriber of the
    // "autosave" subscription, and this object's parent. Objects are looked up
    // in system 0 of the pool when they are needed.
    WideScanDataExport(QWidget *monitor, melix::ResourcePool *pool, int laser, Paths paths,
                       QCheckBox *autosaveCheckBox, std::function<ChannelTexts()> channelTexts);
    ~WideScanDataExport() override;

    QString autosaveDirectory() const { return m_wideScanAutosaveDirectory; }
    const WideScanExportRequest &request() const { return m_wideScanRequest; }

    // The name of an autosaved recording: the sanitised serial number, "-",
    // and the x axis' and both channels' names with their units in
    // parentheses (each sanitised), blanks as "_", then "_", the time as
    // "yyMMdd_hh-mm-ss" and ".csv".
    static QString autosaveFileName(const QString &serialNumber, const ChannelTexts &texts, const QDateTime &time);

public slots:
    // Manual export (false), or choosing the autosave directory and arming the
    // autosave (true).
    void openExportDialog(bool autosave = false);
    // The "Autosave" check box changed.
    void autosaveCheckBoxToggled(bool checked);
    // The recorder state changed: 2 records, 0 after 2 ends a recording.
    void recorderStateChanged(int state);

private:
    template <typename T>
    T *find(const QString &path) const;
    void fillRequest();

    QPointer<QWidget> m_monitor;
    QPointer<melix::ResourcePool> m_pool;
    int m_laser;
    Paths m_paths;
    QPointer<QCheckBox> m_autosaveCheckBox;
    std::function<ChannelTexts()> m_channelTexts;
    QString m_wideScanAutosaveDirectory;
    bool m_wideScanRecordingSeen = false;
    WideScanExportRequest m_wideScanRequest;
};

#endif // SIGNALDISPLAY_WIDESCANDATAEXPORT_H
