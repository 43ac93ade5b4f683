#ifndef CAVITYTABS_SHGTABBUILDER_H
#define CAVITYTABS_SHGTABBUILDER_H

#include <DeviceControlBuilder/tabbuilderbase.h>

#include <memory>

class LaserModel;
class TavrelbuttonManager;

namespace Ui {
class Shg;
} // namespace Ui

// The "SHG" tab: the SHG stage of laser head 1 (cavity scan, crystal and
// cavity temperature, relock, cavity lock with local oscillator, the PID loops
// and the analog gain) and the master laser's set values. Its names are
// absolute, whatever head it is built for; the host binds the finished tree.
class ShgTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    explicit ShgTabBuilder(const LaserModel &model, QWidget *parent = nullptr);
    ~ShgTabBuilder() override;

private slots:
    void _relockInputSignalValueChanged(int value);

private:
    void setButtonManager(TavrelbuttonManager *manager);

    std::unique_ptr<Ui::Shg> m_form;
    std::unique_ptr<TavrelbuttonManager> m_buttonManager;
};

#endif // CAVITYTABS_SHGTABBUILDER_H
