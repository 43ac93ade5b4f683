#ifndef PDH_PDHCHANNELGROUPBOX_H
#define PDH_PDHCHANNELGROUPBOX_H

#include <QGroupBox>
#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <memory>

class TavrelbuttonManager;

namespace melix {
class NexalIntParameter;
} // namespace melix

namespace Ui {
class PdhChannel;
} // namespace Ui

// One channel of a PDH board (device names below "pdh<unit>:channel<n>"):
// modulation, input level, lock level, phase, the automatic set-up (DozuZOD)
// and the local-oscillator output, and a section for the laser head whose
// lock uses this channel. The board box decides which laser is linked.
//
// While a linked laser's lock uses a Zorf board, the lock level is labelled
// as a compensation offset. The label follows the laser shown last: linking
// another laser drops the watch of the one before.
class PdhChannelGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    // The channel's DozuZOD button manager is appended to managers, which
    // belong to the board box.
    PdhChannelGroupBox(int unit, int channel, QList<TavrelbuttonManager *> *managers, QWidget *parent);
    ~PdhChannelGroupBox() override;

    // Shows the section bound to laser head n (again, also when it shows n).
    void linkLaser(int laser);
    // Hides the section; names and bindings stay.
    void unlinkLaser();
    // The linked laser head, 0 while none.
    int linkedLaser() const { return m_linkedLaser; }

private:
    void _zorfSelectionOfLinkedLaserChanged(int selection);
    void watchZorfSelectionOf(int laser);

    std::unique_ptr<Ui::PdhChannel> m_form;
    int m_linkedLaser = 0;
    QPointer<melix::NexalIntParameter> m_zorfSelection;
    QMetaObject::Connection m_zorfSelectionConnection;
};

#endif // PDH_PDHCHANNELGROUPBOX_H
