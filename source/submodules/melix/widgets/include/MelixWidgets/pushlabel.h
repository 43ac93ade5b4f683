#ifndef MELIXWIDGETS_PUSHLABEL_H
#define MELIXWIDGETS_PUSHLABEL_H

#include <QLabel>
#include <QPixmap>

// A label that works as an expand/collapse switch: each mouse press toggles
// expanded and, with arrows, shows an up arrow when expanded and a down arrow
// when collapsed.
class PushLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY toggled)

public:
    explicit PushLabel(QWidget *parent = nullptr, bool arrows = true);
    ~PushLabel() override;

    bool expanded() const { return m_expanded; }
    bool hasArrows() const { return m_arrows; }

public slots:
    void setExpanded(bool expanded);
    // Does nothing; clicked() is connected to it.
    void slotClicked();

signals:
    void clicked();
    void toggled(bool expanded);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showArrow();

    QPixmap m_upPixmap;
    QPixmap m_downPixmap;
    bool m_expanded = false;
    bool m_arrows;
};

#endif // MELIXWIDGETS_PUSHLABEL_H
