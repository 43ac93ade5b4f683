#ifndef MELIXGUI_GUICOMPOSER_H
#define MELIXGUI_GUICOMPOSER_H

#include <QObject>
#include <QPointer>

namespace melix {

class GuiComponentFactory;

// Runs jobs over the components of a factory. The base runs nothing.
class GuiComposer : public QObject
{
    Q_OBJECT
public:
    GuiComposer(GuiComponentFactory *factory, QObject *parent);
    ~GuiComposer() override;

    // The number of components that carried the job out; the base returns 0.
    virtual int executeJob(const char *job);

protected:
    QPointer<GuiComponentFactory> factory;
};

} // namespace melix

#endif // MELIXGUI_GUICOMPOSER_H
