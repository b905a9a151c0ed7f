#pragma once

#include "editor/ITutorialPane.h"

/// Stands in for the tutorial pane and remembers what the programming pane told it.
class FakeTutorialPane : public ITutorialPane {
public:
    void setPasted(bool pasted) override
    {
        m_pasted = pasted;
        ++m_calls;
    }

    bool m_pasted = false;
    int m_calls = 0;
};
