#ifndef ZORF_ZORFGROUPBOX_H
#define ZORF_ZORFGROUPBOX_H

#include <QGroupBox>

// The panel of one Zorf module of the controller (device names below
// "zorf<unit>"). This version is the empty panel: it remembers its unit and
// shows no controls yet, so it binds nothing when its tree is integrated.
class ZorfGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit ZorfGroupBox(int unit, QWidget *parent = nullptr);

    // The module's unit number, as given.
    int unit() const { return m_unit; }

private:
    int m_unit;
};

#endif // ZORF_ZORFGROUPBOX_H
