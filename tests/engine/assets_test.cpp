/*
 * Loads small files through the asset loader and checks when and in which order results arrive. A
 * request only queues work; assets, completions and built objects are delivered by later frames,
 * which the tests run with Step. The fixture's constructor writes the files that the addresses map
 * to, and the tests steer the loader by holding, delaying, failing or releasing. The last group
 * builds objects from addressed templates and separates an answer of null from no answer at all.
 */
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "support/world_fixture.h"

namespace {

// The length must be given because the text contains zero bytes, and a string built from the bare
// literal would end at the first of them.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x03\x08\x06\0\0\0", 29);

class AssetsTest : public testing_support::WorldTest {
 protected:
  // Runs before SetUp and before the constructors of derived fixtures, so those can add files of
  // their own to these three.
  AssetsTest() {
    data_.Write("ui/A_fui.bytes", "a");
    data_.Write("ui/B_atlas0.png", kPng);
    data_.Write("assets/Config/Dict/C.bytes", "c");
  }
};

TEST_F(AssetsTest, AddressesMapToFilesBelowTheDataFolder) {
  // Two rules: "Assets/FGUI/Res/" becomes "ui/", while the other address keeps its path and only
  // has its first folder in lower case.
  EXPECT_EQ(engine::Assets::RelativePath("Assets/FGUI/Res/Hall_fui.bytes"), "ui/Hall_fui.bytes");
  EXPECT_EQ(engine::Assets::RelativePath("Assets/Config/Dict/GuideStepInfo.bytes"),
            "assets/Config/Dict/GuideStepInfo.bytes");
  // An address that climbs out of the folder with ".." is reported as absent, whatever lies on the
  // disk there.
  EXPECT_FALSE(engine::Assets::Exists("Assets/../../etc/passwd"));
}

TEST_F(AssetsTest, BatchDeliversOneAssetPerLaterFrameThenCompletesOnce) {
  std::vector<std::string> arrived;
  int completions = 0;
  auto h = engine::Assets::LoadBatch(
      {"Assets/FGUI/Res/A_fui.bytes", "Assets/FGUI/Res/B_atlas0.png", "Assets/Config/Dict/C.bytes"},
      [&](const engine::AssetPtr& a) { arrived.push_back(a->name); }, [&](engine::AssetBatch&) { ++completions; });
  EXPECT_TRUE(arrived.empty());  // never inside the call
  Step(1);
  EXPECT_EQ(arrived.size(), 1u);
  // The two remaining assets need two more frames. The spare frames would show a second completion
  // if there were one.
  Step(5);
  EXPECT_EQ(arrived, (std::vector<std::string>{"A_fui", "B_atlas0", "C"}));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(h->status(), engine::LoadStatus::Succeeded);
  EXPECT_EQ(h->result()[1]->kind, engine::AssetKind::Texture);
  EXPECT_EQ(h->result()[1]->width, 2);
  // The batch has left the running list although the test still holds its handle.
  EXPECT_EQ(engine::Assets::runningCount(), 0u);
}

TEST_F(AssetsTest, LabelsJoinUnderTheUnionRuleAndCountEachAssetOnce) {
  engine::Assets::AddLabel("pack", "Assets/FGUI/Res/A_fui.bytes");
  engine::Assets::AddLabel("pack", "Assets/Config/Dict/C.bytes");
  int n = 0;
  // The label stands for A and C, and A is also asked for directly. The union is {A, C}, so the
  // callback runs twice, not three times.
  auto h = engine::Assets::LoadBatch({"pack", "Assets/FGUI/Res/A_fui.bytes"}, [&](const engine::AssetPtr&) { ++n; });
  Step(10);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(h->status(), engine::LoadStatus::Succeeded);
}

struct FailCase {
  const char* name;
  std::string file;     // written to ui/X.png when not empty
  bool forced;
  const char* expect;   // part of the error text
};

// Joins the files of AssetsTest with a FailCase parameter, so one test body covers the different
// ways to fail.
class AssetFailures : public AssetsTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(AssetFailures, FailedBatchCompletesAsFailedNamingTheAddress) {
  const auto& c = GetParam();
  if (!c.file.empty()) data_.Write("ui/X.png", c.file);
  if (c.forced) engine::Assets::SetFailing("Assets/FGUI/Res/A_fui.bytes", true);
  // The forced case uses a file that exists and would otherwise load, so the failure can come only
  // from SetFailing. The other cases use X.png, which is absent when the case gives no contents.
  const std::string bad = c.forced ? "Assets/FGUI/Res/A_fui.bytes" : "Assets/FGUI/Res/X.png";
  bool done = false;
  auto h = engine::Assets::LoadBatch({bad}, {}, [&](engine::AssetBatch&) { done = true; });
  Step(5);
  // A failed batch still calls its completion callback, so callers must look at the status and not
  // take completion for success.
  ASSERT_TRUE(done);
  EXPECT_EQ(h->status(), engine::LoadStatus::Failed);
  EXPECT_NE(h->error().find(bad), std::string::npos) << h->error();
  EXPECT_NE(h->error().find(c.expect), std::string::npos) << h->error();
}

INSTANTIATE_TEST_SUITE_P(Cases, AssetFailures,
                         ::testing::Values(FailCase{"missing", "", false, "no asset"},
                                           FailCase{"corruptPng", "not a png at all", false, "not a valid PNG"},
                                           FailCase{"truncatedPng", kPng.substr(0, 12), false, "not a valid PNG"},
                                           FailCase{"forced", "", true, "forced"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetsTest, HeldAddressWaitsUntilReleasedAndDelayAddsFrames) {
  engine::Assets::SetDelayFrames(3);
  engine::Assets::Hold("Assets/FGUI/Res/A_fui.bytes");
  auto h = engine::Assets::LoadBatch({"Assets/FGUI/Res/A_fui.bytes"});
  // Far more frames than the delay of 3, so it is the hold that keeps the batch open. The delay
  // runs out meanwhile, which is why one frame is enough after Unhold.
  Step(20);
  EXPECT_FALSE(h->isDone());
  engine::Assets::Unhold("Assets/FGUI/Res/A_fui.bytes");
  Step(1);
  EXPECT_EQ(h->status(), engine::LoadStatus::Succeeded);
}

TEST_F(AssetsTest, ReleasedBatchStopsCallingBack) {
  int n = 0;
  // Both callbacks raise the same counter. A final 1 therefore proves that neither the second
  // asset nor the completion came after the release.
  auto h = engine::Assets::LoadBatch({"Assets/FGUI/Res/A_fui.bytes", "Assets/Config/Dict/C.bytes"},
                                     [&](const engine::AssetPtr&) { ++n; }, [&](engine::AssetBatch&) { ++n; });
  Step(1);
  engine::Assets::Release(h);
  Step(5);
  EXPECT_EQ(n, 1);
  // Releasing also empties the result, so assets needed later must be taken out before.
  EXPECT_TRUE(h->result().empty());
}

TEST_F(AssetsTest, ExceptionInACallbackIsLoggedAndOtherBatchesGoOn) {
  bool other = false;
  // The returned handle is dropped, and the batch still runs to its end. This one is requested
  // first, so its exception comes up before the other batch completes.
  engine::Assets::LoadBatch({"Assets/FGUI/Res/A_fui.bytes"}, {},
                            [](engine::AssetBatch&) { throw std::runtime_error("boom"); });
  engine::Assets::LoadBatch({"Assets/Config/Dict/C.bytes"}, {}, [&](engine::AssetBatch&) { other = true; });
  Step(3);
  EXPECT_TRUE(other);
  EXPECT_TRUE(log_.Contains("boom"));
}

TEST_F(AssetsTest, BatchesDeliverInOneFrameByPriorityThenInRequestOrder) {
  std::vector<std::string> order;
  // The returned callback copies the tag, because it runs long after the parameter is gone. The
  // list is taken by reference and outlives the batches' callbacks.
  auto record = [&](const std::string& tag) {
    return [&order, tag](const engine::AssetPtr& a) { order.push_back(tag + ":" + a->name); };
  };
  auto done = [&](const std::string& tag) { return [&order, tag](engine::AssetBatch&) { order.push_back(tag + ":done"); }; };
  const std::string a = "Assets/FGUI/Res/A_fui.bytes", c = "Assets/Config/Dict/C.bytes";
  auto low = engine::Assets::LoadBatch({a}, record("low"), done("low"));
  auto high = engine::Assets::LoadBatch({c}, record("high"), done("high"), 100);
  auto mid1 = engine::Assets::LoadBatch({a}, record("mid1"), done("mid1"), 5);
  auto mid2 = engine::Assets::LoadBatch({c}, record("mid2"), done("mid2"), 5);
  EXPECT_EQ(high->priority(), 100);
  EXPECT_EQ(low->priority(), 0);
  // The limit of one asset per frame holds per batch, so four batches of one asset finish in the
  // same frame. They go by priority 100, 5, 5, 0, and the tie at 5 is settled by request order.
  Step(1);
  EXPECT_EQ(order, (std::vector<std::string>{"high:C", "high:done", "mid1:A_fui", "mid1:done", "mid2:C", "mid2:done",
                                             "low:A_fui", "low:done"}));
}

TEST_F(AssetsTest, AHeldHighPriorityBatchDoesNotStopTheOthers) {
  std::vector<std::string> order;
  engine::Assets::Hold("Assets/Config/Dict/C.bytes");
  auto high = engine::Assets::LoadBatch({"Assets/Config/Dict/C.bytes"},
                                        [&](const engine::AssetPtr& x) { order.push_back(x->name); }, {}, 9);
  auto low = engine::Assets::LoadBatch({"Assets/FGUI/Res/A_fui.bytes"},
                                       [&](const engine::AssetPtr& x) { order.push_back(x->name); });
  Step(3);
  // The held batch has priority 9 against 0 but does not block the queue. It is passed over until
  // its address is released.
  EXPECT_EQ(order, (std::vector<std::string>{"A_fui"}));
  EXPECT_EQ(low->status(), engine::LoadStatus::Succeeded);
  engine::Assets::Unhold("Assets/Config/Dict/C.bytes");
  Step(3);
  EXPECT_EQ(order, (std::vector<std::string>{"A_fui", "C"}));
  EXPECT_EQ(high->status(), engine::LoadStatus::Succeeded);
}

}  // namespace

// Addressed templates: built when the batch completes, never inside the call;
// failures answer null; a parent that went in between cancels the build.
class AssetInstantiateTest : public AssetsTest {
 protected:
  // Covers the forms a prefab may take: "gun" points to a template file, "box" is the template
  // itself, "broken" is not JSON, and "list" is valid JSON but not an object.
  AssetInstantiateTest() {
    data_.Write("resources/parts/gun.json", R"({"name": "gun", "children": [{"name": "barrel"}]})");
    data_.Write("assets/Res/gun.prefab", R"({"template": "parts/gun"})");
    data_.Write("assets/Res/box.prefab", R"({"name": "box"})");
    data_.Write("assets/Res/broken.prefab", "{not json");
    data_.Write("assets/Res/list.prefab", "[1, 2]");
  }
  // The count is needed beside the handle, since a null "made" alone cannot tell a failed build
  // from one that has not answered.
  struct Result {
    int calls = 0;
    engine::Handle<engine::Object> made;
  };
  engine::AssetHandle Start(const std::string& address, Result& r, engine::Object* parent = nullptr) {
    // The callback keeps a reference to r, so the Result must live until the build has answered or
    // has been released.
    return engine::Assets::InstantiateAsync(
        address,
        [&r](engine::Object* o) {
          ++r.calls;
          r.made = o;
        },
        parent);
  }
};

TEST_F(AssetInstantiateTest, BuildsTheTemplateInALaterFrameUnderItsParent) {
  engine::Object* host = engine::Object::Create("host");
  // A label can stand in for the address, here leading to a single prefab.
  engine::Assets::AddLabel("Gun", "Assets/Res/gun.prefab");
  Result r;
  Start("Gun", r, host);
  EXPECT_EQ(r.calls, 0);
  Step(3);
  ASSERT_EQ(r.calls, 1);
  ASSERT_NE(r.made.get(), nullptr);
  EXPECT_EQ(r.made->name(), "gun");
  EXPECT_EQ(r.made->parent(), host);
  EXPECT_NE(r.made->FindChild("barrel"), nullptr);
  Step(3);
  EXPECT_EQ(r.calls, 1);
}

TEST_F(AssetInstantiateTest, FailuresAnswerNull) {
  const char* cases[] = {"Assets/Res/none.prefab", "Assets/Res/broken.prefab", "Assets/Res/list.prefab"};
  for (const char* address : cases) {
    SCOPED_TRACE(address);
    Result r;
    Start(address, r);
    Step(3);
    // A failure is answered once with null, so callers that wait for the callback do not wait
    // forever.
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.made.get(), nullptr);
  }
}

TEST_F(AssetInstantiateTest, AGoneParentOrAReleaseCancelsTheBuild) {
  engine::Object* host = engine::Object::Create("host");
  Result gone;
  Start("Assets/Res/box.prefab", gone, host);
  // The parent goes after the request but before the frame that would build. The callback still
  // comes once, with null, and no box is left without its parent.
  engine::Object::Destroy(host);
  Step(3);
  EXPECT_EQ(gone.calls, 1);
  EXPECT_EQ(gone.made.get(), nullptr);
  EXPECT_EQ(engine::Object::FindByName("box"), nullptr);

  Result released;
  auto h = Start("Assets/Res/box.prefab", released);
  engine::Assets::Release(h);
  Step(3);
  // Unlike a lost parent, a release gives no answer at all, so code that releases must not wait
  // for the callback.
  EXPECT_EQ(released.calls, 0);
  EXPECT_EQ(engine::Object::FindByName("box"), nullptr);
}
