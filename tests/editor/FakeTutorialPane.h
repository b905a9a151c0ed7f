#pragma once

#include "editor/ITutorialPane.h"

/// Stands in for the tutorial pane and remembers what the programming pane told it.
class FakeTutorialPane : public ITutorialPane {
public:
    void SetPasted(bool pasted) override
    {
        m_bPasted = pasted;
        ++m_nCalls;
    }

    bool m_bPasted = false;
    int m_nCalls = 0;
};
