#pragma once
// Activity list replies made in the test, and a profile whose clock is fake.
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/value.h"
#include "engine/zlib_stream.h"
#include "meta/ud_act_mgr.h"
#include "meta_fixture.h"

namespace testing_support {

inline constexpr const char* kAlways = "2020-01-01 00:00:00";
inline constexpr const char* kNever = "2099-12-31 23:59:59";

// One element of the reply; Reward members are added by Reply().
struct Element {
  int id = 12, status = 1, classify = 2, mode = 4;
  std::string begin = kAlways, end = kNever;
  double drop = 1, exp = 1;
  engine::Value::Object extra;
};

// The JSON text of the elements, each with `rewards` Reward members of one
// diamond entry (element i gets as many as the shipped table active says when
// `rewards` is negative).
inline std::string ReplyJson(const std::vector<Element>& elements) {
  using engine::Value;
  const auto counts = activity::RewardCounts();
  Value::Array out;
  for (size_t i = 0; i < elements.size(); ++i) {
    const auto& e = elements[i];
    Value::Object o{{"active_ID", Value(e.id)},          {"Status", Value(e.status)}, {"Classify", Value(e.classify)},
                    {"Mode", Value(e.mode)},             {"Name", Value("act" + std::to_string(e.id))},
                    {"StartTime", Value(e.begin)},       {"Deadline", Value(e.end)},
                    {"DropRate", Value(e.drop)},         {"ExpRate", Value(e.exp)}};
    const int n = i < counts.size() ? counts[i] : 0;
    for (int k = 1; k <= n; ++k)
      o["Reward" + std::to_string(k)] = Value(Value::Array{
          Value(Value::Object{{"type", Value(1)}, {"ID", Value(8888)}, {"nub", Value(10 * k)}})});
    for (const auto& [key, v] : e.extra) o[key] = v;
    out.push_back(Value(std::move(o)));
  }
  return Value(std::move(out)).ToJson();
}
inline std::string Reply(const std::vector<Element>& elements) { return engine::Deflate(ReplyJson(elements)); }

class ActivityTest : public MetaTest {
 protected:
  // 2025-03-04 12:00:00 at UTC+1.
  static constexpr std::int64_t kNow = 1741086000;
  void SetUp() override {
    engine::Clock::SetFake(kNow, 60);
    MetaTest::SetUp();
  }
  void StartProfile() override {
    MetaTest::StartProfile();
    // The activities answer the profile and the lobby as in the game.
    engine::Context::Current().Install<profile::ActivityStatistics, UDActMgr>();
    engine::Context::Current().Install<meta::ServerActivities, UDActMgr>();
    UDActMgr::Instance();
  }
  UDActMgr& acts() { return UDActMgr::Instance(); }
  bool Read(const std::vector<Element>& elements) { return acts().ReadReply(Reply(elements), activity::BodyForm::Zlib); }
  static std::vector<int> Ids(const std::vector<UDAct>& list) {
    std::vector<int> ids;
    for (const auto& a : list) ids.push_back(a.m_id);
    return ids;
  }
  UDAct& OpenAct(int index = 0) { return acts().m_openActList.at(static_cast<size_t>(index)); }
  std::vector<int> States(int index = 0) {
    std::vector<int> s = OpenAct(index).m_mission.m_tasksStates;
    return s;
  }
};

}  // namespace testing_support
