#ifndef MELIXWIDGETS_MELIXSPINBOXPOPUP_H
#define MELIXWIDGETS_MELIXSPINBOXPOPUP_H

#include <QLabel>

class QAbstractSpinBox;

// The small window above a spin box that shows the device's value while the
// user steps or types in the box.
class MelixSpinboxPopup : public QLabel
{
    Q_OBJECT
public:
    // A tool-tip window, child of the box, text aligned right, hidden.
    explicit MelixSpinboxPopup(QAbstractSpinBox *box);
    ~MelixSpinboxPopup() override;

    bool isOpen() const { return m_open; }

    // Shows the text above the box with the box's font: the bottom-right
    // corner lies 20 pixels left of the box's top-right corner and 1 pixel
    // below it, the popup is as wide as its size hint and as high as the box.
    // Nothing when the popup is open already.
    void openOverlay(const QString &text);
    // Hides the popup.
    void closeOverlay();

private:
    QAbstractSpinBox *m_box;
    bool m_open = false;
};

#endif // MELIXWIDGETS_MELIXSPINBOXPOPUP_H
