// Timed waits, state numbers, random draws, resets and table values. A begin
// task stores an end time (game seconds) in its variable only when no wait
// runs (0 or less); the matching test clears the variable once that time has
// passed.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "config/config_manager.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_model.h"
#include "enemies/tasks/enemy_task.h"
#include "engine/random.h"
#include "framework/data/global_data.h"

namespace {

namespace TV = TreeVariable;

// A cell of table boss_skill as a number; 0 where the table answers -1.
float SkillValue(const std::string& skillId, const std::string& column) {
  // The comparison below is exact, so a cell that really holds -1 also reads as 0, while other
  // negative values pass through unchanged.
  const float v = config::ConfigManager::GetCsvData("boss_skill").getFloatById(skillId, column);
  return v == -1 ? 0 : v;
}

// Starts a wait in `var` when none runs.
Status Begin(const VarRef<float>& var, float seconds) { return EnemyTask::BeginWait(var, seconds); }

// The shared end test for the waits, made once per variable. It passes when the stored time lies
// strictly before now, then writes 0 so that the matching begin task can start again. A variable
// already at 0 passes too once game time is above 0, so success alone does not prove that a wait
// was running.
template <const char* const* Var>
class TimerOver final : public EnemyTask {
  void AwakeTask() override { var_ = Use<float>(*Var); }
  Status OnUpdate() override {
    if (!var_ || !(var_.Get() < Now())) return Status::Failure;
    var_.Set(0);
    return Status::Success;
  }
  VarRef<float> var_;
};

// TimerOver takes the address of such a pointer as its template argument, so these must be objects
// with static storage; a string literal could not be passed directly.
constexpr const char* kAiTime = TV::m_aiTime;
constexpr const char* kAniTime = TV::m_aniTime;
constexpr const char* kCdTime = TV::m_cdTime;
constexpr const char* kSheetTime = TV::m_sheetTime;
constexpr const char* kFlyTime = TV::m_flyTim;

// Starts the m_aiTime wait, either with the fixed m_aiTime field or, when m_lowtime is set, with a
// random length between two values of the enemy's model. The two fields hold the names of those
// values, not numbers. Without a model the fixed length is used.
class SetAiTimeBegin final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_aiTime", wait_);
    f.Field("m_lowtime", low_);
    f.Field("m_uppertime", high_);
  }

 private:
  void AwakeTask() override { var_ = Use<float>(TV::m_aiTime); }
  Status OnUpdate() override {
    // Tested before the length is worked out, so no random number is drawn while a wait is
    // running.
    if (!var_ || var_.Get() > 0) return Status::Failure;
    float wait = wait_;
    if (!low_.empty())
      if (const EnemyModel* m = model())
        wait = engine::Random::Range(m->GetAiFloatValue(low_), m->GetAiFloatValue(high_));
    return Begin(var_, wait);
  }
  float wait_ = 0;
  std::string low_, high_;
  VarRef<float> var_;
};

class SetAniTimeBegin final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_aniTime", wait_); }

 private:
  void AwakeTask() override { var_ = Use<float>(TV::m_aniTime); }
  Status OnUpdate() override { return Begin(var_, wait_); }
  float wait_ = 0;
  VarRef<float> var_;
};

// Waits for the time between two shots: a fire rate of 4 gives 0.25 seconds. The end time goes
// into m_aniTime, the variable SetAniTimeBegin uses, so the two cannot run side by side and
// IsAniTimeOver ends either one.
class SetAttackTimeBegin final : public EnemyTask {
  void AwakeTask() override { var_ = Use<float>(TV::m_aniTime); }
  Status OnUpdate() override {
    const EnemyModel* m = model();
    WeaponData* w = m ? m->GetWeaponData() : nullptr;
    const float rate = w ? w->Weapon_fire_rate() : 0;
    // A weapon without a rate fires once a second.
    return Begin(var_, rate > 0 ? 1.0f / rate : 1.0f);
  }
  VarRef<float> var_;
};

class SetCdTimeBegin final : public EnemyTask {
  void AwakeTask() override { var_ = Use<float>(TV::m_cdTime); }
  Status OnUpdate() override {
    if (!var_ || var_.Get() > 0) return Status::Failure;
    const EnemyModel* m = model();
    const float low = m ? m->GetAiFloatValue("gap_lowerlimit") : 1;
    const float high = m ? m->GetAiFloatValue("gap_upperlimit") : 1;
    // Limits the cooldown to 1 to 30 seconds whatever the model says: a draw of 0.4 becomes 1 and
    // a draw of 45 becomes 30. Without a model both limits are 1, which gives 1 second.
    return Begin(var_, std::clamp(engine::Random::Range(low, high), 1.0f, 30.0f));
  }
  VarRef<float> var_;
};

