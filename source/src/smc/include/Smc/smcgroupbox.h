#ifndef SMC_SMCGROUPBOX_H
#define SMC_SMCGROUPBOX_H

#include <QGroupBox>

class LaserModel;

// The single-mode control panel of a laser head (the head's dl:smc subtree),
// style-sheet role "GroupBoxNoTopPadding"; the caller sets its width. This
// version is the empty panel: it shows no controls yet and binds nothing.
class SmcGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit SmcGroupBox(const LaserModel &laser, QWidget *parent = nullptr);
};

#endif // SMC_SMCGROUPBOX_H
