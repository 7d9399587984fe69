#pragma once
// Plays a parsed scenario on a started session. The run stops at the first command or
// expectation that fails: what follows a failure would mostly fail for the same reason.
//
// Input commands (tap, tap-picture, tap-text, key, background, foreground, host) deliver their
// input in the gap between two frames and then let exactly one frame pass, so runs repeat
// frame for frame. `expect` asks the game for its state; a run of `expect` lines with nothing
// between them reads one state, as nothing can change it in between. `dump` writes it.
#include <iosfwd>
#include <optional>
#include <string>

#include "Json.h"
#include "Scenario.h"
#include "Session.h"

namespace runner {

class ScenarioRunner {
public:
    ScenarioRunner(Session& session, std::ostream& out, std::ostream& err)
        : session_(session), out_(out), err_(err) {}

    bool run(const Scenario& scenario);  // prints the progress lines and the first failure

    // The state as `dump` and `expect` see it: the game's JSON object with `scene` added when
    // the game leaves it out. Without a state from the game, `state` holds only `scene`.
    // `text`, when given, gets the same as JSON text, in the game's own writing (its escapes
    // of bytes that are not UTF-8 stay as they are).
    enum class State { Ok, NotAvailable, Invalid };
    State currentState(Json& state, std::string& error, std::string* text = nullptr);

    // Relative names: screenshots in the screenshot folder, dumps in the writable folder.
    std::string screenshotPath(const std::string& name) const;
    std::string dumpPath(const std::string& name) const;

private:
    bool execute(const Command& c, std::string& failure);
    void runSeconds(double seconds);
    void runFrames(long n);
    bool untilScene(const Command& c, std::string& failure);
    bool tapNode(const Command& c, std::string& failure);
    bool expectValue(const Command& c, std::string& failure);

    // The state the last `expect` read, until another command runs or a frame passes.
    // (No member initialisers: clang cannot use them in an optional inside this class.)
    struct ReadState {
        unsigned long frame;
        State got;
        Json state;
        std::string why;
    };
    std::optional<ReadState> lastRead_;

    Session& session_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace runner