// A wait whose length is the current skill's value in column m_param.
class SkillWait : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_param", param_); }

 protected:
  // Reads the skill id at the moment of the call, so the length follows the skill that is current
  // then. A subclass must bind curSkill_ and var_ in its AwakeTask first.
  float SkillWaitValue() const { return SkillValue(curSkill_.Get(), param_); }
  std::string param_;
  VarRef<std::string> curSkill_;
  VarRef<float> var_;
};

class SetSheetTimeBegain final : public SkillWait {
  void AwakeTask() override {
    curSkill_ = Use<std::string>(TV::m_curSkillId);
    var_ = Use<float>(TV::m_sheetTime);
  }
  Status OnUpdate() override {
    // Leaves early so that the table is read only when a wait can really start.
    if (!var_ || var_.Get() > 0) return Status::Failure;
    return Begin(var_, SkillWaitValue());
  }
};

class SetFlyTimeBegin final : public SkillWait {
  void AwakeTask() override {
    curSkill_ = Use<std::string>(TV::m_curSkillId);
    var_ = Use<float>(TV::m_flyTim);
  }
  // Fixes the length when the task starts; OnUpdate reuses it even if m_curSkillId changes in
  // between. SetSheetTimeBegain reads the table in OnUpdate instead.
  void OnStart() override { wait_ = SkillWaitValue(); }
  Status OnUpdate() override { return Begin(var_, wait_); }
  float wait_ = 0;
};

// Tells that a wait is within `before` seconds of its end, or past it. With an end time of 20 and
// `before` at 3 it passes once game time is above 17. It does not clear the variable, so it keeps
// passing until another task does.
class IsAiTimeOverBefore final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("before", before_);
    f.Field("m_times", times_);
  }

 private:
  // m_times names the variable to watch, which has to be a float; left empty, it means m_aiTime.
  void AwakeTask() override { var_ = Use<float>(times_.empty() ? TV::m_aiTime : times_.c_str()); }
  Status OnUpdate() override {
    // 0 or less means that no wait runs, and here that is a failure, unlike in TimerOver.
    if (!var_ || var_.Get() <= 0) return Status::Failure;
    return Result(Now() > var_.Get() - before_);
  }
  float before_ = 0;
  std::string times_;
  VarRef<float> var_;
};

class IsAiTimeZero final : public EnemyTask {
  void AwakeTask() override { var_ = Use<float>(TV::m_aiTime); }
  // Comparing a float with exactly 0 works here because the end tests and resets store a literal 0
  // and no computed value.
  Status OnUpdate() override { return Result(var_ && var_.Get() == 0); }
  VarRef<float> var_;
};

// --- state and random draws --------------------------------------------------------------------

class IsAiState final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_status", status_); }
  bool ret = false;

 private:
  void AwakeTask() override { state_ = Use<int>(TV::m_aiState); }
  Status OnUpdate() override {
    // The result is also kept in the public member ret, which holds the outcome of the latest
    // update. A tree without m_aiState gives false.
    ret = state_ && state_.Get() == status_;
    return Result(ret);
  }
  int status_ = 0;
  VarRef<int> state_;
};

// Enters a state with a clean slate. Zeroing m_aiTime and m_aniTime drops running waits so that
// the new state can begin its own, and zeroing m_aiRandom makes SetAiRandom draw again.
// m_lastAiState is not written here, so a task that relies on SetAiRevertState needs it set
// elsewhere.
class SetAiState final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_status", status_); }

 private:
  void AwakeTask() override {
    aiTime_ = Use<float>(TV::m_aiTime);
    random_ = Use<float>(TV::m_aiRandom);
    aniTime_ = Use<float>(TV::m_aniTime);
    state_ = Use<int>(TV::m_aiState);
  }
  Status OnUpdate() override {
    aiTime_.Set(0);
    random_.Set(0);
    aniTime_.Set(0);
    state_.Set(status_);
    return Status::Success;
  }
  int status_ = 0;
  VarRef<float> aiTime_, random_, aniTime_;
  VarRef<int> state_;
};

// Copies m_lastAiState back into m_aiState. Unlike SetAiState it leaves the waits and the random
// draw as they are, so the restored state carries on with them.
class SetAiRevertState final : public EnemyTask {
  void AwakeTask() override {
    state_ = Use<int>(TV::m_aiState);
    last_ = Use<int>(TV::m_lastAiState);
  }
  Status OnUpdate() override {
    state_.Set(last_.Get());
    return Status::Success;
  }
  VarRef<int> state_, last_;
};

