#ifndef SIGNALDISPLAY_SIGNALDISPLAYDATAEXPORT_H
#define SIGNALDISPLAY_SIGNALDISPLAYDATAEXPORT_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QwtPlotItem;

namespace melix {
class ExportCurveData;
class NexalBinaryParameter;
class NexalStringParameter;
} // namespace melix

// The export and autosave of a signal display's two channel curves as CSV
// files. The manual export asks for a file; the autosave asks for a
// directory once and then writes one file for every scope value the display
// shows, named after the laser head's serial number, the axis titles and the
// time. Hold is kept on while an export runs, so the curves do not change.
//
// The signal monitor owns one and forwards its export action, its "Autosave"
// check box and every displayed scope value to it.
class SignalDisplayDataExport : public QObject
{
    Q_OBJECT
public:
    // How the export reads and sets the display's hold.
    struct HoldAccess
    {
        std::function<bool()> isHeld;
        std::function<void(bool)> setHeld;
    };

    // monitor: the subscriber of the "autosave" subscription and the parent.
    // curves: the two channel curves. scopeData: the parameter whose values
    // the display shows. serialNumber: the laser head's serial number. Each
    // object may be null; its part is then left out.
    SignalDisplayDataExport(QObject *monitor, QList<QwtPlotItem *> curves, melix::NexalBinaryParameter *scopeData,
                            melix::NexalStringParameter *serialNumber, QCheckBox *autosaveCheckBox,
                            HoldAccess hold);
    ~SignalDisplayDataExport() override;

    bool autosaveActive() const { return m_autosaveActive; }
    // The export of the last export or autosave start; null when none.
    melix::ExportCurveData *curveExport() const { return m_signalDisplayExport.get(); }

    // The file-name prefix of the autosave files: the sanitised serial number
    // and "-".
    static QString autosavePrefix(const QString &serialNumber);

public slots:
    // Manual export (false): asks for a file and writes it. Autosave start
    // (true): asks for the autosave directory.
    void openExportDialog(bool autosave = false);
    // The "Autosave" check box changed.
    void autosaveCheckBoxToggled(bool checked);
    // A scope value was displayed: with autosave on, one more file.
    void writeAutosaveFile();

private:
    QPointer<QObject> m_monitor;
    QList<QwtPlotItem *> m_curves;
    QPointer<melix::NexalBinaryParameter> m_scopeDataParameter;
    QPointer<melix::NexalStringParameter> m_serialNumberParameter;
    QPointer<QCheckBox> m_autosaveCheckBox;
    HoldAccess m_hold;
    bool m_autosaveActive = false;
    std::unique_ptr<melix::ExportCurveData> m_signalDisplayExport;
};

#endif // SIGNALDISPLAY_SIGNALDISPLAYDATAEXPORT_H
