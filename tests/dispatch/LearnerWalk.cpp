#include "LearnerWalk.h"

#include "ScriptSimulator.h"

#include "model/ScriptModel.h"
#include "dispatch/DispatchPage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

constexpr char kHome[] = "index";
constexpr char kTemplate[] = "template";

std::filesystem::path PageFile(const std::filesystem::path& folder, const std::string& page)
{
    return folder / (page + ".html");
}

std::string PageName(const std::string& link)
{
    const std::size_t dot = link.rfind('.');
    return dot == std::string::npos ? link : link.substr(0, dot);
}

} // namespace

std::vector<std::string> LinksOf(const std::filesystem::path& page)
{
    if (page.stem() == kTemplate)
        return {std::string(kHome) + ".html"};
    std::ifstream file(page, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    static const std::regex anchor(R"re(<a href="([^"]+)")re");
    std::vector<std::string> links;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), anchor); it != std::sregex_iterator(); ++it)
        links.push_back((*it)[1]);
    return links;
}

WalkOutcome WalkRoad(const Road& road, const std::filesystem::path& folder, const StepWatcher& watch)
{
    ScriptModel model;
    ScriptSimulator simulator;
    WalkOutcome outcome;
    std::string previous;
    for (std::size_t i = 0; i < road.pages.size(); ++i) {
        const std::string& page = road.pages[i];
        const std::string where = std::string(road.name) + ", page " + std::to_string(i + 1) + " (" + page + "): ";
        if (i == 0 && page != kHome) {
            outcome.wrong = where + "a road starts at the home page";
            return outcome;
        }
        if (i > 0) {
            const std::vector<std::string> links = LinksOf(PageFile(folder, previous));
            const bool offered = std::any_of(links.begin(), links.end(),
                                             [&](const std::string& link) { return PageName(link) == page; });
            if (!offered) {
                outcome.wrong = where + "no link leads here from " + previous;
                return outcome;
            }
        }
        if (!DispatchPage(model, PageFile(folder, page).string())) {
            outcome.wrong = where + "the page was not dispatched";
            return outcome;
        }
        outcome.kinds.insert(model.LastStep().kind);
        const std::string wrong = simulator.Apply(model);
        if (!wrong.empty()) {
            outcome.wrong = where + wrong;
            return outcome;
        }
        if (model.Answer().Text() != simulator.Text()) {
            outcome.wrong = where + "the model answer is not the script of a learner who did every step";
            return outcome;
        }
        if (watch)
            watch(page, simulator.Text());
        previous = page;
    }
    outcome.script = simulator.Text();
    outcome.steps = model.History();
    return outcome;
}

const std::vector<Road>& LearnerRoads()
{
    static const std::vector<Road> roads{
        {"a figure steered by the keys, with a following camera, on a ground, with music",
         {"index", "template", "index", "add_character", "disp_character", "index",
          "addition0", "animation_character0", "pose_character0", "progress_character0", "index",
          "addition0", "operate_character0", "index",
          "change_camera", "change_move_camera0", "index",
          "ground", "add_ground", "disp_ground", "index", "ground", "intersect_ground", "index",
          "ground", "movable_range", "index",
          "sound", "play_sound_file", "index"}},
        {"two figures, one walking at random, the other bumping into it, under a fixed camera",
         {"index", "template", "index", "add_character", "disp_character", "index",
          "add_character", "disp_character", "index",
          "addition1", "random_move1", "index", "addition0", "conflict_character0", "index",
          "change_camera", "change_normal_camera", "index"}},
        {"a learner who changes their mind: features and a figure taken away again",
         {"index", "template", "index", "add_character", "disp_character", "index",
          "addition0", "animation_character0", "pose_character0", "progress_character0", "index",
          "add_character", "disp_character", "index", "addition1", "operate_character1", "index",
          "deletion0", "delete_pose0", "delete_animation0", "index",
          "deletion1", "delete_operate1", "index", "deletion1", "erase_character1", "delete_character1", "index",
          "modification0", "modify_character_pos0", "index"}},
    };
    return roads;
}

bool RewriteLine(std::string& script, std::string_view from, std::string_view to)
{
    const std::size_t at = script.find(from);
    if (at == std::string::npos)
        return false;
    script.replace(at, from.size(), to);
    return true;
}
