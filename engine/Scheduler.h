#pragma once
// Runs the scheduled callbacks and the actions of every node, once per frame, in the order the
// nodes first asked for them. A node's work is paused while it is outside the running scene.
// Work added during a tick starts on the next tick. Each tick: the global callbacks, then node
// by node its update(), its timers and its actions.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Node.h"

namespace engine {

class Action;

class Scheduler {
public:
    static Scheduler& get();
    void reset();  // forget every target (tests)

    void tick(double dt);

    // Used by Node.
    void addAction(Node* target, Action* action, bool paused);
    void removeAction(Node* target, Action* action);
    void removeActionByTag(Node* target, int tag);
    void removeAllActions(Node* target);
    Action* actionByTag(const Node* target, int tag) const;
    size_t actionCount(const Node* target) const;

    void schedule(Node* target, const std::string& key, Node::Callback cb, double interval,
                  unsigned repeat, double delay, bool paused);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAll(Node* target);  // the update() too
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    void forget(Node* target);  // called by ~Node

    // A global callback not tied to a node (runner hooks); runs before node work.
    void scheduleGlobal(const std::string& key, Node::Callback cb);
    void unscheduleGlobal(const std::string& key);

private:
    struct Timer;
    struct Entry;
    Entry& entryFor(Node* target, bool paused);
    Entry* find(const Node* target) const;
    void runEntry(Entry& e, double dt);
    void compact();
    void destroy(Entry* e);
    std::unordered_map<Node*, Entry*> entries_;
    std::vector<Node*> order_;  // registration order; compacted lazily
    std::vector<std::pair<std::string, Node::Callback>> globals_;
    std::vector<Entry*> graveyard_;  // forgotten during a tick; freed after it
    uint64_t serial_ = 0;  // the tick being run (or last run); work records the tick it came in
    size_t holes_ = 0;     // forgotten slots in order_
    bool ticking_ = false;
};

}  // namespace engine
