/*
 * Turns a JSON description of a behaviour graph into linked State objects, or stops at the first
 * broken rule with an error naming the field. Load first creates every state by name, then fills
 * in actions and transitions, then resolves the initial state, and lastly checks rules that need
 * the finished links. The graph owns all states, actions and decisions, while states and
 * transitions hold plain pointers into it. The building code counts on Fail not returning, since
 * the lines after a failed check use the value as if it were good.
 */
#include "game/employees/StateGraph.h"

#include <map>

#include "game/core/JsonRecordFile.h"
#include "game/employees/LeaveAction.h"
#include "game/employees/LeaveDecision.h"
#include "game/employees/ProcrastinateAction.h"
#include "game/employees/ProcrastinateDecision.h"
#include "game/employees/RequestAction.h"
#include "game/employees/RequestDecision.h"
#include "game/employees/WorkAgainDecision.h"
#include "game/employees/WorkingAction.h"

namespace game {
namespace {

using Json = JsonRecordFile::Json;

std::string Shown(const Json& value) {
    return JsonRecordFile::Shown(value);
}

// The graph's nested records, on top of the shared record reader, which has
// already checked the file's own two fields.
class GraphReader : public JsonRecordFile {
public:
    explicit GraphReader(const std::filesystem::path& file)
        : JsonRecordFile(file, {"initialState", "states"}) {}

    // Only these keys, and every required one.
    void CheckKeys(const Json& object, const std::string& where,
                   std::initializer_list<const char*> required,
                   std::initializer_list<const char*> optional = {}) const {
        if (!object.is_object()) Fail(where, "must be an object (got " + Shown(object) + ")");
        // Unknown keys are looked for before missing ones, so a misspelt "trueStat" is reported as
        // the unknown field states[0].transitions[0].trueStat and not as a missing trueState.
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (const char* k : required) known = known || key == k;
            for (const char* k : optional) known = known || key == k;
            if (!known) Fail(where + "." + key, "unknown field");
        }
        for (const char* k : required) {
            if (!object.contains(k)) Fail(where + "." + k, "missing");
        }
    }

    std::string Name(const Json& value, const std::string& field) const {
        // The type test has to come first: the short circuit keeps get<std::string>() from running
        // on a number or null.
        if (!value.is_string() || value.get<std::string>().empty()) {
            Fail(field, "must be a non-empty name (got " + Shown(value) + ")");
        }
        return value.get<std::string>();
    }
};

}  // namespace

// Each state sits behind its own unique_ptr, so growth of the vector moves the pointers and not
// the states. That keeps the returned reference, and every Transition aimed at the state, valid.
// The name is not checked for duplicates here; Load does that beforehand.
State& StateGraph::AddState(std::string name) {
    states_.push_back(std::make_unique<State>(std::move(name)));
    return *states_.back();
}

// Adds one more instance on each call, even for a kind already present; sharing one instance per
// kind is done by the maps in Load.
const Action* StateGraph::AddAction(std::unique_ptr<Action> action) {
    actions_.push_back(std::move(action));
    return actions_.back().get();
}

const Decision* StateGraph::AddDecision(std::unique_ptr<Decision> decision) {
    decisions_.push_back(std::move(decision));
    return decisions_.back().get();
}

// Returns the first match in order of adding, or nullptr. Load uses it both to detect duplicate
// names and to resolve references.
const State* StateGraph::FindState(std::string_view name) const {
    for (const auto& s : states_) {
        if (s->name() == name) return s.get();
    }
    return nullptr;
}

// Matches the exact, case-sensitive kind and gives nullptr for anything else, which Load turns
// into an error. That error spells out the accepted kinds by hand, so a new kind has to be added
// in both places.
std::unique_ptr<Action> StateGraph::MakeAction(std::string_view kind) {
    if (kind == "WorkingAction") return std::make_unique<WorkingAction>();
    if (kind == "ProcrastinateAction") return std::make_unique<ProcrastinateAction>();
    if (kind == "RequestAction") return std::make_unique<RequestAction>();
    if (kind == "LeaveAction") return std::make_unique<LeaveAction>();
    return nullptr;
}

std::unique_ptr<Decision> StateGraph::MakeDecision(std::string_view kind) {
    if (kind == "RequestDecision") return std::make_unique<RequestDecision>();
    if (kind == "ProcrastinateDecision") return std::make_unique<ProcrastinateDecision>();
    if (kind == "WorkAgainDecision") return std::make_unique<WorkAgainDecision>();
    if (kind == "LeaveDecision") return std::make_unique<LeaveDecision>();
    return nullptr;
}

