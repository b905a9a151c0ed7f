#pragma once

/// What the programming pane needs of the tutorial pane: to learn that the learner has gone
/// over to the script with text on the clipboard, so that page clicks reach the page again.
class ITutorialPane {
public:
    virtual ~ITutorialPane() = default;
    /// Sets the tutorial pane's m_pasted flag.
    virtual void setPasted(bool pasted) = 0;
};
