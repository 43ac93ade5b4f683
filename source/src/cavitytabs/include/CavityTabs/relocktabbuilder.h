#ifndef CAVITYTABS_RELOCKTABBUILDER_H
#define CAVITYTABS_RELOCKTABBUILDER_H

#include <DeviceControlBuilder/channelentry.h>
#include <DeviceControlBuilder/tabbuilderbase.h>

#include <QList>

#include <memory>

class LaserModel;

namespace Ui {
class ReLock;
} // namespace Ui

// The "ReLock" tab of a laser head: the lock detection window and the
// automatic relock, whose amplitude shows the unit of the chosen output.
class ReLockTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    ReLockTabBuilder(const LaserModel &laser, const QList<ChannelEntry> &inputChannels,
                     const QList<ChannelEntry> &outputChannels, QWidget *parent = nullptr);
    ~ReLockTabBuilder() override;

private:
    std::unique_ptr<Ui::ReLock> m_form;
};

#endif // CAVITYTABS_RELOCKTABBUILDER_H
