#pragma once

// The names of the step kinds and edit modes come with the table of what each kind means.
#include "model/StepKinds.h"
