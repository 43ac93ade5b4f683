/*
 * Puts widgets on the pages of a tab dialog. addDialogWidget sets a part up first while addWidget
 * takes it as it is; both then go through place, which creates missing pages and adds the widget
 * directly or in a titled group box. A failure clears m_allPartsOk, and no later success sets it
 * again.
 */
#include "MelixGui/multicomposeddialog.h"

#include "MelixGui/basedialogwidget.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace melix {

MultiComposedDialog::MultiComposedDialog(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
    , m_tabWidget(new QTabWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabWidget);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    // Close ends the dialog as accepted: nothing is left to confirm or undo.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
}

MultiComposedDialog::~MultiComposedDialog() = default;

bool MultiComposedDialog::addDialogWidget(BaseDialogWidget *widget, int tabIndex,
                                          const QString &title, bool inGroupBox)
{
    if (!widget || !widget->setup(true)) {
        m_allPartsOk = false;
        return false;
    }
    return place(widget, tabIndex, title, inGroupBox);
}

bool MultiComposedDialog::addWidget(QWidget *widget, int tabIndex, const QString &title,
                                    bool inGroupBox)
{
    return place(widget, tabIndex, title, inGroupBox);
}

bool MultiComposedDialog::place(QWidget *widget, int tabIndex, const QString &title,
                                bool inGroupBox)
{
    if (tabIndex >= 0) {
        // Pages are added up to the index: with one page present, index 3 adds pages 1, 2 and 3,
        // untitled for now.
        while (m_tabWidget->count() <= tabIndex) {
            auto *page = new QWidget();
            new QVBoxLayout(page);
            m_tabWidget->addTab(page, QString());
        }
    }
    // A null title keeps the tab's text, so further widgets on a page need not repeat it.
    if (!title.isNull() && !inGroupBox && tabIndex >= 0)
        m_tabWidget->setTabText(tabIndex, title);

    QWidget *page = m_tabWidget->widget(tabIndex);
    // A negative index finds no page and fails here. So does a null widget, though its page has
    // been created by then.
    if (!page || !widget) {
        m_allPartsOk = false;
        return false;
    }
    auto *pageLayout = static_cast<QVBoxLayout *>(page->layout());
    if (inGroupBox) {
        auto *box = new QGroupBox(title, page);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(widget);
        pageLayout->addWidget(box);
    } else {
        pageLayout->addWidget(widget);
    }
    return true;
}

} // namespace melix
