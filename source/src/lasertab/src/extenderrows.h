#ifndef LASERTAB_EXTENDERROWS_H
#define LASERTAB_EXTENDERROWS_H

class MelixTransparentWidget;
class PushLabel;
class QFormLayout;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The extender of a form: the push label that shows and hides it, and the
// extender itself below, which stacks the form's optional sections.
class ExtenderRows
{
public:
    PushLabel *_ExtenderPushLabel = nullptr;
    MelixTransparentWidget *_ExtenderWidget = nullptr;

protected:
    // The push label in the field of the given row, the extender spanning the
    // next one; returns the extender's margin-free stack of sections.
    QVBoxLayout *setupExtender(QWidget *box, QFormLayout *form, int row);
};

} // namespace Ui

#endif // LASERTAB_EXTENDERROWS_H
