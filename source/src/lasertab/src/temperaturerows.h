#ifndef LASERTAB_TEMPERATUREROWS_H
#define LASERTAB_TEMPERATUREROWS_H

class MelixBoxLabel;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class QFormLayout;
class QGroupBox;
class QLabel;

namespace Ui {

// The rows every temperature control begins with: the switch, the set and
// the actual temperature, in rows 0 to 2 of the box's form. Names are
// relative to the temperature controller's own path.
class TemperatureRows
{
public:
    QFormLayout *formLayout = nullptr;
    MelixLedToggleButton *_EnableToggleButton = nullptr;
    QLabel *setTempLabel = nullptr;
    MelixDoubleSpinBox *_SetTempDoubleSpinBox = nullptr;
    QLabel *actualTempLabel = nullptr;
    MelixBoxLabel *_ActualTempDoubleSpinBox = nullptr;

protected:
    void setupTemperatureRows(QGroupBox *box);
    // The texts in the form's translation context.
    void retranslateTemperatureRows(const char *context);
};

} // namespace Ui

#endif // LASERTAB_TEMPERATUREROWS_H
