#ifndef LASERTAB_ARCROWS_H
#define LASERTAB_ARCROWS_H

class MelixComboBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class QFormLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The analog remote control rows of a form: the switch, the signal input and
// the factor, bound to "<path>:external-input:enabled", ":signal" and
// ":factor" (path relative, as the form's other names).
class ArcRows
{
public:
    QLabel *arcLabel = nullptr;
    MelixLedToggleButton *arcEnableButton = nullptr;
    QLabel *arcSignalInputLabel = nullptr;
    MelixComboBox *_ArcSignalInputComboBox = nullptr;
    QLabel *arcFactorLabel = nullptr;
    MelixDoubleSpinBox *arcFactorSpinBox = nullptr;

protected:
    // The three rows appended to rows, their widgets in parent; the signal
    // input and the factor get a fixed width when width > 0.
    void setupArcRows(QWidget *parent, QFormLayout *rows, const char *path, int width = 0);
    // The rows in a section of their own, "_AnalogRemoteControlsWidget" with
    // the margin-free form "arcLayout", appended to an extender's sections.
    MelixTransparentWidget *setupArcSection(QWidget *extender, QVBoxLayout *sections, const char *path,
                                            int width = 0);
    // The texts in the form's translation context, the factor's suffix in its
    // unit.
    void retranslateArcRows(const char *context, const char *factorSuffix);
};

} // namespace Ui

#endif // LASERTAB_ARCROWS_H
