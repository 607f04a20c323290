#pragma once
// Energy: a stored amount that regenerates one point every `renew_time`
// seconds up to the regeneration limit, can be raised up to the store limit by
// rewards and purchases, is bought with diamonds at a price by today's
// purchase number and spent by the older level start. The time the game was
// away is made up from the date server's clock at each focus gain. Three free
// windows of the day (12:00-14:00, 18:00-20:00, 21:00-23:00, ends included)
// make the daily energy missions complete.
//
// Whatever the route (rewards, purchases, regeneration, the offline make-up,
// spending, stored values read back), energy stays within 0 and the store
// limit. The offline make-up counts only time the game did not run: the
// seconds the game ran since the last reckoning are kept with the energy and
// taken off the span between two server times, so no point is earned twice;
// a server time before the last reckoning gives nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/component.h"
#include "engine/listeners.h"
#include "meta/services.h"

// The numbers of the energy store.
class EnergyData {
 public:
  // Limits from table physical_strength_renew (first row); full energy, purchase 1.
  void Init();
  // The price and amount of purchase number `count` (rows 1..10; above 10 row 10).
  void SetBuyEnergyInfo(std::int32_t count);

  std::int32_t m_curEnergy = 0;
  std::int32_t m_saveLimit = 0;
  std::int32_t m_recoverLimit = 0;
  std::int32_t m_recoverLimitBase = 0;
  float m_recoverTime = 0;
  std::int32_t m_buyCount = 1;
  std::int32_t m_needDiamond = 0;
  std::int32_t m_addEnergy = 0;
};

enum class EN_TASKENERGY : std::int32_t { Morning = 0, Noon = 1, Afternoon = 2 };

class EnergyMgr final : public meta::EnergyStore {
 public:
  // The current context's instance, created on first use.
  static EnergyMgr& Instance();
  ~EnergyMgr() override;

  // Start-up: the numbers, the hero's limit bonus, the stored state (or the
  // first-run flag), the "EnergySystem" object and the server-time handler.
  void Init();
  void AddEnergy(std::int32_t n) override;
  bool UseEnergy(std::int32_t n);
  // Takes the price in diamonds and gives the purchase's energy; refused, with
  // nothing taken, when the diamonds are short or the store is already full.
  bool BuyEnergy();
  void UpdateEnergyLimitUp(std::int32_t value);
  // Opens the purchase board with the next purchase under `title`, unless one is open.
  void ShowBuyBoard(const std::string& title);

  std::int32_t getCurrentEnergy() const { return m_myData ? m_myData->m_curEnergy : 0; }
  bool IsRecoverOver() const;
  std::int32_t GetMinute() const;
  std::int32_t GetSecond() const;
  float GetPercent() const;

  // One frame of regeneration over `seconds` of real time.
  void Breath(double seconds);
  // The free-window step by the device's time of day.
  void OnCheckTime();
  // Runs the window step and answers that window's state (0 closed, 1 open, 2 taken).
  std::int32_t GetTimeOver(EN_TASKENERGY index);
  // Marks a window's state (the mission screen marks a collected window 2).
  void SetTimeOver(EN_TASKENERGY index, std::int32_t state);

  void LoadEnergyTask();
  void SaveEnergyTask() override;
  void ResetEnergyTask();
  void ResetBuyCount();
  void Load();
  void Save();
  bool IsFirst();
  // RETURNENERGYTIME: the offline make-up from the network time.
  void OnRequestTime(bool ok);

  const EnergyData* data() const { return m_myData.get(); }
  float m_beginTime = 0;
  // Wall-clock text of the last reckoning's network time; kZeroTime until the first.
  std::string m_lastConnetTime;
  std::array<std::int32_t, 3> m_timeOverArray{};
  // Real seconds the game ran since the last reckoning.
  double m_onlineSpan = 0;
  engine::Handle<engine::Object> m_energySystem;
  engine::Handle<engine::Object> m_onlyObj;  // the open purchase board

  static constexpr const char* kZeroTime = "0001-01-01 00:00:00";

 private:
  void Create();
  void AddRecoverEnergy(std::int64_t points, double elapsed);
  void SetEnergy(std::int64_t value);

  std::unique_ptr<EnergyData> m_myData;
  engine::Subscription m_requestTime;
};

// The scene object (with the network time component) that drives energy and the online time each frame, runs the
// local day check when created and saves on focus loss and at quit.
class EnergySystem : public engine::Component {
 public:
  // Seconds between two free-window steps.
  static constexpr double kWindowCheckSeconds = 60;

  void Awake() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
  // True (and today stored under "OnlineDay") when the local date differs from the stored one.
  static bool LocalCheckNewDay();

 private:
  double m_sinceWindowCheck = kWindowCheckSeconds;  // the first frame checks
};
