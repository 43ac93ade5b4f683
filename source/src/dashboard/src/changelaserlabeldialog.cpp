/*
 * Lets the user rename one laser head through its string parameter "laserN:label". The constructor
 * lays out the widgets, completes their relative parameter name with the head's prefix, then looks
 * the parameter up in the pool's system 0. When it is found, the dialog stays subscribed to it for
 * its lifetime: reported values go to the current label, the typed text goes back through the same
 * parameter, and the destructor ends the subscription.
 */
#include "Dashboard/changelaserlabeldialog.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixlabel.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

ChangeLaserLabelDialog::ChangeLaserLabelDialog(melix::ResourcePool *pool, const LaserModel &laser, QWidget *parent)
    : QDialog(parent)
{
    setWindowModality(Qt::ApplicationModal);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(300, 85);
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    grid->setContentsMargins(9, 9, 9, 9);

    auto *current = new QHBoxLayout;
    current->setSpacing(6);
    auto *caption = new QLabel(QStringLiteral("Current laser label:"), this);
    caption->setMaximumWidth(120);
    current->addWidget(caption);
    m_currentLabel = new MelixLabel(this);
    m_currentLabel->setNexalObjectName(QStringLiteral(":label"));
    current->addWidget(m_currentLabel);
    grid->addLayout(current, 0, 0, 1, 3);

    m_newLabel = new QLineEdit(this);
    m_newLabel->setObjectName(QStringLiteral("lineEditNewLabel"));
    grid->addWidget(m_newLabel, 1, 0);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 1);
    m_save = new QPushButton(QStringLiteral("Set Label"), this);
    m_save->setObjectName(QStringLiteral("pushButtonSave"));
    m_save->setMaximumWidth(75);
    m_save->setFlat(false);
    // Buttons in a QDialog are auto-default unless told otherwise; with both flags off, Enter in
    // the line edit does not write the label.
    m_save->setAutoDefault(false);
    m_save->setDefault(false);
    grid->addWidget(m_save, 1, 2);

    prefixConnectionSpecificationNames(this, laser.prefix());
    setWindowTitle(QStringLiteral("Edit Laser Label - Laser %1").arg(laser.number()));

    auto *system = pool ? pool->system<melix::AbstractSystem>(0) : nullptr;
    m_parameter = melix::detail::lookUpNexalObject<melix::NexalStringParameter>(
        system, QStringLiteral("laser%1:label").arg(laser.number()));
    if (!m_parameter) {
        // Nothing to write to: say so instead of pretending.
        m_currentLabel->setText(QStringLiteral("(the label cannot be changed)"));
        m_newLabel->setEnabled(false);
        m_save->setEnabled(false);
        return;
    }

    connect(m_save, &QPushButton::clicked, this, [this] {
        // The parameter may have gone while the dialog was open; the click then just closes it.
        if (m_parameter)
            m_parameter->setValue(m_newLabel->text());
        close();
    });
    // Connected before the subscription and the query, so that a value either of them brings in
    // reaches the label.
    connect(m_parameter.data(), qOverload<QString>(&melix::NexalStringParameter::valueChanged), this,
            [this](const QString &text) { m_currentLabel->setValue(QVariant(text)); });
    m_parameter->subscribe(this, nullptr, 100, 0.0);
    m_parameter->query();
    // Filled once from the cache as a starting point; later reports change only the current label,
    // so they do not overwrite what is being typed.
    m_newLabel->setText(m_parameter->synchronousGetCachedStringParam());
}

ChangeLaserLabelDialog::~ChangeLaserLabelDialog()
{
    if (m_parameter)
        m_parameter->unsubscribe(this, nullptr);
}