std::shared_ptr<const StateGraph> StateGraph::Load(const std::filesystem::path& file) {
    const GraphReader reader(file);
    const Json& root = reader.root();
    // Error paths read like the file: states[2].transitions[0].trueState

    const Json& states = root.at("states");
    if (!states.is_array() || states.empty()) {
        reader.Fail("states", "must be a list of at least one state (got " + Shown(states) + ")");
    }

    // Held locally until the final return, so a failure part way through destroys the half-built
    // graph and no caller sees it.
    auto graph = std::make_shared<StateGraph>();
    // Maps each kind to the instance the graph already owns. If two states both list
    // "WorkingAction", the first mention creates the object and the second finds it here, leaving
    // one object and two pointers.
    std::map<std::string, const Action*, std::less<>> actions;
    std::map<std::string, const Decision*, std::less<>> decisions;

    // First pass: names, so transitions may point forwards.
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string where = "states[" + std::to_string(i) + "]";
        reader.CheckKeys(states[i], where, {"name", "actions", "transitions"});
        const std::string name = reader.Name(states[i].at("name"), where + ".name");
        if (graph->FindState(name))
            reader.Fail(where + ".name", "duplicate state \"" + name + "\"");
        graph->AddState(name);
    }

    // Usable only after the first pass, when every name in the file exists; before that, a
    // reference to a later state would be rejected.
    auto stateNamed = [&](const Json& value, const std::string& field) -> const State* {
        const std::string name = reader.Name(value, field);
        const State* s = graph->FindState(name);
        if (!s) reader.Fail(field, "no state named \"" + name + "\"");
        return s;
    };

    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string where = "states[" + std::to_string(i) + "]";
        // The first pass added exactly one state per entry in file order, so index i means the
        // same state in the JSON and in the graph. The error paths of the last check depend on
        // this too.
        State& state = *graph->states_[i];

        const Json& actionList = states[i].at("actions");
        if (!actionList.is_array()) {
            reader.Fail(where + ".actions", "must be a list (got " + Shown(actionList) + ")");
        }
        for (std::size_t a = 0; a < actionList.size(); ++a) {
            const std::string field = where + ".actions[" + std::to_string(a) + "]";
            const std::string kind = reader.Name(actionList[a], field);
            auto found = actions.find(kind);
            if (found == actions.end()) {
                auto made = MakeAction(kind);
                if (!made) {
                    reader.Fail(field, "no such action \"" + kind +
                                           "\" (WorkingAction, ProcrastinateAction, "
                                           "RequestAction, LeaveAction)");
                }
                found = actions.emplace(kind, graph->AddAction(std::move(made))).first;
            }
            // File order is kept, and a kind listed twice is added twice. An empty list is
            // accepted here.
            state.actions.push_back(found->second);
        }

        const Json& transitionList = states[i].at("transitions");
        if (!transitionList.is_array()) {
            reader.Fail(where + ".transitions",
                        "must be a list (got " + Shown(transitionList) + ")");
        }
        for (std::size_t t = 0; t < transitionList.size(); ++t) {
            const std::string tw = where + ".transitions[" + std::to_string(t) + "]";
            const Json& entry = transitionList[t];
            reader.CheckKeys(entry, tw, {"decision", "trueState"}, {"falseState"});
            const std::string kind = reader.Name(entry.at("decision"), tw + ".decision");
            auto found = decisions.find(kind);
            if (found == decisions.end()) {
                auto made = MakeDecision(kind);
                if (!made) {
                    reader.Fail(tw + ".decision", "no such decision \"" + kind +
                                                      "\" (RequestDecision, ProcrastinateDecision, "
                                                      "WorkAgainDecision, LeaveDecision)");
                }
                found = decisions.emplace(kind, graph->AddDecision(std::move(made))).first;
            }
            Transition transition;
            transition.decision = found->second;
            transition.trueState = stateNamed(entry.at("trueState"), tw + ".trueState");
            // A missing falseState and an explicit null mean the same: the pointer stays nullptr.
            // The contains test guards at(), which would throw on a missing key.
            if (entry.contains("falseState") && !entry.at("falseState").is_null()) {
                transition.falseState = stateNamed(entry.at("falseState"), tw + ".falseState");
            }
            // Order matters, because when several transitions switch in one frame the last one
            // wins.
            state.transitions.push_back(transition);
        }
    }

    graph->initialState_ = stateNamed(root.at("initialState"), "initialState");

    // What the rest of the game relies on: a new or returning employee walks to
    // its desk only through the working action, and a rage sets off only from
    // an employee headed to its desk, never from an idle spot.
    auto runs = [](const State& s, std::string_view kind) {
        for (const Action* a : s.actions) {
            // Recognises just the three kinds tested here; any other name yields false even for a
            // state that runs it, so a rule about another kind needs its own test.
            if (kind == "WorkingAction" && dynamic_cast<const WorkingAction*>(a)) return true;
            if (kind == "ProcrastinateAction" && dynamic_cast<const ProcrastinateAction*>(a)) {
                return true;
            }
            if (kind == "LeaveAction" && dynamic_cast<const LeaveAction*>(a)) return true;
        }
        return false;
    };
    if (!runs(*graph->initialState_, "WorkingAction")) {
        reader.Fail("initialState", "the initial state must run WorkingAction (\"" +
                                        graph->initialState_->name() + "\" does not)");
    }
    // Runs after all states are filled, because a transition may point to a later state whose
    // actions were not yet known while its source was being read.
    for (std::size_t i = 0; i < graph->states_.size(); ++i) {
        const State& from = *graph->states_[i];
        if (!runs(from, "ProcrastinateAction")) continue;
        for (std::size_t t = 0; t < from.transitions.size(); ++t) {
            const Transition& tr = from.transitions[t];
            // Looks at direct steps only, on both outcomes. With A running ProcrastinateAction and
            // C running LeaveAction, A -> C is refused, while A -> B -> C passes if B runs
            // neither. A state running both actions may not point to itself.
            for (const State* to : {tr.trueState, tr.falseState}) {
                if (to && runs(*to, "LeaveAction")) {
                    reader.Fail(
                        "states[" + std::to_string(i) + "].transitions[" + std::to_string(t) + "]",
                        "a state running LeaveAction must not be entered from one "
                        "running ProcrastinateAction (\"" +
                            from.name() + "\" -> \"" + to->name() + "\")");
                }
            }
        }
    }
    return graph;
}

std::shared_ptr<const StateGraph> StateGraph::LoadDefault(const std::filesystem::path& dataDir) {
    return Load(dataDir / "employee_state_graph.json");
}

}  // namespace game
