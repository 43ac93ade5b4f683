#include "Zorf/zorfgroupbox.h"

ZorfGroupBox::ZorfGroupBox(int unit, QWidget *parent)
    : QGroupBox(parent)
    , m_unit(unit)
{
}
