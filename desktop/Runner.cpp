/*
 * Takes the program from its arguments to an exit status: a sub-command goes off to the explore
 * code, otherwise options and scenario are read before the Session starts. Either a ScenarioRunner
 * then drives the session, or a plain loop runs frames until it ends.
 */
#include <iostream>

#include "GameHooks.h"
#include "Options.h"
#include "Scenario.h"
#include "ScenarioRunner.h"
#include "Session.h"
#include "explore/Explore.h"

namespace runner {

namespace {
constexpr double kHeadlessSeconds = 10;  // a headless run without a scenario
}

int runMain(int argc, char** argv, const GameHooks& hooks) {
    // An argc of 0 gives an empty list instead of stepping past argv's end.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Sub-commands have their own command lines.
    if (!args.empty() && (args[0] == "explore" || args[0] == "explore-child")) {
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        return args[0] == "explore" ? explore::exploreMain(rest, hooks) : explore::exploreChildMain(rest, hooks);
    }
    Options options;
    std::string error;
    if (!parseOptions(args, options, error)) {
        std::cerr << "lumen: " << error << "\nTry 'lumen --help'." << std::endl;
        return 2;
    }
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    Scenario scenario;
    if (!options.scenario.empty() && !loadScenario(options.scenario, scenario, error)) {
        std::cerr << error << std::endl;
        return 2;
    }

    Session session(options, hooks);
    if (!session.start(error)) {
        std::cerr << "lumen: " << error << std::endl;
        return 1;
    }
    if (!options.scenario.empty()) {
        ScenarioRunner player(session, std::cout, std::cerr);
        return player.run(scenario) ? 0 : 1;
    }
    // The small margin keeps a sum of frame times that lands a hair under 10 from costing another
    // frame.
    while (!session.ended() && !(session.headless() && session.elapsedSeconds() + 1e-9 >= kHeadlessSeconds))
        session.frame();
    return 0;
}

}  // namespace runner
