#ifndef LOCKWIZARD_LOCKPAGEWIDGETS_H
#define LOCKWIZARD_LOCKPAGEWIDGETS_H

// Pieces shared by the lock wizard's scan, lock-in, lock-point, PID and
// lock-detection pages: their wrapped texts and rows, bound spin boxes, the
// unit suffixes that follow a PID's output channel, and the box for a failed
// read.

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>

struct LabeledRowOptions;
class QHBoxLayout;
class LockWizardPage;
class MelixCheckBox;
class MelixDoubleSpinBox;
class QLabel;
class QObject;
class QWidget;

namespace melix {
class NexalRequestError;
} // namespace melix

namespace lockpagewidgets {

// A word-wrapped label with the (rich) text.
QLabel *wrappedLabel(const QString &text, QWidget *parent = nullptr);

// The pages' rows: the label at least 130 wide, the widget 150 wide, a
// stretch after it.
LabeledRowOptions rowOptions();

// The hint "finishHintLabel" of the lock-detection and relock pages, shown
// while their feature is off.
QLabel *finishHintLabel(QWidget *parent);

// A spin box without value popup bound to the (relative) parameter, with the
// decimals and, when not empty, the suffix.
MelixDoubleSpinBox *spinBox(QWidget *parent, const QString &objectName, const QString &parameter, int decimals,
                            const QString &suffix = QString());

// The PID pages' gain grid: "Gain" and "P" in the first row, "I" and "D" in
// the second, each label before its box, in a row with a stretch after it.
QHBoxLayout *pidGainGrid(QWidget *parent, QWidget *gain, QWidget *p, QWidget *i, QWidget *d);

// A check box bound to the (relative) parameter with the caption.
MelixCheckBox *checkBox(QWidget *parent, const QString &objectName, const QString &parameter,
                        const QString &caption = QString());

// A SpinBoxUnitSwitcher, child of parent, over the laser's integer channel
// parameter "<laser prefix><relative channel name>": each spin box gets a
// blank, the unit of the chosen channel of the laser's lock output list and
// its tail.
void createUnitSwitcher(LockWizardPage *page, QObject *parent, const QString &relativeChannelName,
                        const QList<QPair<QWidget *, QString>> &spinBoxes);

// "ErrorNr.: <code> - ErrorMsg.: <text>".
QString requestErrorText(const melix::NexalRequestError &error);

// Runs a modal message box over the page and returns the button pressed. The
// box lives on the heap: a page deleted while the box waits for its answer
// takes it along, and the answer is then QMessageBox::NoButton. A plain-text
// box never reads its text as markup (controller texts).
int execPageBox(QWidget *page, QMessageBox::Icon icon, const QString &title, const QString &text,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                const QString &informativeText = QString(), bool plainText = false);

// The modal critical "Error" box over the page for a read that failed; what
// names the value read ("lock-type").
void showReadErrorBox(QWidget *page, const QString &what, const melix::NexalRequestError &error);

} // namespace lockpagewidgets

#endif // LOCKWIZARD_LOCKPAGEWIDGETS_H
