#ifndef CAVITYTABS_FHGTABBUILDER_H
#define CAVITYTABS_FHGTABBUILDER_H

#include <DeviceControlBuilder/tabbuilderbase.h>

#include <memory>

class LaserModel;
class TavrelbuttonManager;

namespace Ui {
class Fhg;
} // namespace Ui

// The "FHG" tab: the FHG stage of laser head 1 (cavity scan, crystal
// temperature, relock, cavity lock with local oscillator and two PID loops)
// and the master laser's set values. Its names are absolute, whatever head it
// is built for; the host binds the finished tree.
class FhgTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    explicit FhgTabBuilder(const LaserModel &model, QWidget *parent = nullptr);
    ~FhgTabBuilder() override;

private slots:
    void _relockInputSignalValueChanged(int value);

private:
    void setButtonManager(TavrelbuttonManager *manager);

    std::unique_ptr<Ui::Fhg> m_form;
    std::unique_ptr<TavrelbuttonManager> m_buttonManager;
};

#endif // CAVITYTABS_FHGTABBUILDER_H
