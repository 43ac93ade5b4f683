#include "SignalDisplay/cbcscopewidget.h"

#include "SignalDisplay/cbcscopecockpit.h"
#include "SignalDisplay/cbcscopedisplay.h"

#include <QCloseEvent>
#include <QHBoxLayout>

CbcScopeWidget::CbcScopeWidget(melix::ResourcePool *pool, QWidget *parent)
    : QWidget(parent)
{
    // The display and its reader find their parameters through the process's
    // pool; the cockpit's widgets are bound by whoever integrates this tree.
    Q_UNUSED(pool)
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 0, 0);
    m_cockpit = new CbcScopeCockpit(this);
    m_cockpit->setupLayout();
    m_display = new CbcScopeDisplay(this);
    layout->addWidget(m_cockpit);
    layout->addWidget(m_display);
}

CbcScopeWidget::~CbcScopeWidget() = default;

CbcScopeCockpit *CbcScopeWidget::cockpit() const
{
    return m_cockpit.data();
}

void CbcScopeWidget::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}