class SetAiRandom final : public EnemyTask {
  void AwakeTask() override { random_ = Use<float>(TV::m_aiRandom); }
  Status OnUpdate() override {
    // 0 stands for "not drawn yet". A draw is kept until something zeroes it, so repeated runs and
    // several IsAiRandom tests in a row all see the same number.
    if (random_ && random_.Get() == 0) random_.Set(engine::Random::Value());
    return Status::Success;
  }
  VarRef<float> random_;
};

class IsAiRandom final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_aiRandom", column_); }

 private:
  void AwakeTask() override { random_ = Use<float>(TV::m_aiRandom); }
  Status OnUpdate() override {
    const EnemyModel* m = model();
    // Passes when the kept draw is strictly below the model's value, so that value acts as a
    // probability. A draw of 0.35 passes against 0.5 and fails against 0.3. Since the draw is
    // shared, successive tests need rising thresholds to split it into bands.
    return Result(m && random_ && random_.Get() < m->GetAiFloatValue(column_));
  }
  std::string column_;
  VarRef<float> random_;
};

class SetAttactIndex final : public EnemyTask {
  void AwakeTask() override { id_ = Use<int>(TV::m_attactId); }
  Status OnUpdate() override {
    // Draws afresh on each update, without the "keep the old draw" rule of SetAiRandom, so
    // IsAttactIndex should be asked before this runs again.
    id_.Set(engine::Random::Range(1, 3));
    return Status::Success;
  }
  VarRef<int> id_;
};

class IsAttactIndex final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_index", index_); }

 private:
  void AwakeTask() override { id_ = Use<int>(TV::m_attactId); }
  Status OnUpdate() override { return Result(id_ && id_.Get() == index_); }
  int index_ = 0;
  VarRef<int> id_;
};

// m_ActStatus: an AIActType number.
class ActStateTask : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_ActStatus", status_);
    // Has to follow the Field call, which fills status_ from the asset; before it, only the
    // default 0 would be checked.
    if (status_ < 0 || status_ > 14) f.Error("m_ActStatus is an AIActType (0 to 14)");
  }

 protected:
  void AwakeTask() override { act_ = Use<int>(TV::m_ActType); }
  int status_ = 0;
  VarRef<int> act_;
};

class SetActState final : public ActStateTask {
  Status OnUpdate() override {
    act_.Set(status_);
    return Status::Success;
  }
};

class IsActStete final : public ActStateTask {
  Status OnUpdate() override { return Result(act_ && act_.Get() == status_); }
};

// Reports the arrival of a later wave once. Several waves that start between two checks count as
// one: going from 2 to 5 passes a single time and stores 5.
class IsNewWave final : public EnemyTask {
  void AwakeTask() override {
    wave_ = Use<int>(TV::m_wave);
    // Starting from the present wave keeps waves that began before this tree from counting as new.
    wave_.Set(EnemyBornManager::LastWave());
  }
  Status OnUpdate() override {
    const int last = EnemyBornManager::LastWave();
    if (!wave_ || wave_.Get() >= last) return Status::Failure;
    wave_.Set(last);
    return Status::Success;
  }
  VarRef<int> wave_;
};

class IsAiLoaded final : public EnemyTask {
  Status OnUpdate() override {
    const EnemyModel* m = model();
    // An object without a model counts as not loaded, so a tree waiting on this task goes on
    // waiting.
    return Result(m && m->m_loaded);
  }
};

class SetActorStatus final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_status", status_);
    if (status_ != 0 && status_ != 1) f.Error("m_status is 0 (Normal) or 1 (Invincible)");
  }

 private:
  Status OnUpdate() override {
    // The cast relies on Bind having reported any number other than 0 and 1. Without a model
    // nothing is set, but the task still succeeds.
    if (EnemyModel* m = model()) m->m_enemyState = static_cast<EnemyModel::E_ENEMY_STATE>(status_);
    return Status::Success;
  }
  int status_ = 1;
};

class IsCamMoveDone final : public EnemyTask {
  Status OnUpdate() override {
    // Infinite mode never waits for the camera, whatever it is doing.
    if (GlobalData::CurModeType() == EN_MODETYPE::E_Infinite) return Status::Success;
    EnemyCameraActions* cam = engine::Service<EnemyCameraActions>();
    // Where no camera service exists there is nothing to wait for, so the answer is success.
    return Result(!cam || cam->GetActionIsOver());
  }
};

