#include "DeviceControlBuilder/servicetabbuilder.h"

#include "ui_service.h"

ServiceTabBuilder::ServiceTabBuilder(QWidget *parent)
    : TabBuilderBase(parent)
    , m_ui(new Ui::Service)
{
    m_ui->setupUi(this);

    // The items carry the level up to which the tree is adapted; the bound
    // parameter's value selects the item by its data.
    QComboBox *adaption = m_ui->melix_combobox;
    adaption->clear();
    adaption->addItem(QStringLiteral("no adaption"), -1);
    adaption->addItem(QStringLiteral("up to INTERNAL userlevel"), 0);
    adaption->addItem(QStringLiteral("up to SERVICE userlevel"), 1);
    adaption->addItem(QStringLiteral("up to MAINTENANCE userlevel"), 2);
    adaption->addItem(QStringLiteral("only in USER userlevel"), 3);
}

ServiceTabBuilder::~ServiceTabBuilder()
{
    delete m_ui;
}
