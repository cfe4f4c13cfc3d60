/*
 * Pins down how an Event calls its handlers: order, arguments, removal, dead owners and changes
 * made while a raise is running. The handlers write into local vectors or counters, which the
 * tests compare after Raise. A raise works with the handlers present when it began, so added and
 * removed handlers wait for the next one, while the death of an owner takes effect at once. That
 * death is a flag in a token the owner shares with the list.
 */
#include "engine/core/Event.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Something that owns handlers the way a component does.
struct Owner {
    LifetimeHandle token = std::make_shared<Lifetime>();
    [[nodiscard]] LifetimeHandle lifetime() const { return token; }
    // Dying clears the flag but does not release the token, so whoever else holds it can still
    // read the flag.
    void Die() const { token->alive = false; }
};

TEST(Event, RaisesHandlersInSubscriptionOrderWithTheArgument) {
    Event<int> event;
    std::vector<std::pair<char, int>> calls;
    event.Add([&](int v) { calls.emplace_back('a', v); });
    event.Add([&](int v) { calls.emplace_back('b', v); });
    event.Add([&](int v) { calls.emplace_back('c', v); });
    event.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::pair<char, int>>{{'a', 7}, {'b', 7}, {'c', 7}}));
}

TEST(Event, RaisingAnEmptyOrClearedListDoesNothing) {
    Event<> event;
    event.Raise();
    int calls = 0;
    event.Add([&] { ++calls; });
    event.Clear();
    event.Raise();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, ChangesDuringARaiseTakeEffectOnTheNextRaise) {
    Event<> event;
    std::vector<std::string> calls;
    // Declared before the first handler, which captures it by reference and reads the id that is
    // assigned further down.
    HandlerId second;
    event.Add([&] {
        calls.push_back("first");
        event.Remove(second);                          // still called this time
        event.Add([&] { calls.push_back("added"); });  // only from the next raise
    });
    second = event.Add([&] { calls.push_back("second"); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    calls.clear();
    // The first handler runs again and adds one more copy, which waits for a third raise, so
    // "added" appears once here.
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, ClearDuringARaiseFinishesThatRaise) {
    Event<> event;
    int calls = 0;
    event.Add([&] {
        ++calls;
        event.Clear();
    });
    event.Add([&] { ++calls; });
    event.Raise();
    EXPECT_EQ(calls, 2);
    event.Raise();
    EXPECT_EQ(calls, 2);
}

TEST(Event, HandlerOfADeadOwnerIsNeverCalled) {
    Event<> event;
    Owner alive, doomed;
    std::vector<std::string> calls;
    event.Add(alive, [&] {
        calls.push_back("alive");
        doomed.Die();  // dies part-way through the raise
    });
    event.Add(doomed, [&] { calls.push_back("doomed"); });
    // Subscribing by the owner or by its handle must give the same protection.
    event.Add(doomed.lifetime(), [&] { calls.push_back("doomed by handle"); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"alive", "alive"}));
    // The two dead subscriptions no longer count, though nobody removed them.
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, DeadOwnersTokensAreReleasedWhenTheListNextGrows) {
    Event<> event;
    std::weak_ptr<Lifetime> watched;
    {
        Owner owner;
        watched = owner.token;
        event.Add(owner, [] {});
        owner.Die();
    }
    // The owner and its own reference are gone by now, so what keeps the token alive is the list's
    // reference.
    EXPECT_FALSE(watched.expired());  // the list still holds the dead token
    event.Add([] {});
    EXPECT_TRUE(watched.expired());
}

TEST(Event, RemoveById) {
    Event<> event;
    std::vector<int> calls;
    const HandlerId a = event.Add([&] { calls.push_back(1); });
    const HandlerId b = event.Add([&] { calls.push_back(2); });
    EXPECT_NE(a, b);
    EXPECT_TRUE(event.Remove(a));
    EXPECT_FALSE(event.Remove(a));
    // A default id stands for no handler, so removing it is a harmless false, as with an id that
    // was not handed out.
    EXPECT_FALSE(event.Remove(HandlerId{}));
    EXPECT_FALSE(event.Remove(HandlerId{12345}));
    event.Raise();
    EXPECT_EQ(calls, std::vector<int>{2});
}

TEST(Event, RemoveAllDropsOnlyThatOwnersHandlers) {
    Event<> event;
    Owner a, b;
    std::vector<char> calls;
    event.Add(a, [&] { calls.push_back('a'); });
    event.Add(b, [&] { calls.push_back('b'); });
    event.Add(a, [&] { calls.push_back('A'); });
    event.RemoveAll(a);
    event.Raise();
    EXPECT_EQ(calls, std::vector<char>{'b'});
}

TEST(Event, ListDestroyedByItsOwnHandlerFinishesTheRaiseSafely) {
    auto event = std::make_unique<Event<>>();
    int calls = 0;
    event->Add([&] {
        ++calls;
        // Destroys the event while its Raise is still on the stack. Raise must therefore keep what
        // it needs, the running handler included, outside the Event object.
        event.reset();
    });
    event->Add([&] { ++calls; });
    event->Raise();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(event, nullptr);
}

TEST(Event, NestedRaiseSeesTheSameHandlers) {
    Event<int> event;
    std::vector<int> calls;
    event.Add([&](int depth) {
        calls.push_back(depth);
        if (depth < 2) event.Raise(depth + 1);
    });
    event.Add([&](int depth) { calls.push_back(10 + depth); });
    event.Raise(0);
    // Raise(0) records 0 and raises 1, which records 1 and raises 2. That one runs both handlers,
    // giving 2 and 12, and then the outer raises reach their second handler with 11 and 10.
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2, 12, 11, 10}));
}

}  // namespace
}  // namespace engine
