#pragma once
// The game's own tree variable types, the cover-point record and the names of
// the tree variables that game code reads and writes.
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

// One cover point of an enemy: the cover object's name ("blindage_" + number),
// its physics layer and which point of it (0 centre, 1 left, 2 right).
struct Blindage {
  std::string name;
  int layer = 0;
  int point = 0;
  friend bool operator==(const Blindage&, const Blindage&) = default;
};

// A map kept in insertion order (the skill tasks walk it in that order).
template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;
  V* Find(const K& key) {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  const V* Find(const K& key) const { return const_cast<OrderedMap*>(this)->Find(key); }
  // Adds the key at the end, or replaces its value.
  void Set(const K& key, V value) {
    if (V* v = Find(key)) *v = std::move(value);
    else entries_.emplace_back(key, std::move(value));
  }
  bool Contains(const K& key) const { return Find(key) != nullptr; }
  void Clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

 private:
  std::vector<Entry> entries_;
};

// A variable value that may hold nothing; its text form is "null", or the
// element count followed by " Objects".
template <class T>
class SharedValueOf {
 public:
  using ValueType = T;
  SharedValueOf() = default;
  SharedValueOf(T value) : mValue(std::move(value)) {}  // NOLINT: made from a plain value

  // The value, made empty first when none is held.
  T& Value() {
    if (!mValue) mValue.emplace();
    return *mValue;
  }
  void Value(T value) { mValue = std::move(value); }
  bool HasValue() const { return mValue.has_value(); }
  std::size_t Count() const { return mValue ? mValue->size() : 0; }

  std::any GetValue() const { return mValue ? std::any(*mValue) : std::any(); }
  // Takes a value of the held type; anything else leaves no value.
  void SetValue(const std::any& value) {
    if (const T* v = std::any_cast<T>(&value)) mValue = *v;
    else mValue.reset();
  }
  std::string ToString() const { return mValue ? std::to_string(mValue->size()) + " Objects" : "null"; }

  std::optional<T> mValue;
};

struct SharedVec3List : SharedValueOf<std::vector<glm::vec3>> {
  using SharedValueOf::SharedValueOf;
};
struct SharedDicVec3 : SharedValueOf<OrderedMap<glm::vec3, Blindage>> {
  using SharedValueOf::SharedValueOf;
};
struct SharedFloatDic : SharedValueOf<OrderedMap<std::string, float>> {
  using SharedValueOf::SharedValueOf;
};
struct SharedListStr : SharedValueOf<std::vector<std::string>> {
  using SharedValueOf::SharedValueOf;
};

// Makes the four types known to tree assets under their own names (per run).
void RegisterTreeVariableTypes();

// Names of the tree variables that game code reads or writes.
namespace TreeVariable {
inline constexpr const char* m_aiState = "m_aiState";
inline constexpr const char* m_lastAiState = "m_lastAiState";
inline constexpr const char* m_aiRandom = "m_aiRandom";
inline constexpr const char* m_aiTime = "m_aiTime";
inline constexpr const char* m_aniTime = "m_aniTime";
inline constexpr const char* m_cdTime = "m_cdTime";
inline constexpr const char* m_sheetTime = "m_sheetTime";
inline constexpr const char* m_flyTim = "m_flyTim";
inline constexpr const char* m_axeTime = "m_axeTime";
inline constexpr const char* m_skillCdTime = "m_skillCdTime";
inline constexpr const char* m_lskillIds = "m_lskillIds";
inline constexpr const char* m_curSkillId = "m_curSkillId";
inline constexpr const char* m_nextTarget = "m_nextTarget";
inline constexpr const char* m_lastTarget = "m_lastTarget";
inline constexpr const char* m_preTarget = "m_preTarget";
inline constexpr const char* m_nextTargetIndex = "m_nextTargetIndex";
inline constexpr const char* m_allTarget = "m_allTarget";
inline constexpr const char* m_allTargetDic = "m_allTargetDic";
inline constexpr const char* m_allBlindageTarget = "m_allBlindageTarget";
inline constexpr const char* m_blindCount = "m_blindCount";
inline constexpr const char* m_allNextTarget = "m_allNextTarget";  // global
inline constexpr const char* NextPointDir = "NextPointDir";
inline constexpr const char* m_firstArrive = "m_firstArrive";
inline constexpr const char* m_target = "m_target";
inline constexpr const char* m_to = "m_to";
inline constexpr const char* m_from = "m_from";
inline constexpr const char* m_aimTarget = "m_aimTarget";
inline constexpr const char* m_rpg_target = "m_rpg_target";
inline constexpr const char* m_r_aim = "m_r_aim";
inline constexpr const char* m_stand = "m_stand";
inline constexpr const char* m_currentBulletCount = "m_currentBulletCount";
inline constexpr const char* m_attactId = "m_attactId";
inline constexpr const char* m_hit = "m_hit";
inline constexpr const char* m_alert = "m_alert";
inline constexpr const char* m_wave = "m_wave";
inline constexpr const char* m_guidspecial = "m_guidspecial";
inline constexpr const char* m_inviccbleTime = "m_inviccbleTime";
inline constexpr const char* m_camRot = "m_camRot";
inline constexpr const char* m_ActType = "m_ActType";
inline constexpr const char* m_TimeCount = "m_TimeCount";
inline constexpr const char* m_ActTimes = "m_ActTimes";
inline constexpr const char* m_EnterState = "m_EnterState";
inline constexpr const char* m_AttackMove = "m_AttackMove";
inline constexpr const char* SurrenderGo = "SurrenderGo";
inline constexpr const char* KidnapGO = "KidnapGO";
inline constexpr const char* WayIndex = "WayIndex";
// The shooter boss's float values that only its tree and its reset use.
inline constexpr const char* kShooterFloats[] = {"m_ActRandParam", "m_TimeCountParam", "m_AimTime",
                                                 "m_RandomAction", "m_RandomMin",      "m_RandomMax",
                                                 "m_actionRandom", "m_changeRandom",   "m_lastOtherTime"};
}  // namespace TreeVariable
