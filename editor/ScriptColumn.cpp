#include "editor/ScriptColumn.h"

#include "editor/FindBar.h"
#include "editor/ScriptEditor.h"

#include <QVBoxLayout>

ScriptColumn::ScriptColumn(StudioCore& core, QWidget* parent)
    : QWidget(parent), m_editor(new ScriptEditor(core, this)), m_findBar(new FindBar(m_editor, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_findBar);
}
