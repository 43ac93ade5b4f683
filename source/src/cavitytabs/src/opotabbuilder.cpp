/*
 * Shows the OPO form as a tab, with its two temperature boxes restyled and the other variant's
 * boxes hidden.
 */
#include "CavityTabs/opotabbuilder.h"

#include "opo.h"

#include <MelixMain/stylesheet.h>

#include <QGroupBox>

OpoTabBuilder::OpoTabBuilder(QWidget *parent)
    : TabBuilderBase(parent)
    , m_form(std::make_unique<Ui::Opo>())
{
    m_form->setupUi(this);
    melix::setStyleSheetRole(m_form->_TcCavityGroupBox, melix::StyleSheetRole::GroupBoxNoTopPadding);
    melix::setStyleSheetRole(m_form->_TcCrystalGroupBox, melix::StyleSheetRole::GroupBoxNoTopPadding);
    // The other OPO variant's boxes stay bound but are never shown.
    m_form->wavelength_control_vantrope->hide();
    m_form->system_powers_vantrope->hide();
}

// Defined here, where opo.h makes Ui::Opo a complete type that m_form can delete.
OpoTabBuilder::~OpoTabBuilder() = default;
