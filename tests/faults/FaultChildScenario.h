#pragma once
// The users' units of work the fault child can run after its start-up. Each area adds its own in a file of
// tests/faults/scenarios/ with LW_FAULT_CHILD_SCENARIO; the child finds them by name.
//
// A scenario has a fixture, run on every start of the scenario and written so that a second run changes
// nothing (it makes its rows once), and a unit of work, run after the fixture unless the child was asked
// for the fixture alone. The work runs inside `lwfault::armed`, which arms the shim for it alone: with
// LW_FAULT_SCENARIO_AT=n the n-th file write inside it kills the process (LW_FAULT_SCENARIO_MODE "kill",
// the default) or fails with ENOSPC from then on ("full"). The child prints "CALLS n" and "SAVED 0|1".
#include <QString>

#include <functional>

namespace lwfault {

struct ChildScenario {
    const char *name;
    std::function<bool()> fixture;
    std::function<bool()> work;
};

// Adds a scenario to the child's list (called from a static registrar, before main).
void addChildScenario(const ChildScenario &scenario);
// The scenario of that name, or nullptr.
const ChildScenario *findChildScenario(const QString &name);
// Every scenario's name, for the usage text.
QString childScenarioNames();

// Runs `work` with the shim armed as the environment says; prints CALLS and SAVED; returns what work did.
bool armed(const std::function<bool()> &work);

struct ChildScenarioRegistrar {
    explicit ChildScenarioRegistrar(const ChildScenario &scenario) { addChildScenario(scenario); }
};

} // namespace lwfault

#define LW_FAULT_CONCAT2(a, b) a##b
#define LW_FAULT_CONCAT(a, b) LW_FAULT_CONCAT2(a, b)
// LW_FAULT_CHILD_SCENARIO("name", fixtureFunction, workFunction);
#define LW_FAULT_CHILD_SCENARIO(name, fixture, work)                                                               \
    static const lwfault::ChildScenarioRegistrar LW_FAULT_CONCAT(faultScenarioRegistrar, __LINE__)(              \
        lwfault::ChildScenario{name, fixture, work})
