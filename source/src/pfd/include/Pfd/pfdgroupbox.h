#ifndef PFD_PFDGROUPBOX_H
#define PFD_PFDGROUPBOX_H

#include "Pfd/pfditem.h"

#include <MelixWidgets/melixgroupbox.h>

#include <QList>
#include <QVariant>

#include <memory>

namespace Ui {
class PfdGroupBox;
} // namespace Ui

// The panel of one PFD board (device names below "pfd<unit>"): the board's
// serial number in the title, its input configuration, the LF or LF-TF path,
// the HF path and the frequency plan. The rows follow the RF path, the
// reference path, the frequency-plan mode and the automatic gain; the lists of
// modes and reference paths follow the RF path and mode.
//
// The "10 MHz Locked" lamp is steady green while the external clock is
// detected and locked, blinks (500 ms on, 500 ms off) while it is detected but
// not locked, and is off without an external clock. Its virtual parameters
// ("pfd<unit>-locked-toggling", "pfd<unit>-blink-or-locked",
// "pfd<unit>-locked-led") belong to the device system; a later panel of the
// same unit reuses them.
class PfdGroupBox : public MelixGroupBox
{
    Q_OBJECT
public:
    explicit PfdGroupBox(int unit, QWidget *parent = nullptr);
    ~PfdGroupBox() override;

    int unit() const { return m_unit; }

private slots:
    void rf_path_changed(QVariant value);
    void reference_path_changed(QVariant value);
    void mode_changed(QVariant value);
    void automatic_gain_changed(bool on);

private:
    QList<PfdItem> modeItems() const;
    QList<PfdItem> referencePathItems() const;
    void updateModeItems();
    void updateReferencePathItems();
    void createLockLampParameters();

    std::unique_ptr<Ui::PfdGroupBox> m_form;
    int m_unit;
    int m_rfPath = 0;
    int m_mode = 0;
    int m_referencePath = 0;
};

#endif // PFD_PFDGROUPBOX_H
