#ifndef LASERTAB_UV266INFO_H
#define LASERTAB_UV266INFO_H

class MelixBoxLabel;
class MelixTextEdit;
class QFormLayout;
class QGroupBox;
class QLabel;

namespace Ui {

// Status, error and wear figures of the UV laser system. Names are absolute
// (the controller's "uv" module) and are bound as they stand.
class Uv266Info
{
public:
    QFormLayout *formLayout = nullptr;
    QLabel *statusLabel = nullptr;
    MelixBoxLabel *statusValue = nullptr;
    QLabel *errorLabel = nullptr;
    MelixTextEdit *errorText = nullptr;
    QLabel *operationHoursPumpLabel = nullptr;
    MelixBoxLabel *operationHoursPumpValue = nullptr;
    QLabel *operationHoursUvLabel = nullptr;
    MelixBoxLabel *operationHoursUvValue = nullptr;
    QLabel *pumpPowerMarginLabel = nullptr;
    MelixBoxLabel *pumpPowerMarginValue = nullptr;
    QLabel *remainingSpotsLabel = nullptr;
    MelixBoxLabel *remainingSpotsValue = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_UV266INFO_H
