#ifndef SMC_SMCCOCKPIT_H
#define SMC_SMCCOCKPIT_H

#include <WindowComponents/cockpit.h>
#include <WindowComponents/ribbon.h>

#include <QPointer>

class SmcWidget;

// The SMC view's column of control groups and the "Options" group whose
// check boxes show and hide the view's diagrams.
class SmcCockpit : public Cockpit
{
    Q_OBJECT
public:
    explicit SmcCockpit(SmcWidget *parent);
    ~SmcCockpit() override;

protected:
    QWidget *createContentWidget() override;

private:
    QWidget *createOptionsGroup(QWidget *parent);

    QPointer<SmcWidget> m_smcWidget;
};

#endif // SMC_SMCCOCKPIT_H
