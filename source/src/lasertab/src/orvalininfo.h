/*
 * Keeps plain pointers to the widgets of an information box that the caller supplies. They are
 * null until setupUi has filled them in, and the class has no destructor: the widgets belong to
 * the box through Qt's parent ownership, so the pointers must not be used after the box is gone.
 */
#ifndef LASERTAB_ORVALININFO_H
#define LASERTAB_ORVALININFO_H

class MelixBoxLabel;
class MelixTextEdit;
class MelixTransparentWidget;
class QFormLayout;
class QGroupBox;
class QLabel;

namespace Ui {

// Status, error, operation hours and amplifier current margins of the
// Orvalin system. Names are absolute (the controller's "orvalin" module).
class OrvalinInfo
{
public:
    QFormLayout *formLayout = nullptr;
    QLabel *statusLabel = nullptr;
    MelixBoxLabel *statusValue = nullptr;
    QLabel *errorLabel = nullptr;
    MelixTextEdit *errorText = nullptr;
    QLabel *masterHoursLabel = nullptr;
    MelixBoxLabel *masterHoursValue = nullptr;
    QLabel *amplifierHoursLabel = nullptr;
    MelixBoxLabel *amplifierHoursValue = nullptr;
    QLabel *ShgOperationHoursLabel = nullptr;
    MelixBoxLabel *shgHoursValue = nullptr;
    QLabel *FhgOperationHoursLabel = nullptr;
    // Holds FhgOperationHoursValue, so the two share visibility.
    MelixTransparentWidget *FhgOperationHoursWidget = nullptr;
    MelixBoxLabel *FhgOperationHoursValue = nullptr;
    QLabel *AmpCurrentMarginLabel2 = nullptr;
    MelixBoxLabel *AmpCurrentMarginValue = nullptr;
    QLabel *aloMarginLabel = nullptr;
    MelixBoxLabel *aloMarginValue = nullptr;

    void setupUi(QGroupBox *box);
    // Can be called again after a language change.
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_ORVALININFO_H
