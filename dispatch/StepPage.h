#pragma once

#include "model/RecordedStep.h"
#include "model/ScriptModel.h"
#include "dispatch/DispatchPage.h"

#include <string>

/// The page name that records a step: its kind's keyword, followed by the step's object for a
/// kind whose page names one ("addition0", "template"). Empty for a number that is no kind, or a kind that no page records.
std::string PageNameOfStep(const RecordedStep& step);

/// Writes the page of the model's newest step at the address, as the dispatcher wrote it when
/// the step was recorded, and records nothing: the page a restored model continues from.
/// None when the model holds no step or the step's page is a fixed one.
PageWrite WritePageOfLastStep(const ScriptModel& model, const std::string& targetAddress);
