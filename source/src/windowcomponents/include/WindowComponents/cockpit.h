#ifndef WINDOWCOMPONENTS_COCKPIT_H
#define WINDOWCOMPONENTS_COCKPIT_H

#include <QPointer>
#include <QWidget>

class QSpacerItem;
class Ribbon;

// A column of controls with a grey side strip; a double click folds the
// controls away and brings them back. Subclasses build the controls in
// createContentWidget and call setupLayout at the end of their constructor.
class Cockpit : public QWidget
{
    Q_OBJECT
public:
    explicit Cockpit(QWidget *parent = nullptr);
    ~Cockpit() override;

    Ribbon *ribbon() const { return m_ribbon; }
    QWidget *content() const { return m_content; }

protected:
    virtual QWidget *createContentWidget() = 0;
    void setupLayout();
    // A 10 x 10 spacer, fixed across and growing downwards, for button columns.
    static QSpacerItem *createVerticalSpacer();

    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPointer<Ribbon> m_ribbon;
    QPointer<QWidget> m_content;
};

#endif // WINDOWCOMPONENTS_COCKPIT_H
