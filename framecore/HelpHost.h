#pragma once
// The help topics a dialog's "Help" button opens: the frame installs the help
// viewer while it lives; without a frame the button does nothing.

#include "framecore/ViewHost.h"

class HelpHost {
public:
    virtual ~HelpHost() = default;
    // Shows a help topic by its context number.
    virtual void ShowHelpTopic(int /*context*/) {}
};

inline void ShowViewHelp(int context) { ViewHost<HelpHost>::Get().ShowHelpTopic(context); }
