#ifndef DEVICECONTROLBUILDER_IOTABBUILDER_H
#define DEVICECONTROLBUILDER_IOTABBUILDER_H

#include "DeviceControlBuilder/analogout.h"
#include "DeviceControlBuilder/digitalout.h"
#include "DeviceControlBuilder/systemmodel.h"
#include "DeviceControlBuilder/tabbuilderbase.h"

// The content of the controller's I/O window: the two analog outputs "Out A"
// and "Out B" side by side, and the four digital outputs below them in two
// columns. Every name lies below the controller's "io" module; the window
// binds the tab once, and the outputs rebind what follows their linked laser
// head themselves. The tab shrinks to its minimum size after each of its
// layout changes unless it is maximized.
class IoTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    static constexpr int digitalOutputCount = 4;

    // The model is the one the tab is built for; the tab keeps its own copy.
    explicit IoTabBuilder(const SystemModel &model, QWidget *parent = nullptr);
    ~IoTabBuilder() override;

    const SystemModel &systemModel() const { return m_systemModel; }
    // 0: Out A, 1: Out B.
    AnalogOut &analogOut(int output) { return output == 0 ? m_outA : m_outB; }
    DigitalOut &digitalOut(int index) { return m_digitalOuts[index]; }

private:
    void setupLayout();

    SystemModel m_systemModel;
    AnalogOut m_outA;
    AnalogOut m_outB;
    DigitalOut m_digitalOuts[digitalOutputCount];
};

#endif // DEVICECONTROLBUILDER_IOTABBUILDER_H
