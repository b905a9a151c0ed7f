#include "dispatch/StepPage.h"

#include "model/StepKinds.h"
#include "pages/PageWriters.h"

std::string PageNameOfStep(const RecordedStep& step)
{
    const StepKinds::Row* row = StepKinds::RowOf(step.kind);
    if (row == nullptr || row->keyword.empty())
        return {};
    std::string name(row->keyword);
    if (row->takesObject)
        name += std::to_string(step.object);
    return name;
}

PageWrite WritePageOfLastStep(const ScriptModel& model, const std::string& targetAddress)
{
    if (model.StepCount() == 0)
        return PageWrite::None;
    const RecordedStep& step = model.LastStep();
    const StepKinds::Row* row = StepKinds::RowOf(step.kind);
    const PageWriter writer = row == nullptr ? nullptr : PageWriterOf(*row);
    if (writer == nullptr)
        return PageWrite::None;
    // The dispatcher hands a page that names no object the current one, which is the step's.
    return writer(model, targetAddress, row->takesObject ? step.object : model.CurrentObject()) ? PageWrite::Written
                                                                                            : PageWrite::Failed;
}
