#ifndef CAVITYTABS_OPO_H
#define CAVITYTABS_OPO_H

#include <QList>
#include <QPair>

class QGroupBox;
class QWidget;

namespace Ui {

// The OPO tab's form: crystal and cavity temperature, wavelength control and
// the system powers of laser head 1's OPO stage, each device name absolute.
// The two boxes of the other OPO variant are built too; the tab hides them.
class Opo
{
public:
    QGroupBox *_TcCrystalGroupBox = nullptr;
    QGroupBox *_TcCavityGroupBox = nullptr;
    QGroupBox *wavelength_control_opo = nullptr;
    QGroupBox *wavelength_control_vantrope = nullptr;
    QGroupBox *system_powers_opo = nullptr;
    QGroupBox *system_powers_vantrope = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

private:
    // The widgets whose text retranslateUi sets, with their source texts.
    QList<QPair<QWidget *, const char *>> m_texts;
};

} // namespace Ui

#endif // CAVITYTABS_OPO_H
