#pragma once

#include <string>
#include <vector>

namespace hsptest {

/// One object of a tutorial script and the features the learner gave it.
struct TutorialObject {
    bool animation = false;
    bool keyboard = false;
    bool collision = false;
    bool randomWalk = false;
    /// The start position and turn, as the learner may rewrite them.
    int x = 0, y = 0, z = 0, degY = 0;
    /// The random walk's speed, as the learner may rewrite it.
    int walkSpeed = 12;
};

/// What a learner built by following the tutorial.
struct TutorialPlan {
    std::vector<TutorialObject> objects;
    int followCamera = -1;
    bool ground = false;
    bool standOnGround = false;
    bool range = false;
    bool music = false;
};

/// The script exactly as a perfect learner has it: the template with every block pasted at its
/// place, tab-indented, each block preceded by an empty line, CR LF line ends.
std::string BuildTutorialScript(const TutorialPlan& plan);

} // namespace hsptest
