#ifndef MELIXGUI_NEXALSYSTEMLABELWIDGET_H
#define MELIXGUI_NEXALSYSTEMLABELWIDGET_H

#include "MelixGui/basedialogwidget.h"

#include <MelixNexal/nexalrequesterror.h>

#include <QDateTime>
#include <QPointer>
#include <QString>

namespace Ui {
class NexalSystemLabelWidget;
}

namespace melix {

class NexalStringParameter;

// Shows the controller's serial number and its user-defined label (of system
// 0) and sets a new label. The two parameters are the controller's identity
// parameters, found at the top of the tree or below "general:".
class NexalSystemLabelWidget : public BaseDialogWidget
{
    Q_OBJECT
public:
    NexalSystemLabelWidget(ResourcePool *pool, QWidget *parent = nullptr);
    ~NexalSystemLabelWidget() override;

    bool canSetup(bool report) override;
    bool _setup() override;

private slots:
    // Writes the typed label and reads it back.
    void _setNewLabel();
    void serialNumberChangedSlot(QString value, QDateTime timestamp,
                                 melix::NexalRequestError error);
    // Any error on the label (a failed write or read) is shown in a box.
    void systemLabelChangedSlot(QString value, QDateTime timestamp,
                                melix::NexalRequestError error);

private:
    Ui::NexalSystemLabelWidget *ui;
    QString labelPath;
    QString serialPath;
    QPointer<NexalStringParameter> serialParameter;
    QPointer<NexalStringParameter> labelParameter;
};

} // namespace melix

#endif // MELIXGUI_NEXALSYSTEMLABELWIDGET_H
