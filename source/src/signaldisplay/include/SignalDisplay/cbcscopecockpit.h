#ifndef SIGNALDISPLAY_CBCSCOPECOCKPIT_H
#define SIGNALDISPLAY_CBCSCOPECOCKPIT_H

#include <WindowComponents/cockpit.h>
#include <WindowComponents/ribbon.h>

class QGroupBox;

// The control column of the board scope: the scope's enable switch, per
// channel its input and enable switch, and the timescale. Its widgets carry
// the controller-wide parameter names ("cbc:board:scope:...") and are bound by
// the integration handler.
class CbcScopeCockpit : public Cockpit
{
    Q_OBJECT
public:
    // Call setupLayout afterwards to build the controls.
    explicit CbcScopeCockpit(QWidget *parent = nullptr);
    ~CbcScopeCockpit() override;

    using Cockpit::setupLayout;

protected:
    QWidget *createContentWidget() override;

private:
    static QWidget *createEnableRow(const QString &parameter);
    static QGroupBox *createChannelBox(int channel);
};

#endif // SIGNALDISPLAY_CBCSCOPECOCKPIT_H
