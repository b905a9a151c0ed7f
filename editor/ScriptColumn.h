#pragma once

#include <QWidget>

class FindBar;
class ScriptEditor;
class StudioCore;

/// The right column of the window: the script editor, and under it its find bar, which
/// shows only while the learner is finding something.
class ScriptColumn : public QWidget {
    Q_OBJECT

public:
    /// Makes the editor over the model whose last step it shows, and the hidden find bar.
    explicit ScriptColumn(StudioCore& core, QWidget* parent = nullptr);

    /// The editor of the script.
    ScriptEditor* editor() const { return m_editor; }
    /// The find bar under the editor.
    FindBar* findBar() const { return m_findBar; }

private:
    ScriptEditor* m_editor;
    FindBar* m_findBar;
};
