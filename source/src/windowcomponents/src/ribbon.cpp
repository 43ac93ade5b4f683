/*
 * Shows a grey vertical strip with one small caret picture, centred horizontally. The constructor
 * builds the strip with the Left caret, and setDirection later swaps the picture by number.
 */
#include "WindowComponents/ribbon.h"

#include <MelixMain/stylesheet.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

// The caret images are compiled into this static library.
static void initRibbonImages()
{
    // The images sit in a static library, so without this call the linker may drop them and the
    // :/images paths would not resolve. The macro cannot be used inside a namespace.
    Q_INIT_RESOURCE(ribbonimages);
}

namespace {

QPixmap caretPixmap(int direction)
{
    static const char *const images[] = {
        ":/images/caret-left-solid.svg",
        ":/images/caret-up-solid.svg",
        ":/images/caret-right-solid.svg",
        ":/images/caret-down-solid.svg",
    };
    // The number indexes the table directly, so 3 is the last valid one. Anything else gives a
    // null pixmap, which leaves the label blank.
    if (direction < 0 || direction > 3)
        return QPixmap();
    return QPixmap(QString::fromLatin1(images[direction]))
        .scaled(12, 12, Qt::KeepAspectRatio, Qt::FastTransformation);
}

} // namespace

Ribbon::Ribbon(QWidget *parent)
    : QWidget(parent)
{
    initRibbonImages();
    melix::setStyleSheetRole(this, QStringLiteral("TransparentWidget"));
    setStyleSheet(QStringLiteral("background: #868686;"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setMinimumWidth(10);
    // An equal minimum and maximum pin the width at 10 while the height can grow.
    setMaximumWidth(minimumWidth());
    auto *layout = new QHBoxLayout(this);
    layout->setAlignment(Qt::AlignHCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    m_caretLabel = new QLabel(this);
    m_caretLabel->setEnabled(false);
    m_caretLabel->setPixmap(caretPixmap(Left));
    layout->addWidget(m_caretLabel);
}

Ribbon::~Ribbon() = default;

void Ribbon::setDirection(int direction)
{
    m_direction = direction;
    if (m_caretLabel)
        m_caretLabel->setPixmap(caretPixmap(direction));
}
