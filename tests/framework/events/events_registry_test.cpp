/*
 * Exercises GlobalEventRegistry through its static calls, so registrations, sends and lookups meet
 * in a registry that belongs to the current engine::Context. Callbacks are told apart by an owner
 * pointer and a tag, and a name's signature lasts as long as it has live callbacks. The tests
 * register lambdas that append to a local string, vector or counter, send events, then compare
 * that record with the expected order and values. Type conflicts are expected to surface as
 * EventRegistryError. Later tests destroy owners, drop the registry or nest a second Context,
 * because descriptors keep cached tables that must follow those changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "support/world_fixture.h"

namespace {

using R = GlobalEventRegistry;

// An empty component whose address serves as an owner with an engine lifetime: destroying its
// object must silence its callbacks without any Unregister call.
class Probe : public engine::Component {};

class RegistryTest : public testing_support::WorldTest {
 protected:
  // Only the addresses of these two ints matter, as identities for owners. They are not engine
  // objects, so callbacks registered under them end only by unregistering, by a subscription or
  // with the registry.
  int owner_ = 0;  // a plain owner
  int other_ = 0;
};

// ---- signature conflicts ------------------------------------------------------

struct ConflictCase {
  // Shown through SCOPED_TRACE, so a failure inside the shared loop tells which row it came from.
  const char* label;
  // Sets up the live callback that fixes the signature, and must not throw itself.
  std::function<void()> first;
  // Uses the same name with other types and must throw.
  std::function<void()> second;
  // The signature text of the registered callback, then that of the conflicting call; the
  // exception message has to contain both.
  const char* firstSig;
  const char* secondSig;
};

// Runs a table of pairs in one registry. The callbacks of earlier rows stay registered, which is
// why each row has a name of its own, E1 to E7.
TEST_F(RegistryTest, ASecondSignatureUnderOneNameThrowsNamingBoth) {
  const void* o = &owner_;
  const std::vector<ConflictCase> cases = {
      {"register then send other types", [&] { R::Register<int>("E1", o, "f", [](int) {}); },
       [] { R::Send("E1", true); }, "global (int)", "global (bool)"},
      {"register then register other types", [&] { R::Register<float>("E2", o, "f", [](float) {}); },
       [&] { R::Register<int>("E2", o, "g", [](int) {}); }, "global (float)", "global (int)"},
      {"plain then answering", [&] { R::Register<>("E3", o, "f", [] {}); },
       [&] { R::RegisterAnswer<bool>("E3", o, "g", [] { return true; }); }, "global ()", "answering () -> bool"},
      {"answering then plain send", [&] { R::RegisterAnswer<int>("E4", o, "f", [] { return 1; }); },
       [] { R::Send("E4"); }, "answering () -> int", "global ()"},
      {"answering with other answer type", [&] { R::RegisterAnswer<int>("E5", o, "f", [] { return 1; }); },
       [] { (void)R::Ask<bool>("E5"); }, "answering () -> int", "answering () -> bool"},
      {"two arguments against one", [&] { R::Register<int, int>("E6", o, "f", [](int, int) {}); },
       [] { R::Send("E6", 1); }, "global (int, int)", "global (int)"},
      {"target of one arity, other type", [&] {
         // The pointer is local to this lambda, so the second step finds the object again by its
         // name "t".
         auto* obj = engine::Object::Create("t");
         R::RegisterTarget<int>(obj, "E7", o, "f", [](int) {});
       },
       [] { R::SendTarget(engine::Object::FindByName("t"), "E7", 2.0f); }, "target (int)", "target (float)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Stands outside the try block, so an exception from the setup fails the test instead of
    // passing for the expected conflict.
    c.first();
    try {
      c.second();
      ADD_FAILURE() << "no exception";
    } catch (const EventRegistryError& e) {
      const std::string what = e.what();
      // A substring search leaves the wording of the message free. The closing parenthesis keeps
      // the check sharp: "global (int)" does not occur in "global (int, int)", so in the E6 row
      // both signatures must really be printed.
      EXPECT_NE(what.find(c.firstSig), std::string::npos) << what;
      EXPECT_NE(what.find(c.secondSig), std::string::npos) << what;
    }
  }
}

TEST_F(RegistryTest, ANameWithoutCallbacksTakesAnySignature) {
  // A send nobody listens to does nothing, whatever its argument types.
  R::Send("Nobody", 1.5f);
  // The same name has just been sent with a float. If a send recorded its types, this one and the
  // Ask after it would conflict.
  R::Send("Nobody", std::string("x"));
  EXPECT_EQ(R::Ask<int>("Nobody"), 0);

  // Once every callback is gone the name may carry another signature.
  R::Register<int>("Kept", &owner_, "f", [](int) {});
  // Removes the only callback, and the int signature has to go with it, or the bool registration
  // below would throw.
  R::Unregister<int>("Kept", &owner_, "f");
  EXPECT_EQ(R::ListenerCount("Kept"), 0u);
  R::Send("Kept");  // nobody listens: nothing
  bool got = false;
  R::Register<bool>("Kept", &owner_, "f", [&](bool b) { got = b; });
  EXPECT_EQ(R::SignatureOf("Kept"), "global (bool)");
  R::Send("Kept", true);
  EXPECT_TRUE(got);
  // With the bool callback live, an int argument is a conflict; it is not converted to bool.
  EXPECT_THROW(R::Send("Kept", 1), EventRegistryError);
}

TEST_F(RegistryTest, AnEarlySendOfOtherTypesDoesNotBlockTheListener) {
  // A tutorial row names its event as text and sends it without arguments;
  // the tutorial manager registers the same name with a step number later.
  R::Send("GUIDE_START");
  // Starts at 0, so the 13 read back can only come from the listener. The earlier send without
  // arguments must leave no signature behind, or registering a callback with an int would throw.
  int step = 0;
  R::Register(EventText::GUIDE_START, &owner_, "f", [&](int s) { step = s; });
  R::Send(EventText::GUIDE_START, 13);
  EXPECT_EQ(step, 13);
}

TEST_F(RegistryTest, ADestroyedOwnersCallbackFreesTheSignature) {
  auto* obj = engine::Object::Create("listener");
  auto* probe = obj->AddComponent<Probe>();
  R::Register<int>("Owned", probe, "f", [](int) {});
  engine::Object::Destroy(obj);
  // Lets the frame end, so the listener's object is really freed before the count is read.
  Step(1);
  EXPECT_EQ(R::ListenerCount("Owned"), 0u);
  int got = 0;
  // Another owner registers float where int was. This works only if the destroyed owner's callback
  // took its signature with it; 2.0f then arrives and is stored as 2.
  R::Register<float>("Owned", &owner_, "g", [&](float f) { got = int(f); });
  R::Send("Owned", 2.0f);
  EXPECT_EQ(got, 2);
}

TEST_F(RegistryTest, CharacterPointersCountAsStrings) {
  std::string got;
  R::Register<std::string>("SetAniTrigger", &owner_, "f", [&](std::string s) { got = s; });
  // The argument is a character pointer while the listener takes std::string. Both must yield the
  // same signature, or this ordinary literal send would throw.
  R::Send("SetAniTrigger", "show");
  EXPECT_EQ(got, "show");
  R::Send(EventText::SetAniTrigger, std::string("born"));
  EXPECT_EQ(got, "born");
}

TEST_F(RegistryTest, EmptyNameIsAnErrorForEveryOperation) {
  // Gives the target operations a real object to work on; the last of them finds it by name
  // because its lambda captures nothing.
  auto* obj = engine::Object::Create("t");
  const std::vector<std::function<void()>> ops = {
      [&] { R::Register<>("", &owner_, "f", [] {}); },
      [&] { R::Unregister<>("", &owner_, "f"); },
      [] { R::Send(""); },
      [] { (void)R::Ask<int>(""); },
      [&] { R::RegisterTarget<>(obj, "", &owner_, "f", [] {}); },
      [] { R::SendTarget(engine::Object::FindByName("t"), ""); },
  };
  // The printed index is the position in ops, so "operation 5" points at the target send.
  for (size_t i = 0; i < ops.size(); ++i) EXPECT_THROW(ops[i](), EventRegistryError) << "operation " << i;
}

// ---- plain and answering sends -------------------------------------------------

TEST_F(RegistryTest, PlainSendCallsEveryListenerInRegistrationOrder) {
  std::vector<std::string> calls;
  // The digit in each entry carries the argument, so "a1" proves both that the listener ran and
  // that it received true.
  R::Register(EventName::CROUCH, &owner_, "a", [&](bool b) { calls.push_back(b ? "a1" : "a0"); });
  R::Register(EventName::CROUCH, &other_, "b", [&](bool b) { calls.push_back(b ? "b1" : "b0"); });
  R::Send(EventName::CROUCH, true);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
  R::Send(EventName::FIRE);  // nobody listens: nothing happens
}

TEST_F(RegistryTest, AnsweringSendAnswersTheLastListenerOrTheDefault) {
  // No listener: the default of the answer type.
  EXPECT_FALSE(R::Ask(EventName::GETPLAYERDATA).assigned());
  // The answer type comes from the descriptor, so no template argument is needed here, unlike in
  // an Ask by plain text.
  EXPECT_FALSE(R::Ask(EventName::ISLASTENMEY));
  EXPECT_EQ(R::Ask(EventName::GETCURRENTBULLET), 0);
  EXPECT_EQ(R::Ask(EventName::GETSIGHTPOINT), glm::vec3(0));
  EXPECT_EQ(static_cast<int>(R::Ask(EventName::UIWeaponType)), 0);
  EXPECT_EQ(R::Ask(EventName::ENEMY_TYPE_COUNT, 3), 0);

  int asked = 0;
  R::Register(EventName::ENEMY_TYPE_COUNT, &owner_, "first", [&](int kind) { ++asked; return kind * 10; });
  R::Register(EventName::ENEMY_TYPE_COUNT, &other_, "second", [&](int kind) { ++asked; return kind + 1; });
  // Both listeners run with kind 4: the first returns 40, the second 5, and the later registration
  // supplies the answer.
  EXPECT_EQ(R::Ask(EventName::ENEMY_TYPE_COUNT, 4), 5);
  EXPECT_EQ(asked, 2);  // every listener runs
  R::Unregister(EventName::ENEMY_TYPE_COUNT, &other_, "second");
  // With the second listener gone the first one is last again, so the answer becomes 4 * 10 = 40.
  EXPECT_EQ(R::Ask(EventName::ENEMY_TYPE_COUNT, 4), 40);
}

// ---- identity and unregistering ------------------------------------------------

struct Screen {
  // Counts the calls of OnChange. The address of a Screen is the owner, and the member function
  // pointer serves as both callback and tag.
  int shown = 0;
  void OnChange() { ++shown; }
};

TEST_F(RegistryTest, UnregisterWithANewCallbackOfTheSamePairRemovesTheRegisteredOne) {
  Screen s;
  // Registers and removes by passing the same member pointer anew each time, with no stored
  // handle. If removal failed to match, registrations would pile up and the count of 1 checked
  // below would be higher.
  for (int cycle = 0; cycle < 3; ++cycle) {  // show, hide, show, ...
    R::Register(EventName::PLAYERDATACHANGE, &s, &Screen::OnChange);
    R::Unregister(EventName::PLAYERDATACHANGE, &s, &Screen::OnChange);
  }
  R::Register(EventName::PLAYERDATACHANGE, &s, &Screen::OnChange);
  EXPECT_EQ(R::ListenerCount(EventName::PLAYERDATACHANGE), 1u);
  R::Send(EventName::PLAYERDATACHANGE);
  EXPECT_EQ(s.shown, 1);

  // Same owner, other tag: not removed. Other owner, same tag: not removed.
  Screen t;
  // A pair that matches nothing is ignored here because the name still has a registration from s;
  // a name with no registration at all makes Unregister throw.
  R::Unregister(EventName::PLAYERDATACHANGE, &t, &Screen::OnChange);
  // MethodTag makes a tag from text, which allows a tag that belongs to no method of Screen.
  R::Unregister(EventName::PLAYERDATACHANGE, &s, MethodTag("OtherMethod"));
  EXPECT_EQ(R::ListenerCount(EventName::PLAYERDATACHANGE), 1u);
}

TEST_F(RegistryTest, UnregisteringANameWithoutRegistrationThrows) {
  EXPECT_THROW(R::Unregister(EventName::GAMEOVER, &owner_, "f"), EventRegistryError);
  // After this pair of calls the name is empty again, and the second throw shows that an emptied
  // name is treated like one that was never registered.
  R::Register(EventName::GAMEOVER, &owner_, "f", [] {});
  R::Unregister(EventName::GAMEOVER, &owner_, "f");
  EXPECT_THROW(R::Unregister(EventName::GAMEOVER, &owner_, "f"), EventRegistryError);
}

// ---- changes during a send -------------------------------------------------------

TEST_F(RegistryTest, ListenersMayRegisterAndUnregisterDuringASend) {
  std::vector<std::string> calls;
  // In the first send, b is removed before its turn, c is added too late to be called, and a
  // removes itself while running. That send therefore records only "a", and the next one only "c".
  R::Register<>("Ev", &owner_, "a", [&] {
    calls.push_back("a");
    R::Unregister<>("Ev", &other_, "b");                                      // removes a later one
    R::Register<>("Ev", &other_, "c", [&] { calls.push_back("c"); });         // added: next send
    R::Unregister<>("Ev", &owner_, "a");                                      // removes itself
  });
  R::Register<>("Ev", &other_, "b", [&] { calls.push_back("b"); });
  R::Send("Ev");
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  calls.clear();
  R::Send("Ev");
  EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
  EXPECT_EQ(R::ListenerCount("Ev"), 1u);
}

TEST_F(RegistryTest, NestedSendsAndAThrowingListenerLeaveTheTableSound) {
  int inner = 0;
  R::Register<int>("Outer", &owner_, "f", [&](int depth) {
    // The send starts at depth 0 and nests through 1, 2 and 3, where it stops. The counter rises
    // after the nested call returns, so a total of 4 shows that every level resumed properly.
    if (depth < 3) R::Send("Outer", depth + 1);
    ++inner;
  });
  R::Send("Outer", 0);
  EXPECT_EQ(inner, 4);

  int after = 0;
  R::Register<>("Throws", &owner_, "f", [] { throw std::runtime_error("boom"); });
  R::Register<>("Throws", &other_, "g", [&] { ++after; });
  // The listener's exception passes through Send to the caller, and the second listener is
  // skipped.
  EXPECT_THROW(R::Send("Throws"), std::runtime_error);
  EXPECT_EQ(after, 0);  // the send ended at the exception
  // Removing a callback and sending again after the unwound send show that the exception left no
  // half-finished sending state: g is now reached once.
  R::Unregister<>("Throws", &owner_, "f");
  R::Send("Throws");
  EXPECT_EQ(after, 1);
}

// ---- destroyed owners -----------------------------------------------------------

TEST_F(RegistryTest, AListenerOfADestroyedOwnerIsNeverCalled) {
  auto* obj = engine::Object::Create("enemy");
  auto* comp = obj->AddComponent<Probe>();
  auto* target = engine::Object::Create("bullet");
  int global = 0, targeted = 0;
  R::Register(EventName::NEWLEVEL, comp, "OnNewLevel", [&] { ++global; });
  R::RegisterTarget(target, EventName::DAMAGE, comp, "OnDamage", [&](const DamageInfo&) { ++targeted; });
  engine::Object::Destroy(obj);  // destroyed within the frame, freed at its end
  // Sent before Step, while the owner is marked destroyed but not yet freed. The registry must
  // judge by the destroyed state and not wait for the end of the frame.
  R::Send(EventName::NEWLEVEL);
  R::SendTarget(target, "DAMAGE_PROBE");  // unrelated name: nothing
  EXPECT_EQ(global, 0);
  EXPECT_EQ(R::ListenerCount(EventName::NEWLEVEL), 0u);
  // The last argument is the number of event arguments, which picks the table. Nobody unregistered
  // the callback; the owner's destruction alone brings the count to 0.
  EXPECT_EQ(R::TargetListenerCount(target, "DAMAGE", 1), 0u);
  Step();
  // By now the owner's memory is gone, so this send must not look at the owner at all.
  R::Send(EventName::NEWLEVEL);
  EXPECT_EQ(global, 0);
  EXPECT_EQ(targeted, 0);
}

TEST_F(RegistryTest, OwnersDestroyedBetweenSendsOrByAnEarlierListenerAreNotCalled) {
  auto* a = engine::Object::Create("a")->AddComponent<Probe>();
  auto* b = engine::Object::Create("b")->AddComponent<Probe>();
  auto* c = engine::Object::Create("c")->AddComponent<Probe>();
  std::string calls;
  bool destroyC = false;
  R::Register(EventName::NEWLEVEL, a, "OnNewLevel", [&] {
    calls += 'a';
    // Destroys the owner of a later callback in the middle of a send. The check for live owners
    // therefore has to happen right before each call, not once when the send starts.
    if (destroyC) engine::Object::Destroy(c->object());
  });
  R::Register(EventName::NEWLEVEL, b, "OnNewLevel", [&] { calls += 'b'; });
  R::Register(EventName::NEWLEVEL, c, "OnNewLevel", [&] { calls += 'c'; });
  R::Send(EventName::NEWLEVEL);
  R::Send(EventName::NEWLEVEL);  // every owner known alive: no check needed
  EXPECT_EQ(calls, "abcabc");
  calls.clear();
  destroyC = true;
  R::Send(EventName::NEWLEVEL);  // c goes during the send
  EXPECT_EQ(calls, "ab");
  // Keeps later sends from destroying c a second time. No Step runs in this test, so the pointer
  // stays usable until the end.
  destroyC = false;
  R::Send(EventName::NEWLEVEL);
  engine::Object::Destroy(b->object());
  R::Send(EventName::NEWLEVEL);  // b went between two sends
  // Two sends reach a and b, giving "abab"; after b is destroyed the last one adds only "a". The
  // string was cleared before the send that destroyed c.
  EXPECT_EQ(calls, "ababa");
  EXPECT_EQ(R::ListenerCount(EventName::NEWLEVEL), 1u);
}

// ---- target events ----------------------------------------------------------------

TEST_F(RegistryTest, TargetEventsAreKeptPerObjectAndPerArity) {
  auto* enemy = engine::Object::Create("enemy");
  auto* other = engine::Object::Create("other");
  auto* bomb = enemy->AddComponent<Probe>();
  std::vector<std::string> calls;
  // One object, one name, two arities: unrelated tables.
  R::RegisterTarget(bomb, EventName::ENEMYDEAD, bomb, "WithModel",
                    [&](engine::Handle<EnemyModel>) { calls.push_back("target1"); });
  // Uses the object as target where the line above used its component. Both lead to the same
  // object, so only the argument count separates these two registrations.
  R::RegisterTarget(enemy, EventName::ENEMYDEAD, bomb, "NoArgs", [&] { calls.push_back("target0"); });
  R::Register(EventName::ENEMYDEAD, &owner_, "Global", [&](engine::Handle<EnemyModel>) { calls.push_back("global"); });

  struct Case {
    const char* label;
    std::function<void()> send;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"target with model reaches only the one-argument table",
       [&] { R::SendTarget(enemy, EventName::ENEMYDEAD, engine::Handle<EnemyModel>()); }, {"target1"}},
      {"target without arguments", [&] { R::SendTarget(enemy, EventName::ENEMYDEAD); }, {"target0"}},
      {"a component stands for its object",
       [&] { R::SendTarget(bomb, EventName::ENEMYDEAD, engine::Handle<EnemyModel>()); }, {"target1"}},
      {"another object: nothing", [&] { R::SendTarget(other, EventName::ENEMYDEAD); }, {}},
      {"global never reaches targets", [&] { R::Send(EventName::ENEMYDEAD, engine::Handle<EnemyModel>()); },
       {"global"}},
      {"null target: nothing", [&] { R::SendTarget(nullptr, EventName::ENEMYDEAD); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears the shared record, so an empty expected list means that this very send called nobody.
    calls.clear();
    c.send();
    EXPECT_EQ(calls, c.expected);
  }
}

// The types of a target table belong to the live callbacks of that object,
// name and number of arguments.
TEST_F(RegistryTest, TargetTypesBelongToTheLiveCallbacksOfOneObject) {
  struct Case {
    const char* label;
    // Receives the record as a parameter because it is created afresh for each row in the loop
    // below.
    std::function<void(std::vector<std::string>&)> run;
    std::vector<std::string> expected;  // calls, when nothing throws
    // When true, run must end in an EventRegistryError and the calls are not compared.
    bool throws;
  };
  const void* o = &owner_;
  // Only the type of typeProbe counts: passing 0 registers an int callback, 0.0f a float one. The
  // tag is also what the callback records, so the expected lists show which registration was
  // called.
  auto reg = [o](engine::Object* t, const char* tag, std::vector<std::string>& calls, auto typeProbe) {
    using A = decltype(typeProbe);
    R::RegisterTarget<A>(t, "Hit", o, tag, [&calls, tag](A) { calls.push_back(tag); });
  };
  const std::vector<Case> cases = {
      {"unregistered, then registered with other types",
       [&](auto& calls) {
         auto* a = engine::Object::Create("a");
         reg(a, "int", calls, 0);
         R::UnregisterTarget<int>(a, "Hit", o, "int");
         reg(a, "float", calls, 0.0f);
         R::SendTarget(a, "Hit", 1.0f);
       },
       {"float"}, false},
      {"another object under the same name and arity",
       [&](auto& calls) {
         auto* a = engine::Object::Create("a");
         auto* b = engine::Object::Create("b");
         reg(a, "int", calls, 0);
         reg(b, "float", calls, 0.0f);
         R::SendTarget(a, "Hit", 1);
         R::SendTarget(b, "Hit", 1.0f);
       },
       {"int", "float"}, false},
      {"a send of other types to an object without callbacks does nothing",
       [&](auto& calls) {
         auto* a = engine::Object::Create("a");
         auto* b = engine::Object::Create("b");
         reg(a, "int", calls, 0);
         // The int callback under this name and argument count sits on a, so a string sent to b
         // meets no types to conflict with.
         R::SendTarget(b, "Hit", std::string("x"));
         // Unregistering from an object that has no callbacks is silently accepted here, while the
         // global Unregister throws for a name without registrations.
         R::UnregisterTarget<bool>(b, "Hit", o, "bool");
         R::UnregisterTarget<int>(a, "Hit", o, "int");
         R::SendTarget(a, "Hit", true);
       },
       {}, false},
      {"a destroyed owner's callback frees the types",
       [&](auto& calls) {
         auto* a = engine::Object::Create("a");
         auto* owner = engine::Object::Create("owner")->AddComponent<Probe>();
         R::RegisterTarget<int>(a, "Hit", owner, "int", [&calls](int) { calls.push_back("int"); });
         engine::Object::Destroy(owner->object());
         // No Step comes between the destruction and this registration, so the int types must be
         // free as soon as the owner is destroyed, not only at the end of the frame.
         reg(a, "float", calls, 0.0f);
         R::SendTarget(a, "Hit", 1.0f);
       },
       {"float"}, false},
      {"live callbacks of other types: send throws",
       [&](auto& calls) {
         auto* a = engine::Object::Create("a");
         reg(a, "int", calls, 0);
         R::SendTarget(a, "Hit", 1.0f);
       },
       {}, true},
      {"live callbacks of other types on an inactive object: send throws",
       [&](auto& calls) {
         auto* a = engine::Object::Create("a");
         reg(a, "int", calls, 0);
         // With matching types a send to an inactive object is quietly dropped. The throw expected
         // here means that types are checked before activity.
         a->SetActive(false);
         R::SendTarget(a, "Hit", 1.0f);
       },
       {}, true},
      {"live callbacks of other types: register throws",
       [&](auto& calls) {
         auto* a = engine::Object::Create("a");
         reg(a, "int", calls, 0);
         reg(a, "float", calls, 0.0f);
       },
       {}, true},
      {"live callbacks of other types: unregister throws",
       [&](auto& calls) {
         auto* a = engine::Object::Create("a");
         reg(a, "int", calls, 0);
         // Owner and tag match the live callback, but the type does not. That counts as a
         // conflict, not as a pair that was not found.
         R::UnregisterTarget<float>(a, "Hit", o, "int");
       },
       {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::Context run;  // a registry of its own
    std::vector<std::string> calls;
    if (c.throws) {
      EXPECT_THROW(c.run(calls), EventRegistryError);
    } else {
      // Turns an unexpected exception into a failure of this row, so the remaining rows still run.
      EXPECT_NO_THROW(c.run(calls));
      EXPECT_EQ(calls, c.expected);
    }
  }
}

TEST_F(RegistryTest, TargetTypesChangedDuringASendNeverReachTheRunningSend) {
  auto* a = engine::Object::Create("a");
  std::vector<std::string> calls;
  const void* o = &owner_;
  R::RegisterTarget<int>(a, "Hit", o, "first", [&](int v) {
    calls.push_back("first " + std::to_string(v));
    // The callback removes itself first and goes on using its captures, so the registry must keep
    // a running callback's storage until it returns.
    R::UnregisterTarget<int>(a, "Hit", o, "first");
    // Both int callbacks have to be gone before the float one is added; with either still live,
    // the registration below would throw.
    R::UnregisterTarget<int>(a, "Hit", o, "second");
    R::RegisterTarget<float>(a, "Hit", o, "float", [&](float f) { calls.push_back("float " + std::to_string(int(f))); });
    R::SendTarget(a, "Hit", 2.0f);                                      // nested: the new callback
    EXPECT_THROW(R::SendTarget(a, "Hit", 3), EventRegistryError);       // the old types are gone
  });
  R::RegisterTarget<int>(a, "Hit", o, "second", [&](int) { calls.push_back("second"); });
  R::SendTarget(a, "Hit", 1);
  // The outer send carries 1 and ends after "first". It must neither call the removed "second" nor
  // pass its int to the float callback, which was called only by the nested send with 2.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "float 2"}));
  calls.clear();
  R::SendTarget(a, "Hit", 4.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"float 4"}));
  EXPECT_EQ(R::TargetListenerCount(a, "Hit", 1), 1u);
}

TEST_F(RegistryTest, TargetSendOptions) {
  auto* obj = engine::Object::Create("target");
  int got = 0;
  // Adds up the values, so the checks are cumulative: 0 after the dropped 1, 2 after the send that
  // includes inactive objects, and 5 after the final 3.
  R::RegisterTarget(obj, EventName::ADDENEMYHP, &owner_, "f", [&](float v) { got += int(v); });
  obj->SetActive(false);
  R::SendTarget(obj, EventName::ADDENEMYHP, 1.0f);  // inactive: not reached
  EXPECT_EQ(got, 0);
  R::SendTargetWith(R::kIncludeInactive, obj, EventName::ADDENEMYHP, 2.0f);
  EXPECT_EQ(got, 2);
  // Without kIncludeInactive, a listener on an inactive object does not count as a receiver, so
  // requiring one throws although a callback is registered.
  EXPECT_THROW(R::SendTargetWith(R::kReceiverRequired, obj, EventName::ADDENEMYHP, 2.0f), EventRegistryError);
  obj->SetActive(true);
  R::SendTargetWith(R::kReceiverRequired, obj, EventName::ADDENEMYHP, 3.0f);
  EXPECT_EQ(got, 5);
  // The template argument is the number of event arguments, needed because one name can have
  // separate tables on the same object.
  R::UnregisterTarget<1>(obj, EventName::ADDENEMYHP, &owner_, "f");
  R::SendTarget(obj, EventName::ADDENEMYHP, 1.0f);  // no receiver: nothing
  EXPECT_EQ(got, 5);
}

// ---- the name table ---------------------------------------------------------------

TEST_F(RegistryTest, EventNameHoldsEveryConstantOnceWithItsText) {
  std::set<std::string_view> ids;
  // insert reports false in .second for a repeated identifier, and the message then names it. Only
  // identifiers must be unique; two constants may share one text, as SHOPBUYWEAPEN and SHOPBUYITEM
  // do below.
  for (const auto& e : EventName::kAll) EXPECT_TRUE(ids.insert(e.identifier).second) << e.identifier;
  // Adding or removing a constant means changing this number as well.
  EXPECT_EQ(ids.size(), 209u);
  EXPECT_EQ(EventName::SCOLLCLICK.name, "SHOPSCOLLCLICK");
  // Events are matched by their text, so unusual spellings are pinned exactly; altering one would
  // cut off senders that use the plain string.
  EXPECT_EQ(EventName::SLIDEEND.name, "SilideEnd");
  EXPECT_EQ(EventName::SHOPBUYWEAPEN.name, EventName::SHOPBUYITEM.name);
  EXPECT_EQ(EventName::UIWeaponType.name, "ui_weapontype");
  EXPECT_EQ(EventName::MAINMENUBACK.name, "MAINMENUBACK");
  EXPECT_EQ(EventName::PLAYSKILLUPDATE.name, "updatePlayerSkill");
}

TEST_F(RegistryTest, DescriptorAndPlainTextShareOneTable) {
  int step = 0;
  R::Register(EventText::GUIDE_FINISH, &owner_, "f", [&](int s) { step = s; });
  R::Send("GUIDE_FINISH", 4);
  EXPECT_EQ(step, 4);
  // The constant's text has a live callback with one int, so two ints under the plain string
  // conflict with it.
  EXPECT_THROW(R::Send("GUIDE_FINISH", 4, 5), EventRegistryError);
  // A literal send of a constant's text meets the constant's signature.
  R::Register(EventName::CROUCH, &owner_, "c", [](bool) {});
  R::Send(EventName::CROUCH, true);
  // The lookup uses the descriptor's text "Crouch", which differs in case from its identifier
  // CROUCH.
  EXPECT_EQ(R::SignatureOf("Crouch"), "global (bool)");
  EXPECT_THROW(R::Send("Crouch", 1), EventRegistryError);
}

// ---- descriptors' tables cached in the context ------------------------------------

TEST_F(RegistryTest, ADescriptorsCachedTablesNeverReachAnotherContext) {
  std::string calls;
  // Registers a listener in whichever context is current when it is called. It records its name
  // and the value, so the final string tells which context's listener received which send.
  auto listen = [&](const char* who) {
    R::Register(EventName::SETSCORE, &owner_, who,
                [&calls, who](int v) { calls += who + std::to_string(v) + ' '; });
  };
  auto* outerObj = engine::Object::Create("outer");
  R::RegisterTarget(outerObj, EventName::ADDENEMYHP, &owner_, "hp",
                    [&](float v) { calls += "hp" + std::to_string(int(v)) + ' '; });
  listen("outer");
  R::Send(EventName::SETSCORE, 1);  // the tables are cached in this context
  R::SendTarget(outerObj, EventName::ADDENEMYHP, 1.0f);
  {
    engine::Context inner;
    // The outer context has already cached this descriptor's table. Reaching it from here would
    // record "outer2", which the expected string does not contain.
    R::Send(EventName::SETSCORE, 2);  // nobody listens here
    auto* innerObj = engine::Object::Create("inner");
    R::SendTarget(innerObj, EventName::ADDENEMYHP, 2.0f);
    EXPECT_EQ(R::ListenerCount(EventName::SETSCORE), 0u);
    listen("inner");
    R::Send(EventName::SETSCORE, 3);
  }
  R::Send(EventName::SETSCORE, 4);  // the outer table again
  R::SendTarget(outerObj, EventName::ADDENEMYHP, 4.0f);
  // Contexts made one after the other can occupy the same stack address, so an address alone would
  // not tell them apart. In each pass the send before listen must stay silent and only the second
  // is recorded, as next5 and next6.
  for (int run = 5; run <= 6; ++run) {
    engine::Context next;  // one after the other, each its own
    R::Send(EventName::SETSCORE, run);
    listen("next");
    R::Send(EventName::SETSCORE, run);
  }
  EXPECT_EQ(calls, "outer1 hp1 inner3 outer4 hp4 next5 next6 ");
  EXPECT_EQ(R::ListenerCount(EventName::SETSCORE), 1u);
}

TEST_F(RegistryTest, ACachedTableSeesListenersAddedAndRemovedAndOwnersDestroyed) {
  auto* comp = engine::Object::Create("c")->AddComponent<Probe>();
  auto* obj = engine::Object::Create("target");
  std::string calls;
  R::Send(EventName::SETSCORE, 0);  // cached before anyone listens
  R::SendTarget(obj, EventName::ADDENEMYHP, 0.0f);
  // Registered after the send above has cached an empty result, so the cache must not go on
  // reporting that nobody listens.
  R::Register(EventName::SETSCORE, &owner_, "a", [&](int) { calls += 'a'; });
  R::Register(EventName::SETSCORE, comp, "b", [&](int) { calls += 'b'; });
  R::RegisterTarget(obj, EventName::ADDENEMYHP, comp, "t", [&](float) { calls += 't'; });
  R::Send(EventName::SETSCORE, 1);
  R::SendTarget(obj, EventName::ADDENEMYHP, 1.0f);
  R::Unregister(EventName::SETSCORE, &owner_, "a");
  R::Send(EventName::SETSCORE, 2);
  engine::Object::Destroy(comp->object());
  R::Send(EventName::SETSCORE, 3);
  R::SendTarget(obj, EventName::ADDENEMYHP, 3.0f);
  Step();
  R::Send(EventName::SETSCORE, 4);
  R::SendTarget(obj, EventName::ADDENEMYHP, 4.0f);
  // Send 1 gives "ab" and its target send "t"; after a is removed, send 2 gives "b". Sends 3 and 4
  // add nothing, first with the owner destroyed and then with it freed.
  EXPECT_EQ(calls, "abtb");
  EXPECT_EQ(R::ListenerCount(EventName::SETSCORE), 0u);
}

// Sends once its context is ending, after the registry (made later) is gone.
struct SendsWhenDestroyed {
  ~SendsWhenDestroyed() { R::Send(EventName::SETSCORE, 9); }
};

TEST_F(RegistryTest, ARegistryThatEndsIsNeverReachedThroughTheCache) {
  std::vector<int> got;
  auto listen = [&] { R::Register(EventName::SETSCORE, &owner_, "f", [&](int v) { got.push_back(v); }); };
  listen();
  // Fills the descriptor's cache, so that the Drop below removes a registry the cache still knows
  // about.
  R::Send(EventName::SETSCORE, 1);
  engine::Context::Current().Drop<events::detail::State>();
  R::Send(EventName::SETSCORE, 2);  // a fresh registry: nobody listens
  listen();
  R::Send(EventName::SETSCORE, 3);
  {
    engine::Context run;
    // Must stay ahead of listen(), which brings this context's registry into being. In the other
    // order the destructor's send would run while the listener is still registered.
    engine::Slot<SendsWhenDestroyed>();  // older than the registry: ends after it
    listen();
    R::Send(EventName::SETSCORE, 4);
  }
  // The missing values are the point: 2 was sent to a fresh registry without listeners, and 9 by
  // the destructor after its registry had ended.
  EXPECT_EQ(got, (std::vector<int>{1, 3, 4}));
}

// ---- subscriptions ----------------------------------------------------------------

TEST_F(RegistryTest, ASubscriptionEndsItsCallbackGlobalAnsweringOrTargetWhenItsHolderGoes) {
  auto* target = engine::Object::Create("target");
  std::string calls;
  {
    // Collects the subscriptions of this block. Leaving the scope ends them together, with no
    // Unregister call for any of the four.
    engine::Subscriptions held;
    held += R::Subscribe(EventName::SETSCORE, &owner_, "s", [&](int) { calls += 's'; });
    // A plain string carries no types, so they are given as template arguments; the descriptor
    // versions take theirs from the descriptor.
    held += R::Subscribe<int>("Plain", &owner_, "p", [&](int) { calls += 'p'; });
    held += R::SubscribeAnswer<int>("Asked", &owner_, "a", [] { return 7; });
    held += R::SubscribeTarget(target, EventName::ADDENEMYHP, &owner_, "t", [&](float) { calls += 't'; });
    R::Send(EventName::SETSCORE, 1);
    R::Send("Plain", 1);
    R::SendTarget(target, EventName::ADDENEMYHP, 1.0f);
    EXPECT_EQ(R::Ask<int>("Asked"), 7);
    EXPECT_EQ(R::SignatureOf("Plain"), "global (int)");
  }
  R::Send(EventName::SETSCORE, 1);
  R::Send("Plain", 1);
  R::SendTarget(target, EventName::ADDENEMYHP, 1.0f);
  // Only the three sends inside the block were recorded; repeating them after it added nothing.
  EXPECT_EQ(calls, "spt");
  // The answer falls from 7 to the default of int, which shows that the answering callback has
  // ended too.
  EXPECT_EQ(R::Ask<int>("Asked"), 0);
  EXPECT_EQ(R::ListenerCount(EventName::SETSCORE), 0u);
  EXPECT_EQ(R::TargetListenerCount(target, "ADDENEMYHP", 1), 0u);
  // The names are free again for another signature.
  R::Send("Plain", true);
}

TEST_F(RegistryTest, ASubscriptionEndedDuringASendIsNotCalledAfterwards) {
  std::string calls;
  // Declared empty ahead of the first callback, which captures it by reference, and filled only
  // afterwards so that b is registered behind a.
  engine::Subscription second;
  auto first = R::Subscribe(EventName::SETSCORE, &owner_, "a", [&](int) {
    calls += 'a';
    // Ends b's callback before its turn in the first send. The second send calls reset again on a
    // subscription that has already ended, which must do nothing.
    second.reset();
  });
  second = R::Subscribe(EventName::SETSCORE, &other_, "b", [&](int) { calls += 'b'; });
  R::Send(EventName::SETSCORE, 1);
  R::Send(EventName::SETSCORE, 2);
  EXPECT_EQ(calls, "aa");
  EXPECT_EQ(R::ListenerCount(EventName::SETSCORE), 1u);
}

TEST_F(RegistryTest, ASubscriptionOutlivingItsRegistryOrTargetEndsNothing) {
  // Declared outside the inner context so that both subscriptions outlive its registry and the
  // target object.
  engine::Subscription global, target;
  {
    engine::Context run;
    global = R::Subscribe(EventName::SETSCORE, &owner_, "g", [](int) {});
    auto* obj = engine::Object::Create("target");
    target = R::SubscribeTarget(obj, EventName::ADDENEMYHP, &owner_, "t", [](float) {});
    EXPECT_TRUE(global.active());
  }
  // The answer has to come without touching the registry, which no longer exists at this point.
  EXPECT_FALSE(global.active());
  EXPECT_FALSE(target.active());
  // Resetting a subscription whose registry is gone must have no effect, and the same holds when
  // both are destroyed at the end of the test.
  global.reset();
  target.reset();
}

}  // namespace
