/*
 * Lays out the tab with the two analog outputs in the first grid row and the digital outputs in
 * pairs below. The constructor hands each output a pointer to the tab's own model member, then
 * setupLayout has them create their group boxes.
 */
#include "DeviceControlBuilder/iotabbuilder.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// Signal catalogue numbers of the two analog outputs.
const int outASignal = 20;
const int outBSignal = 21;

// The stretch takes up spare height, so a box stays at the top of its cell when its neighbour is
// taller.
QVBoxLayout *cell(QWidget *groupBox)
{
    auto *layout = new QVBoxLayout;
    layout->addWidget(groupBox);
    layout->addStretch(1);
    return layout;
}

} // namespace

IoTabBuilder::IoTabBuilder(const SystemModel &model, QWidget *parent)
    : TabBuilderBase(parent)
    , m_systemModel(model)
    , m_outA(&m_systemModel, outASignal)
    , m_outB(&m_systemModel, outBSignal)
    , m_digitalOuts{DigitalOut(&m_systemModel), DigitalOut(&m_systemModel),
                    DigitalOut(&m_systemModel), DigitalOut(&m_systemModel)}
{
    setupLayout();
}

// The outputs go first (digital outputs, Out B, Out A, as members), then the
// widgets with the tab.
IoTabBuilder::~IoTabBuilder() = default;

void IoTabBuilder::setupLayout()
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    layout->addStretch();

    grid->addLayout(cell(m_outA.createGroupBox(this, QStringLiteral("Out A"), QStringLiteral("a"))),
                    0, 0);
    grid->addLayout(cell(m_outB.createGroupBox(this, QStringLiteral("Out B"), QStringLiteral("b"))),
                    0, 1);
    // Row 0 is taken by the analog outputs, hence the 1 added: output 0 goes to row 1, column 0,
    // and output 3 to row 2, column 1.
    for (int i = 0; i < digitalOutputCount; ++i)
        grid->addLayout(cell(m_digitalOuts[i].createGroupBox(this, i)), i / 2 + 1, i % 2);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    installEventFilter(this);
}
