#ifndef SIGNALDISPLAY_TOOLCHOICE_H
#define SIGNALDISPLAY_TOOLCHOICE_H

#include <QVector>

// What a signal monitor offers in one lock kind and display mode: the tools
// (0 the zoom tool, 1 the lock-candidates tool) and whether the lock-enable
// button and the lock status are shown. A default choice offers nothing.
//
// Built by chaining: ToolChoice().addTool(0).addTool(1).setLockControlsVisible(true).
struct ToolChoice
{
    static constexpr int ZoomTool = 0;
    static constexpr int CandidatesTool = 1;

    ToolChoice &addTool(int tool)
    {
        tools.append(tool);
        return *this;
    }
    ToolChoice &setLockControlsVisible(bool visible)
    {
        lockControlsVisible = visible;
        return *this;
    }

    bool operator==(const ToolChoice &other) const
    {
        return tools == other.tools && lockControlsVisible == other.lockControlsVisible;
    }
    bool operator!=(const ToolChoice &other) const { return !(*this == other); }

    QVector<int> tools;
    bool lockControlsVisible = false;
};

#endif // SIGNALDISPLAY_TOOLCHOICE_H
