#ifndef SIGNALDISPLAY_CBCSCOPEWIDGET_H
#define SIGNALDISPLAY_CBCSCOPEWIDGET_H

#include <QPointer>
#include <QWidget>

class CbcScopeCockpit;
class CbcScopeDisplay;

namespace melix {
class ResourcePool;
}

// The content of the CBC window: the board scope's control column beside its
// plot.
class CbcScopeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CbcScopeWidget(melix::ResourcePool *pool, QWidget *parent = nullptr);
    ~CbcScopeWidget() override;

    CbcScopeCockpit *cockpit() const;
    CbcScopeDisplay *display() const { return m_display; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<CbcScopeCockpit> m_cockpit;
    CbcScopeDisplay *m_display = nullptr;
};

#endif // SIGNALDISPLAY_CBCSCOPEWIDGET_H
