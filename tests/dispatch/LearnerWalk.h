#pragma once

#include "model/RecordedStep.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Roads through the tutorial taken by a learner who does exactly what every page asks: the
// scripts they end with are built from the program's own pages and snippet catalogue.

/// The pages a learner follows, one link at a time, from the home page on (names without
/// ".html").
struct Road {
    const char* name;
    std::vector<std::string> pages;
};

/// What a road left behind.
struct WalkOutcome {
    std::string script;             ///< the learner's script at the end, CR LF line ends
    std::set<std::int32_t> kinds;   ///< the kind of every step recorded on the way
    std::vector<RecordedStep> steps; ///< the steps recorded on the way, with the lines the replay gave them
    std::string wrong;              ///< empty, or the first thing that went wrong, and where
};

/// Sees the page just followed and the script as it stands after its step.
using StepWatcher = std::function<void(const std::string& page, const std::string& script)>;

/// Follows the road in a fresh model of its own, writing its pages into folder. Every page must be
/// offered by a link of the page before it, and every step is done exactly at its arrows.
WalkOutcome WalkRoad(const Road& road, const std::filesystem::path& folder, const StepWatcher& watch = {});

/// The links of a written page file, in page order ("template.html", a fixed page that is
/// never written, leads back home).
std::vector<std::string> LinksOf(const std::filesystem::path& page);

/// Roads that together take every step that brings code, each ending with a script that runs.
const std::vector<Road>& LearnerRoads();

/// Rewrites the first line holding from (as the learner does at a green arrow or by hand),
/// so that it holds to instead. False when no line holds from.
bool RewriteLine(std::string& script, std::string_view from, std::string_view to);
