#ifndef MELIXGUI_LOGDISPLAYWIDGETLOGMESSAGEHANDLER_H
#define MELIXGUI_LOGDISPLAYWIDGETLOGMESSAGEHANDLER_H

#include <MelixMain/logmessageformatterinterface.h>
#include <MelixMain/logmessagehandler.h>

#include <QColor>
#include <QMap>
#include <QWidget>

class QComboBox;
class QTextEdit;

namespace melix {

class LogLevelFilter;

// The log dock's content: a log handler that shows the records reaching it as
// coloured lines, errors on a dark band, in a read-only text area (the newest
// 1000 lines), with a chooser of the lowest level to show and a button that
// saves the shown log as HTML or plain text.
//
// The widget is owned twice, by its Qt parent and by the dispatchers it is
// added to; whichever deletes it first, the handler's destructor detaches it
// from every dispatcher.
class LogDisplayWidgetLogMessageHandler : public QWidget,
                                          public LogMessageHandler,
                                          public LogMessageFormatterInterface
{
    Q_OBJECT
public:
    explicit LogDisplayWidgetLogMessageHandler(QWidget *parent = nullptr);
    ~LogDisplayWidgetLogMessageHandler() override;

    // Appends the choice "Debug" (level 0); with select it becomes current.
    void addDebugLevel(bool select);

    // Shows the record as one line in its level's colour. Lines are added as
    // plain text: a record's text is never read as markup.
    void handle(LogMessage &record) override;

    QTextEdit *textEdit = nullptr;
    QComboBox *levelChooser = nullptr;
    // Owned by the handler's own filter list.
    LogLevelFilter *levelFilter = nullptr;
    QMap<int, QColor> levelColors;
    // The band a level's lines lie on; none for a level without an entry.
    QMap<int, QColor> levelBackgrounds;

protected slots:
    // Records published afterwards must reach the chosen item's level.
    void _loglevelChooserIndexChanged(int index);
    void _saveLog();
    void init();
};

} // namespace melix

#endif // MELIXGUI_LOGDISPLAYWIDGETLOGMESSAGEHANDLER_H