// --- resets ------------------------------------------------------------------------------------

// Sets each named variable of the tree back to its zero (whatever its type).
class ResetTask : public EnemyTask {
 protected:
  template <class T>
  void Zero(const char* name) {
    // Binds the variable now and writes it later: each stored function keeps its own reference,
    // and OnUpdate merely runs them all. This lets one list hold variables of different types. T
    // must be the variable's own type.
    vars_.push_back([v = Use<T>(name)] { v.Set(T{}); });
  }
  Status OnUpdate() override {
    for (auto& z : vars_) z();
    return Status::Success;
  }
  std::vector<std::function<void()>> vars_;
};

// Subclasses of ResetTask only list names in AwakeTask; the writing happens in OnUpdate. A
// variable added to this boss's tree that has to start over must be added to the loop of its type
// here.
class ResetKingData final : public ResetTask {
  void AwakeTask() override {
    for (const char* n : {TV::m_aiState, TV::m_guidspecial}) Zero<int>(n);
    for (const char* n : {TV::m_aiTime, TV::m_TimeCount, TV::m_inviccbleTime, TV::m_axeTime, TV::m_flyTim, TV::m_sheetTime})
      Zero<float>(n);
    for (const char* n : {TV::m_target, TV::m_to, TV::m_from}) Zero<glm::vec3>(n);
    // Goes round Zero because the neutral rotation is the identity, not four zeros. GLM's
    // constructor takes w first, hence the leading 1.
    vars_.push_back([v = Use<glm::quat>(TV::m_camRot)] { v.Set(glm::quat(1, 0, 0, 0)); });
  }
};

class ResetCowBoyData final : public ResetTask {
  void AwakeTask() override {
    for (const char* n : {TV::m_aiState, TV::m_currentBulletCount}) Zero<int>(n);
    for (const char* n : {TV::m_aiTime, TV::m_TimeCount, TV::m_aniTime, TV::m_sheetTime, TV::m_flyTim}) Zero<float>(n);
    for (const char* n : {TV::m_nextTarget, TV::m_lastTarget, TV::m_rpg_target}) Zero<glm::vec3>(n);
  }
};

class ResetBossShooterData final : public ResetTask {
  void AwakeTask() override {
    for (const char* n : {TV::m_currentBulletCount, TV::m_aiState, TV::m_ActType, TV::m_ActTimes, TV::m_EnterState})
      Zero<int>(n);
    for (const char* n : {TV::m_TimeCount, TV::m_r_aim}) Zero<float>(n);
    // These names live in an array beside the other variable names, so a float added there is
    // reset here without a change to this class.
    for (const char* n : TV::kShooterFloats) Zero<float>(n);
    for (const char* n : {TV::m_nextTarget, TV::m_lastTarget, TV::m_preTarget, TV::m_rpg_target}) Zero<glm::vec3>(n);
    Zero<bool>(TV::m_AttackMove);
  }
};

// --- table values -----------------------------------------------------------------------------

class GetSheetValueBase {
 public:
  GetSheetValueBase(std::string p1, std::string p2, EnemyModel* m)
      : m_param1(std::move(p1)), m_param2(std::move(p2)), m_enemyModel(m) {}
  // GetValueFromSheet deletes its reader through a pointer to this base, which requires a virtual
  // destructor.
  virtual ~GetSheetValueBase() = default;
  virtual float GetValue() { return 0; }

 protected:
  std::string m_param1, m_param2;
  // Not owned: the model has to outlive the reader. When it is null, both readers answer 0.
  EnemyModel* m_enemyModel;
};

class GetValueFromEnemyAi final : public GetSheetValueBase {
 public:
  using GetSheetValueBase::GetSheetValueBase;
  // Uses only the first parameter, the name of the model's value; the second is ignored.
  float GetValue() override { return m_enemyModel ? m_enemyModel->GetAiFloatValue(m_param1) : 0; }
};

class GetValueFromSkill final : public GetSheetValueBase {
 public:
  using GetSheetValueBase::GetSheetValueBase;
  // Looks up in two steps: the first parameter names the model's text value that holds a skill id,
  // and the second names the column of boss_skill to read for that id.
  float GetValue() override { return m_enemyModel ? SkillValue(m_enemyModel->GetAiStrValue(m_param1), m_param2) : 0; }
};

