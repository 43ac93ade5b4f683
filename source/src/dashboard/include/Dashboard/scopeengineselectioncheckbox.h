#ifndef DASHBOARD_SCOPEENGINESELECTIONCHECKBOX_H
#define DASHBOARD_SCOPEENGINESELECTIONCHECKBOX_H

#include <MelixWidgets/melixcheckbox.h>

// The scope cell of a dashboard row: a click releases the laser head's scope
// engine, or assigns one (through the assignment dialog when both are taken),
// before the check box handles it as usual. Without the scope-engine service
// it is a plain check box.
class ScopeEngineSelectionCheckbox : public MelixCheckBox
{
    Q_OBJECT
public:
    explicit ScopeEngineSelectionCheckbox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
};

#endif // DASHBOARD_SCOPEENGINESELECTIONCHECKBOX_H
