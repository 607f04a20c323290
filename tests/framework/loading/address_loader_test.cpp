/*
 * Steps an engine world frame by frame through batch loads, addressed scene switches and pollable
 * results, and checks what each one reports and in which order. Loader tests write small data
 * files, attach a recorder before loading, then call Step to let progress, completion or error
 * arrive. The loader pool is shared state: a recovered loader is the very object that the next
 * Create returns, so its subscribers must be attached anew for each use. Results in the last part
 * mostly run without a world, because calling keepWaiting is what moves a group or queue forward;
 * only the routine test needs frames.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/assets.h"
#include "framework/loading/address_loader.h"
#include "framework/loading/async_result.h"
#include "support/world_fixture.h"

namespace {

// The length is given because the data holds zero bytes; built from the literal alone, the string
// would end after its first eight characters.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x03\x08\x06\0\0\0", 29);
// Addresses differ from the paths the fixture writes: Assets/FGUI/Res/ is looked up under ui/, and
// Assets/Config/ under assets/Config/.
const std::string kA = "Assets/FGUI/Res/A_fui.bytes";
const std::string kB = "Assets/FGUI/Res/B_atlas0.png";
const std::string kC = "Assets/Config/Dict/C.bytes";

// Records everything a loader reports, in order.
struct Recorder {
  std::vector<std::string> events;
  std::vector<engine::AssetPtr> result;
  std::any data;
  // The subscribers capture this, so a Recorder must stay in place, neither moved nor destroyed,
  // for as long as the loader can still report to it.
  void Attach(AddressLoader& l) {
    // The count arrives as a float and is cut to an int, so 2.0 is recorded as "progress:2".
    l.loaderProgressHandler.Add([this](float p) { events.push_back("progress:" + std::to_string(int(p))); });
    l.loaderCompleteHandler.Add([this](const std::vector<engine::AssetPtr>& r, const std::any& d) {
      events.push_back("complete");
      result = r;
      data = d;
    });
    l.loaderErrorHandler.Add([this](const std::string& msg) { events.push_back("error:" + msg); });
  }
};

// Writes one file behind each of kA, kB and kC before a test begins, because a single address that
// cannot be found fails its whole batch.
class AddressLoaderTest : public testing_support::WorldTest {
 protected:
  AddressLoaderTest() {
    data_.Write("ui/A_fui.bytes", "a");
    data_.Write("ui/B_atlas0.png", kPng);
    data_.Write("assets/Config/Dict/C.bytes", "c");
  }
};

TEST_F(AddressLoaderTest, BatchReportsOneCountPerArrivedAssetThenCompletesOnceWithTheCallerData) {
  auto loader = AddressLoader::Create();
  Recorder rec;
  rec.Attach(*loader);
  loader->Load({kA, kB, kC}, std::any(42));
  EXPECT_TRUE(rec.events.empty());  // nothing inside the call
  // Assets arrive over several frames: one frame brings the first of the three, and the ten that
  // follow leave room for the rest and the completion.
  Step(1);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"progress:1"}));
  Step(10);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"progress:1", "progress:2", "progress:3", "complete"}));
  ASSERT_EQ(rec.result.size(), 3u);
  EXPECT_EQ(rec.result[0]->name, "A_fui");
  EXPECT_EQ(rec.result[1]->kind, engine::AssetKind::Texture);
  EXPECT_EQ(std::any_cast<int>(rec.data), 42);
  // Completion does not reset the count; loadIndex still shows the 3 arrivals after loading has
  // turned false.
  EXPECT_EQ(loader->loadIndex(), 3);
  EXPECT_FALSE(loader->loading());
}

TEST_F(AddressLoaderTest, UnionOfLabelsAndAddressesCountsEveryAssetOnce) {
  engine::Assets::AddLabel("boot", kA);
  engine::Assets::AddLabel("boot", kC);
  auto loader = AddressLoader::Create();
  Recorder rec;
  rec.Attach(*loader);
  // The label stands for kA and kC, and kA is also named directly. That makes four mentions but
  // three distinct assets, so the count has to stop at 3.
  loader->Load({"boot", kA, kB});
  Step(10);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"progress:1", "progress:2", "progress:3", "complete"}));
}

// Guards against counting inside the progress notification: loadIndex must reach 2 even when
// nobody listens to progress.
TEST_F(AddressLoaderTest, CountStillGrowsWithoutProgressSubscribers) {
  auto loader = AddressLoader::Create();
  bool done = false;
  loader->loaderCompleteHandler.Add([&](const auto&, const std::any&) { done = true; });
  loader->Load({kA, kC});
  Step(10);
  EXPECT_TRUE(done);
  EXPECT_EQ(loader->loadIndex(), 2);
}

// One failing batch: urls is what gets requested, and progressBefore holds the events expected
// ahead of the single error.
struct FailCase {
  const char* name;
  std::vector<std::string> urls;
  std::string failing;  // forced to fail when not empty
  std::vector<std::string> progressBefore;
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
};

class AddressLoaderFailures : public AddressLoaderTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(AddressLoaderFailures, FailureReportsTheBatchDebugNameOnceAndNoCompletion) {
  const auto& c = GetParam();
  if (!c.failing.empty()) engine::Assets::SetFailing(c.failing, true);
  auto loader = AddressLoader::Create();
  Recorder rec;
  rec.Attach(*loader);
  loader->Load(c.urls);
  Step(10);
  std::string debugName;
  // Rebuilds the batch's debug name, which is all requested addresses in request order joined by
  // ", ". The error carries this whole list, not just the address that failed.
  for (size_t i = 0; i < c.urls.size(); ++i) debugName += (i ? ", " : "") + c.urls[i];
  auto expected = c.progressBefore;
  expected.push_back("error:" + debugName);
  // Comparing the complete event list also proves that no "complete" and no second error came in
  // the ten frames.
  EXPECT_EQ(rec.events, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressLoaderFailures,
    ::testing::Values(
        // An unknown address fails the whole batch: the found ones are not reported either.
        FailCase{"unknown_address", {kA, "Assets/FGUI/Res/Missing_fui.bytes", kC}, "", {}},
        FailCase{"second_asset_unreadable", {kA, kB, kC}, kB, {"progress:1"}},
        FailCase{"only_asset_fails", {kC}, kC, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressLoaderTest, EmptyAddressListIsRefused) {
  auto loader = AddressLoader::Create();
  try {
    // The refusal is thrown by Load itself, so a caller needs neither an error subscriber nor a
    // frame to notice it.
    loader->Load({});
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "加载内容未空！");
  }
}

TEST_F(AddressLoaderTest, RecoveredLoaderIsReusedWithoutSubscribersAndDataAndCannotBeReturnedTwice) {
  auto first = AddressLoader::Create();
  Recorder old;
  old.Attach(*first);
  first->Load({kA}, std::any(std::string("x")));
  Step(5);
  // Recovery puts the loader into the static pool and drops its addresses, caller data and all
  // three subscriber lists. The size of 1 checked next relies on the pool being empty when the
  // test starts.
  first->Recovery();
  EXPECT_EQ(AddressLoader::POOL().size(), 1u);
  EXPECT_TRUE(first->urls().empty());
  EXPECT_FALSE(first->callBackData().has_value());
  EXPECT_TRUE(first->loaderCompleteHandler.empty());
  EXPECT_TRUE(first->loaderProgressHandler.empty());
  EXPECT_TRUE(first->loaderErrorHandler.empty());

  try {
    first->Recovery();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复回收！");
  }
  // The static form refuses a pooled loader just like the member does. Without that check the pool
  // would hold the same object twice and hand it to two users.
  EXPECT_THROW(AddressLoader::Recovery(first), std::runtime_error);
  EXPECT_EQ(AddressLoader::POOL().size(), 1u);

  auto again = AddressLoader::Create();
  EXPECT_EQ(again, first);
  EXPECT_TRUE(AddressLoader::POOL().empty());
  EXPECT_NE(AddressLoader::Create(), first);  // empty pool: a new loader

  Recorder fresh;
  fresh.Attach(*again);
  again->Load({kC});
  Step(5);
  EXPECT_EQ(fresh.events, (std::vector<std::string>{"progress:1", "complete"}));
  // The old recorder still has only its two events from the first load, so the second batch on the
  // same object did not reach it.
  EXPECT_EQ(old.events, (std::vector<std::string>{"progress:1", "complete"}));  // nothing more
}

TEST_F(AddressLoaderTest, BatchStillRunningWhenRecoveredDoesNotReportToTheNextUser) {
  // Holding kC keeps the batch unfinished for the three frames, so the loader is recovered in the
  // middle of its work.
  engine::Assets::Hold(kC);
  auto loader = AddressLoader::Create();
  loader->Load({kA, kC});
  Step(3);
  loader->Recovery();
  // Releasing kC after the recovery lets the old batch finish if it is still alive; the five
  // silent frames below show that it no longer reaches the loader's new subscribers.
  engine::Assets::Unhold(kC);
  auto reused = AddressLoader::Create();
  ASSERT_EQ(reused, loader);
  Recorder rec;
  rec.Attach(*reused);
  Step(5);
  EXPECT_TRUE(rec.events.empty());
  reused->Load({kB});
  Step(5);
  // The count starts again at 1 for the new batch, although kA was requested through this loader
  // before.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"progress:1", "complete"}));
}

TEST_F(AddressLoaderTest, CompletionSubscriberMayRecycleTheLoaderAndStartAnother) {
  auto loader = AddressLoader::Create();
  std::vector<std::string> seen;
  loader->loaderCompleteHandler.Add([&](const std::vector<engine::AssetPtr>& r, const std::any&) {
    seen.push_back(r.front()->name);
    // Recovery empties the subscriber list while one of its subscribers is still running, and
    // Create may then return this same loader. Starting the next batch from here must not let the
    // end of the first one disturb it.
    loader->Recovery();
    auto next = AddressLoader::Create();
    next->loaderCompleteHandler.Add(
        [&](const std::vector<engine::AssetPtr>& r2, const std::any&) { seen.push_back(r2.front()->name); });
    next->Load({kC});
  });
  loader->Load({kA});
  Step(10);
  // Each subscriber ran once and saw its own batch: the outer one got A_fui, the inner one C.
  EXPECT_EQ(seen, (std::vector<std::string>{"A_fui", "C"}));
}

// --- addressed scenes

class AddressSceneLoaderTest : public AddressLoaderTest {
 protected:
  // Each scene has a differently named root object, so FindByName tells which one is loaded. Enter
  // is made active first so that a switch to Menu, or its absence, can be seen.
  AddressSceneLoaderTest() {
    WriteScene("Menu", R"({"objects": [{"name": "MenuRoot"}]})");
    WriteScene("Enter", R"({"objects": [{"name": "Main"}]})");
    engine::SceneManager::LoadScene("Enter");
  }
};

// The directory and the extension are cut off where present, so a bare name passes through
// unchanged and a suffix such as _1 is kept.
TEST_F(AddressSceneLoaderTest, SceneNameIsTheAddressFileStem) {
  EXPECT_EQ(AddressSceneLoader::SceneNameOf("Assets/Scenes/Menu.unity"), "Menu");
  EXPECT_EQ(AddressSceneLoader::SceneNameOf("Menu"), "Menu");
  EXPECT_EQ(AddressSceneLoader::SceneNameOf("Assets/Scenes/PlayScene_1"), "PlayScene_1");
}

TEST_F(AddressSceneLoaderTest, LoadsTheSceneReportingProgressEachFrameThenCompletesAndCleansUp) {
  AddressSceneLoader* l = AddressSceneLoader::Load("Assets/Scenes/Menu.unity");
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->loading());
  std::vector<double> progress;
  int completions = 0, errors = 0;
  std::string sceneAtCompletion;
  // Subscribing after Load is early enough because the reports come from later frames, not from
  // inside the call.
  l->loaderProgressHandler.Add([&](double p) { progress.push_back(p); });
  l->loaderCompleteHandler.Add([&] {
    ++completions;
    sceneAtCompletion = engine::SceneManager::ActiveSceneName();
  });
  l->loaderErrorHandler.Add([&](const std::string&) { ++errors; });
  // The loader is destroyed once it has finished, which leaves the raw pointer dangling. The
  // handle can still be asked afterwards whether its target is gone.
  engine::Handle<AddressSceneLoader> h(l);
  Step(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(sceneAtCompletion, "Menu");
  EXPECT_NE(engine::Object::FindByName("MenuRoot"), nullptr);
  EXPECT_EQ(engine::Object::FindByName("Main"), nullptr);  // loaded as the only scene
  ASSERT_GE(progress.size(), 2u);
  // Equal neighbours pass as sorted, so progress may stand still for a frame but must not fall.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GT(progress.back(), 0.0);
  const size_t reports = progress.size();
  Step(3);
  EXPECT_EQ(progress.size(), reports);  // no reports after completion
  EXPECT_TRUE(h.gone());
  EXPECT_EQ(engine::Object::FindByName(AddressSceneLoader::kObjectName), nullptr);
}

TEST_F(AddressSceneLoaderTest, MissingSceneIsReportedAsAnErrorNotAsCompletion) {
  AddressSceneLoader* l = AddressSceneLoader::Load("Assets/Scenes/Nowhere.unity");
  int completions = 0;
  std::vector<std::string> errors;
  l->loaderCompleteHandler.Add([&] { ++completions; });
  l->loaderErrorHandler.Add([&](const std::string& e) { errors.push_back(e); });
  Step(10);
  EXPECT_EQ(completions, 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Nowhere"), std::string::npos) << errors[0];
  // A failed load leaves the previous scene active and still removes the loader's helper object.
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Enter");
  EXPECT_EQ(engine::Object::FindByName(AddressSceneLoader::kObjectName), nullptr);
}

// Both loaders are components of one object, so that object has to outlive the first completion
// and go only after the second. Were it destroyed with the first, "b:Enter" would be missing.
TEST_F(AddressSceneLoaderTest, LoadersShareOneObjectAndTheFirstToFinishDoesNotEndTheOther) {
  AddressSceneLoader* a = AddressSceneLoader::Load("Assets/Scenes/Menu.unity");
  AddressSceneLoader* b = AddressSceneLoader::Load("Assets/Scenes/Enter.unity");
  EXPECT_EQ(a->object(), b->object());
  std::vector<std::string> done;
  a->loaderCompleteHandler.Add([&] { done.push_back("a:" + engine::SceneManager::ActiveSceneName()); });
  b->loaderCompleteHandler.Add([&] { done.push_back("b:" + engine::SceneManager::ActiveSceneName()); });
  Step(20);
  EXPECT_EQ(done, (std::vector<std::string>{"a:Menu", "b:Enter"}));
  EXPECT_EQ(engine::Object::FindByName(AddressSceneLoader::kObjectName), nullptr);
}

// --- waitable results

using State = AsyncState;

TEST(AsyncResultTest, StartCancelsFirstThenRunsFreshAndKeepsWaitingOnlyWhileWaitingOrRunning) {
  AsyncResult r;
  std::vector<std::string> calls;
  // Both callbacks record the state they see: onCancel runs before the state changes, onStart
  // after it has become Running.
  r.onCancel = [&](AsyncResult& x) { calls.push_back("cancel:" + std::string(ToString(x.state))); };
  r.onStart = [&](AsyncResult& x) { calls.push_back("start:" + std::string(ToString(x.state))); };
  // Leftovers of an earlier run; Start has to clear each of them.
  r.progress = 0.5f;
  r.errorCode = 7;
  r.error = "old";
  r.speed = 2;
  r.Start();
  EXPECT_EQ(calls, (std::vector<std::string>{"cancel:Waiting", "start:Running"}));
  EXPECT_EQ(r.progress, 0);
  EXPECT_EQ(r.errorCode, 0);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.speed, 0);

  const std::pair<State, bool> table[] = {{State::Waiting, true},  {State::Running, true}, {State::Success, false},
                                          {State::Failed, false},  {State::TimeOut, false}, {State::Cancel, false},
                                          {State::Freeze, false}};
  for (auto [s, keep] : table) {
    r.state = s;
    EXPECT_EQ(r.keepWaiting(), keep) << ToString(s);
  }
  r.Cancel();
  EXPECT_EQ(r.state, State::Cancel);
  // The loop ended on Freeze, and onCancel again sees the state from before the change.
  EXPECT_EQ(calls.back(), "cancel:Freeze");
}

TEST(AsyncResultTest, TextForms) {
  AsyncResult r;
  r.state = State::Running;
  r.progress = 0.5f;
  r.message = "m";
  r.error = "e";
  r.userData = std::string("u");
  EXPECT_EQ(r.ToString(), "[AsyncResult: state=Running progress=0.5 message=m error=e userdata=u]");
  r.userData.reset();
  r.progress = 1;
  EXPECT_EQ(r.ToString(), "[AsyncResult: state=Running progress=1 message=m error=e userdata=]");
  WaitAsyncResult w({});
  EXPECT_EQ(w.ToString(), "[WaitAsyncResult: state=Running err=]");
  // The vector type is spelled out because a queue can also be built from a single result, and a
  // bare {} could match either constructor.
  QueueAsyncResult q(std::vector<std::shared_ptr<AsyncResult>>{});
  EXPECT_EQ(q.ToString(), "[QueueAsyncResult: state=Running err=]");
}

// Sets the state directly instead of calling Start, so no callback runs and a test can place a
// result in any state.
std::shared_ptr<AsyncResult> Make(State s) {
  auto r = std::make_shared<AsyncResult>();
  r->state = s;
  return r;
}

TEST(WaitAsyncResultTest, SucceedsWhenAllSucceedAndAnEmptyGroupAtOnce) {
  WaitAsyncResult empty({});
  EXPECT_FALSE(empty.keepWaiting());
  EXPECT_EQ(empty.state, State::Success);

  auto a = Make(State::Running), b = Make(State::Running);
  std::vector<AsyncResult*> seen;
  // Three checks lead to only two entries in seen: the handler is called once for each result, in
  // list order, and not on every check.
  WaitAsyncResult w({a, b}, [&](AsyncResult& r) { seen.push_back(&r); });
  EXPECT_TRUE(w.keepWaiting());
  a->state = State::Success;
  EXPECT_TRUE(w.keepWaiting());
  b->state = State::Success;
  EXPECT_FALSE(w.keepWaiting());
  EXPECT_EQ(w.state, State::Success);
  EXPECT_EQ(seen, (std::vector<AsyncResult*>{a.get(), b.get()}));
}

TEST(WaitAsyncResultTest, FailsWithTheResultThatFailedOrTimedOut) {
  {  // fails while its handler watches it
    auto a = Make(State::Running);
    // The handler changes the state during the check, and that same check must already notice it.
    // A timed-out member makes the group Failed, not TimeOut.
    WaitAsyncResult w({a}, [](AsyncResult& r) { r.state = State::TimeOut; });
    EXPECT_FALSE(w.keepWaiting());
    EXPECT_EQ(w.state, State::Failed);
    EXPECT_EQ(w.error, a);
  }
  {  // failed while nobody watched it running
    auto a = Make(State::Success), b = Make(State::Failed);
    WaitAsyncResult w({a, b});
    EXPECT_FALSE(w.keepWaiting());
    EXPECT_EQ(w.state, State::Failed);
    EXPECT_EQ(w.error, b);
  }
  {  // a result not started yet keeps the group waiting
    auto a = Make(State::Success), b = Make(State::Waiting);
    WaitAsyncResult w({a, b});
    EXPECT_TRUE(w.keepWaiting());
    EXPECT_EQ(w.state, State::Running);
  }
}

TEST(QueueAsyncResultTest, RunsResultsOneAfterAnother) {
  auto a = Make(State::Waiting), b = Make(State::Waiting);
  std::vector<std::string> starts;
  a->onStart = [&](AsyncResult&) { starts.push_back("a"); };
  b->onStart = [&](AsyncResult&) { starts.push_back("b"); };
  // Each keepWaiting call takes one step. The first starts a, the second finds it running, the
  // third takes its success and clears currOp, the fourth starts b, the fifth takes b's success,
  // and only the sixth finds nothing left and ends the queue.
  QueueAsyncResult q({a, b});
  EXPECT_TRUE(q.keepWaiting());
  EXPECT_EQ(starts, (std::vector<std::string>{"a"}));
  EXPECT_EQ(q.currOp, a);
  EXPECT_TRUE(q.keepWaiting());  // a running
  EXPECT_EQ(b->state, State::Waiting);
  a->state = State::Success;
  EXPECT_TRUE(q.keepWaiting());
  EXPECT_EQ(q.currOp, nullptr);
  EXPECT_TRUE(q.keepWaiting());
  EXPECT_EQ(starts, (std::vector<std::string>{"a", "b"}));
  b->state = State::Success;
  EXPECT_TRUE(q.keepWaiting());
  EXPECT_FALSE(q.keepWaiting());
  EXPECT_EQ(q.state, State::Success);

  q.Start();  // restarts from the first
  EXPECT_EQ(q.state, State::Running);
  EXPECT_TRUE(q.keepWaiting());
  EXPECT_EQ(starts.back(), "a");
}

TEST(QueueAsyncResultTest, FailureWithoutHandlerFailsTheQueue) {
  auto a = Make(State::Waiting);
  QueueAsyncResult q(a);
  q.keepWaiting();
  // Set after the first check, because that check starts the result and would overwrite a state
  // given earlier.
  a->state = State::TimeOut;
  EXPECT_FALSE(q.keepWaiting());
  EXPECT_EQ(q.state, State::Failed);
}

// One answer to a failed result: decide is what the handler calls on the queue, or empty for no
// answer; after and keepWaiting are what the queue must show from then on.
struct Decision {
  const char* name;
  std::function<void(QueueAsyncResult&)> decide;
  State after;
  bool keepWaiting;
  friend void PrintTo(const Decision& d, std::ostream* os) { *os << d.name; }
};

class QueueDecisions : public ::testing::TestWithParam<Decision> {};

TEST_P(QueueDecisions, HandlerDecidesAboutAFailedResult) {
  const auto& d = GetParam();
  auto a = Make(State::Waiting);
  int starts = 0, handled = 0;
  a->onStart = [&](AsyncResult&) { ++starts; };
  QueueAsyncResult q({a, Make(State::Waiting)}, [&](QueueAsyncResult& queue, AsyncResult& r) {
    ++handled;
    EXPECT_EQ(&r, a.get());
    // The queue is frozen before the handler is asked, so whatever the handler decides replaces
    // Freeze.
    EXPECT_EQ(queue.state, State::Freeze);
    if (d.decide) d.decide(queue);
  });
  q.keepWaiting();
  a->state = State::Failed;
  EXPECT_EQ(q.keepWaiting(), d.keepWaiting);
  EXPECT_EQ(q.state, d.after);
  EXPECT_EQ(handled, 1);
  // Unlike a plain AsyncResult, a queue in Freeze keeps its waiter waiting, so the undecided case
  // still returns true here. In the retry case this second check is the one that starts the result
  // again, giving two starts.
  EXPECT_EQ(q.keepWaiting(), d.keepWaiting);  // the handler is not asked again
  EXPECT_EQ(handled, 1);
  if (d.after == State::Running) {
    EXPECT_EQ(starts, 2);  // the same result started again on the next check
    EXPECT_EQ(q.currOp, a);
    EXPECT_EQ(a->state, State::Running);
  } else {
    EXPECT_EQ(starts, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QueueDecisions,
                         ::testing::Values(Decision{"retry", [](QueueAsyncResult& q) { q.Retry(); }, State::Running, true},
                                           Decision{"fail", [](QueueAsyncResult& q) { q.Fail(); }, State::Failed, false},
                                           Decision{"cancel", [](QueueAsyncResult& q) { q.Cancel(); }, State::Cancel,
                                                    false},
                                           Decision{"undecided", nullptr, State::Freeze, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Host : engine::Component {};

class WaitableRoutineTest : public testing_support::WorldTest {};

// The result is taken by value, so the suspended routine shares ownership of it. The output vector
// is only pointed to and must outlive the routine.
engine::Routine AwaitResult(std::shared_ptr<AsyncResult> r, std::vector<std::string>* out) {
  out->push_back("before");
  co_await *r;
  out->push_back("after:" + std::string(ToString(r->state)));
}

TEST_F(WaitableRoutineTest, RoutineResumesOnceTheResultStopsWaiting) {
  auto* host = engine::Object::Create("host")->AddComponent<Host>();
  auto r = std::make_shared<AsyncResult>();
  r->Start();
  std::vector<std::string> out;
  host->StartRoutine(AwaitResult(r, &out));
  // Five frames pass with the result Running, and the routine must stay suspended at its co_await.
  Step(5);
  EXPECT_EQ(out, (std::vector<std::string>{"before"}));
  r->state = State::Success;
  Step(2);
  EXPECT_EQ(out, (std::vector<std::string>{"before", "after:Success"}));
}

}  // namespace
