#ifndef MELIXWIDGETS_CONNECTIONSPECIFICATIONMELIXEDITORWIDGETINTERFACE_H
#define MELIXWIDGETS_CONNECTIONSPECIFICATIONMELIXEDITORWIDGETINTERFACE_H

#include "MelixWidgets/connectionspecificationwidgetinterface.h"

#include <QString>

class MelixEditorConnectionSpecification;

// The interface of widgets that open the device text editor: creates the
// editor specifications and serves the fields of specification 1. Without
// one, getters give an empty string or false and setters are ignored.
class ConnectionSpecificationMelixEditorWidgetInterface : public ConnectionSpecificationWidgetInterface
{
public:
    explicit ConnectionSpecificationMelixEditorWidgetInterface(int count = 1);
    ~ConnectionSpecificationMelixEditorWidgetInterface() override;

    QString readCommand() const;
    void setReadCommand(const QString &path);
    QString writeCommand() const;
    void setWriteCommand(const QString &path);
    QString startCommand() const;
    void setStartCommand(const QString &path);
    QString stopCommand() const;
    void setStopCommand(const QString &path);
    bool canImportFile() const;
    void setCanImportFile(bool can);
    bool canExportFile() const;
    void setCanExportFile(bool can);
    QString fileNameFilter() const;
    void setFileNameFilter(const QString &filter);
    QString editorTitle() const;
    void setEditorTitle(const QString &title);
    // String constants ('2' and a signal signature, '1' and a slot signature).
    void setOpenSignal(const char *signal);
    void setReadStateSlot(const char *slot);

protected:
    MelixEditorConnectionSpecification *editorSpecification(int number = 1) const;
};

#endif // MELIXWIDGETS_CONNECTIONSPECIFICATIONMELIXEDITORWIDGETINTERFACE_H
