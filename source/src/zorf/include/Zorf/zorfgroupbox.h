#ifndef ZORF_ZORFGROUPBOX_H
#define ZORF_ZORFGROUPBOX_H

#include <MelixWidgets/melixgroupbox.h>

#include <memory>

namespace Ui {
class ZorfGroupBox;
} // namespace Ui

// The panel of one Zorf board of the controller (fast analog linewidth
// control, device names below "zorf<unit>"): the board's serial number in the
// title, its input stage, path selection, main loop and "Unlim" stage, and a
// section for the laser head whose lock uses this board, with that head's
// current, scan amplitude, offset and switch under a ribbon in its colour.
//
// The panel watches the Zorf selection of laser heads 1 to 4 and links itself
// to the first head that selects its unit; it stays with that head until the
// head selects another board. It binds itself when the tree holding it is
// integrated with the device.
class ZorfGroupBox : public MelixGroupBox
{
    Q_OBJECT
public:
    explicit ZorfGroupBox(int unit, QWidget *parent = nullptr);
    ~ZorfGroupBox() override;

    // The board's unit number, as given.
    int unit() const { return m_unit; }
    // The linked laser head, 0 while none.
    int linkedLaser() const { return m_linkedLaser; }

public slots:
    void zorfSelectionChangedLaser1(int selection);
    void zorfSelectionChangedLaser2(int selection);
    void zorfSelectionChangedLaser3(int selection);
    void zorfSelectionChangedLaser4(int selection);

private:
    void selectionChanged(int laser, int selection);
    void linkLaser(int laser);

    std::unique_ptr<Ui::ZorfGroupBox> m_form;
    int m_unit;
    int m_linkedLaser = 0;
};

#endif // ZORF_ZORFGROUPBOX_H