// Copies one table value into a shared variable. Bind picks up the table number and the
// parameters, AwakeTask builds the reader for that table, and OnUpdate asks it again each time, so
// the order Bind, AwakeTask, OnUpdate matters.
class GetValueFromSheet final : public EnemyTask {
 public:
  enum SheetName { None = 0, EnemyAI = 1, Skill = 2, Max = 3 };
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_sheetName", sheet_);
    f.Field("m_param1", param1_);
    f.Field("m_param2", param2_);
    f.Field("m_sharedValue", value_);
    if (sheet_ != EnemyAI && sheet_ != Skill) f.Error("m_sheetName must name a table: 1 (EnemyAI) or 2 (Skill)");
  }

 private:
  void AwakeTask() override {
    // The model is fetched once here and kept by the reader, so a model that appears later is not
    // picked up.
    if (sheet_ == EnemyAI) reader_ = std::make_unique<GetValueFromEnemyAi>(param1_, param2_, model());
    else if (sheet_ == Skill) reader_ = std::make_unique<GetValueFromSkill>(param1_, param2_, model());
  }
  Status OnUpdate() override {
    // Only a table number other than 1 or 2 leaves the reader empty; Bind has already reported
    // that as an error.
    if (!reader_) return Status::Failure;
    value_.Set(reader_->GetValue());
    return Status::Success;
  }
  int sheet_ = None;
  std::string param1_, param2_;
  engine::bt::Shared<float> value_;
  std::unique_ptr<GetSheetValueBase> reader_;
};

class GetSkillParam final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_skillId", skillId_);
    f.Field("m_param", param_);
    f.Field("m_targetParam", target_);
  }

 private:
  Status OnUpdate() override {
    // The skill id is a shared value read on each update, so the same task can serve whichever
    // skill the tree has put there. Unlike GetValueFromSkill it needs no model.
    target_.Set(SkillValue(skillId_.Get(), param_));
    return Status::Success;
  }
  engine::bt::Shared<std::string> skillId_;
  std::string param_;
  engine::bt::Shared<float> target_;
};

}  // namespace

void RegisterTimerTasks() {
  using engine::bt::TaskFactory;
  TaskFactory::Register<SetAiTimeBegin>("SetAiTimeBegin");
  TaskFactory::Register<SetAniTimeBegin>("SetAniTimeBegin");
  TaskFactory::Register<SetAttackTimeBegin>("SetAttackTimeBegin");
  TaskFactory::Register<SetCdTimeBegin>("SetCdTimeBegin");
  TaskFactory::Register<SetSheetTimeBegain>("SetSheetTimeBegain");
  TaskFactory::Register<SetFlyTimeBegin>("SetFlyTimeBegin");
  // The end tests share one template and differ only in the variable bound to them. The string is
  // the name the factory knows the task by, so it need not match a class name, but changing it
  // breaks trees that use it.
  TaskFactory::Register<TimerOver<&kAiTime>>("IsAiTimeOver");
  TaskFactory::Register<TimerOver<&kAniTime>>("IsAniTimeOver");
  TaskFactory::Register<TimerOver<&kCdTime>>("IsCdTimeOver");
  TaskFactory::Register<TimerOver<&kSheetTime>>("IsSheetTimeOver");
  TaskFactory::Register<TimerOver<&kFlyTime>>("IsFlyTimeEnd");
  TaskFactory::Register<IsAiTimeOverBefore>("IsAiTimeOverBefore");
  TaskFactory::Register<IsAiTimeZero>("IsAiTimeZero");
  TaskFactory::Register<IsAiState>("IsAiState");
  TaskFactory::Register<SetAiState>("SetAiState");
  TaskFactory::Register<SetAiRevertState>("SetAiRevertState");
  TaskFactory::Register<SetAiRandom>("SetAiRandom");
  TaskFactory::Register<IsAiRandom>("IsAiRandom");
  TaskFactory::Register<SetAttactIndex>("SetAttactIndex");
  TaskFactory::Register<IsAttactIndex>("IsAttactIndex");
  TaskFactory::Register<SetActState>("SetActState");
  TaskFactory::Register<IsActStete>("IsActStete");
  TaskFactory::Register<IsNewWave>("IsNewWave");
  TaskFactory::Register<IsAiLoaded>("IsAiLoaded");
  TaskFactory::Register<SetActorStatus>("SetActorStatus");
  TaskFactory::Register<IsCamMoveDone>("IsCamMoveDone");
  TaskFactory::Register<ResetKingData>("ResetKingData");
  TaskFactory::Register<ResetCowBoyData>("ResetCowBoyData");
  TaskFactory::Register<ResetBossShooterData>("ResetBossShooterData");
  TaskFactory::Register<GetValueFromSheet>("GetValueFromSheet");
  TaskFactory::Register<GetSkillParam>("GetSkillParam");
}
