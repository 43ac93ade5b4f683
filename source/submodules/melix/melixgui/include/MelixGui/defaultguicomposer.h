#ifndef MELIXGUI_DEFAULTGUICOMPOSER_H
#define MELIXGUI_DEFAULTGUICOMPOSER_H

#include "MelixGui/guicomposer.h"

namespace melix {

// Creates the factory's components when it is constructed and runs a job over
// them in the factory's sequence for that job. Each run ends with a Debug
// record "GuiComposer job execution summery" that counts the components that
// carried the job out, those that did not, and the ids without a component.
class DefaultGuiComposer : public GuiComposer
{
    Q_OBJECT
public:
    DefaultGuiComposer(GuiComponentFactory *factory, QObject *parent);
    ~DefaultGuiComposer() override;

    int executeJob(const char *job) override;
};

} // namespace melix

#endif // MELIXGUI_DEFAULTGUICOMPOSER_H
