#pragma once
// The owner of the player's arsenal: which of the eighteen guns are owned and
// whether each has been looked at, the level of each of the seven parts of
// every gun, the gun the arsenal shows, equipping, unlocking and part upgrades.
// Every change is written to stored preferences at once; an upgrade (price,
// materials, counters and level) is stored as one unit.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/weapons/weapon_ids.h"
#include "profile/services.h"

class WeaponDataManager final : public profile::WeaponStore {
 public:
  enum class EN_WEAPONPART : std::int32_t {
    None = 0, Barrel = 1, Magazine = 2, GunBody = 3, GunStock = 4, GunSight = 5, GunTrigger = 6, Grip = 7
  };

  struct CL_WEAPONINFO {
    std::int32_t m_id = 0;
    bool m_isLock = true;
    std::int32_t m_obtainState = 0;  // 0 not obtained, 1 new, 2 looked at
    bool Lock() const { return m_isLock; }
  };

  struct ST_SAVEPARTS {
    std::int32_t m_weaponUniteID = 0;
    std::int32_t m_weaponUniteCount = 1;
    std::int32_t m_count = weapon_ids::kPartCount;
    std::array<std::int32_t, weapon_ids::kPartCount> m_level{};  // PartLevelId by part index
  };

  struct ST_WEAPONREQUESTINFO {
    std::int32_t m_id = 0;
    std::int32_t m_count = 0;
  };

  // One row of wpn_parts with its cost row.
  struct ST_WEAPONPART {
    std::int32_t m_id = -1;
    std::int32_t m_level = -1;
    std::int32_t m_combat = -1;
    std::int32_t m_attack = -1;
    float m_penetrate = -1, m_crit = -1, m_rateSpeed = -1, m_size = -1, m_reloadSpeed = -1, m_accuracy = -1,
          m_recoil = -1;
    std::int32_t m_needGold = -1;
    std::int32_t m_needDiamond = -1;
    std::int32_t m_reqestCount = 0;
    std::vector<ST_WEAPONREQUESTINFO> m_requestMaters;
    float m_success = -1;  // chance of a gold upgrade, 0..1
    std::string m_costID = "-1";
  };

  static constexpr std::int32_t WEAPONALLNUM = 18;
  static constexpr std::int32_t WEAPON_TYPE_NUM = 4;
  static constexpr std::int32_t WEAPONMAXLEVEL = weapon_ids::kMaxPartLevel;
  static constexpr std::int32_t WEAPONCOMPARELEVEL = 0;
  static constexpr std::int32_t WEAPONCOMPAREMAX = 1;
  static constexpr std::int32_t WEAPONPARTALLNUM = weapon_ids::kPartCount;
  static constexpr std::int32_t WEAPON_TUJI_NUM = 6, WEAPON_SNIPER_NUM = 6, WEAPON_MACHINE_NUM = 6;
  static constexpr const char* KeyTujiGun = "tujiGun";
  static constexpr const char* KeySniperGun = "sniperGun";
  static constexpr const char* KeyMachineGun = "machineGun";

  // The current context's manager, created on first use.
  static WeaponDataManager& Instance();
  static WeaponDataManager& instance() { return Instance(); }

  WeaponDataManager();
  ~WeaponDataManager() override;

  // The success roll of gold upgrades: a uniform number in [0, 1] (both ends
  // included) from engine::Random. Tests replace it; null restores it.
  void SetRollForTests(std::function<float()> roll);

  // ---- life and storage ----
  void weaponDataInitLocal();
  // Builds the part levels from the stored keys, loads the class lists and
  // writes everything back, so that every key exists from the first start.
  void LoadWeapons() override;
  void loadWeaponData();
  void saveWeaponData();
  void weaponDataSave() {}
  void SaveWeaponLevels() override;
  void SaveWeaponLocks() override { saveWeaponData(); }

  // ---- arsenal navigation ----
  void weponChangeType(std::int32_t weaponClass);
  void weaponGotoIndex(std::int32_t index);
  // Steps within the class, clamped at its ends; with m_showAllWeapon set the
  // three classes make one row (a step past a class's end enters the next).
  void weponChange(std::int32_t step);
  // Whether a step left (right) would stay on the gun shown.
  bool IsFirstShown() const;
  bool IsLastShown() const;
  void weaponChangeCompareMode(std::int32_t mode);
  bool weaponIsLocked() const { return m_curUiWeapon().m_isLock; }
  std::int32_t getWeaponId() const { return m_curUiWeapon().m_id; }
  std::int32_t getCurrentWeaponWithLevelId() const;
  // The position of the shown gun among the rows of table wpnConfig; -1 when
  // it has no row.
  std::int32_t m_currentDataIndex() const;
  // The arsenal looked at a gun: a new one (state 1) becomes looked at (2).
  void MarkLookedAt(std::int32_t weaponId);

  // ---- loadout and ownership ----
  bool weponEquip();
  bool weaponEquip(const CL_WEAPONINFO& info, std::int32_t slot);
  void weaponUnLock(std::int32_t id);
  bool IsNoHaveGunById(std::int32_t id) override;
  std::int32_t getWeaponHaveNum() const;
  std::int32_t getWeaponStarLevel(std::int32_t id) const;
  bool IsHaveFiveStarGun() const { return m_haveFiveStarGun; }
  bool IsHaveFourStarTJGun() const;
  bool IsHaveFourStarJJGun() const;
  bool IsHaveNewWeaponByType(std::int32_t weaponClass) const;
  bool weponCanEquip() const { return true; }
  std::int32_t getCurrentWeaponLevel() const { return 1; }
  std::int32_t getWeaponLevel(std::int32_t id) const { return id % 1000; }
  // The record of a player gun; null for another id.
  const CL_WEAPONINFO* FindWeapon(std::int32_t id) const;

  // ---- part levels and stats ----
  std::int32_t GetPartID(std::int32_t w, std::int32_t partIndex) const;
  std::int32_t GetPartConfigID(std::int32_t w, std::int32_t part) const { return GetPartID(w, part - 1); }
  std::int32_t GetPartTrueID(std::int32_t part, std::int32_t w) const { return part == 0 ? 0 : GetPartID(w, part - 1); }
  std::int32_t GetPartTrueID(std::int32_t part) const { return GetPartTrueID(part, CurrentGunId()); }
  std::int32_t GetPartMaxLevel(std::int32_t part, std::int32_t w) const;
  std::int32_t GetPartMaxLevel(std::int32_t part) const { return GetPartMaxLevel(part, CurrentGunId()); }
  // Adds to the stored id of one part (in memory; the caller saves). A level
  // outside 1..40 is refused (logged) so that a part id never leaves its part.
  void AddPartLevel(std::int32_t w, std::int32_t partIndex, std::int32_t add);
  void SetPartLevel(std::int32_t w, std::int32_t partIndex, std::int32_t level) override {
    AddPartLevel(w, partIndex, level - weapon_ids::LevelOf(GetPartID(w, partIndex)));
  }
  void SetCurWeaponPartLevel(std::int32_t part, std::int32_t add) { AddPartLevel(CurrentGunId(), part, add); }
  void SetCurWeaponPartLevel(std::int32_t part, std::int32_t add, std::int32_t w) { AddPartLevel(w, part, add); }
  static ST_WEAPONPART SetPartData(std::int32_t id);
  void ChosePartByWeapon(std::int32_t part, std::int32_t w);
  void ChosePartByWeapon(std::int32_t part) { ChosePartByWeapon(part, CurrentGunId()); }
  void ChoosePart(std::int32_t part) { CurPartIndex = static_cast<EN_WEAPONPART>(part); }
  // The icon name of a part of the gun at the current position (column "wpn_parts_" + part).
  std::string GetPartIcon(std::int32_t part) const;
  float GetPartCurAttachAttr(std::int32_t w, std::int32_t index, std::int32_t part) const;
  float GetPartAttachByLevel(std::int32_t w, std::int32_t part, std::int32_t level) const;
  float GetPartMaxAttachAttr(std::int32_t w, std::int32_t part) const {
    return GetPartAttachByLevel(w, part, WEAPONMAXLEVEL);
  }
  std::int32_t GetWeaponCurAttack(std::int32_t w, std::int32_t index) const;
  std::int32_t GetWeaponAttackByLevel(std::int32_t w, std::int32_t level) const;
  std::int32_t GetWeaponMaxAttack(std::int32_t w) const { return GetWeaponAttackByLevel(w, WEAPONMAXLEVEL); }
  // Sum of wpn_combat_add over the seven current part rows.
  std::int32_t GetWeaponCurCombat(std::int32_t w) const;

  // ---- upgrades (on the part data last chosen by ChosePartByWeapon) ----
  bool WeaponPartUpgrade(std::int32_t part);
  bool WeaponPartUpgrade(std::int32_t part, std::int32_t w);
  bool QuickPartUpgrade(std::int32_t part);
  bool QuickPartUpgrade(std::int32_t part, std::int32_t w);
  void OnceUpgradeMax(std::int32_t part);
  void OnceUpgradeMax(std::int32_t part, std::int32_t w);
  void OnceUpgradeAllMax();
  bool IsWeaponPartMax(std::int32_t part) const { return IsWeaponPartMax(part, CurrentGunId()); }
  bool IsWeaponPartMax(std::int32_t part, std::int32_t w) const;
  bool IsWeaponPartAllMax() const;
  // Takes m_needGold gold (m_needDiamond diamonds) and answers whether it was taken.
  bool IsMoneyEnough();
  bool IsDiamondEnough();
  bool GoldEnough(std::int32_t amount) const;
  void CostMater();
  bool CheckMater() const;
  bool CanSuccess();
  bool IsShowQuickUpgrade() const { return m_curPartData.m_needDiamond != -1; }

  // ---- red points and counts ----
  bool IsPartUp(std::int32_t w, std::int32_t part) const;
  bool IsWeaponUp(std::int32_t w) const;
  bool IsWeaponTypeUp(std::int32_t weaponClass) const;
  std::int32_t GetPartCanUpCount(std::int32_t w, std::int32_t part) const;
  std::int32_t GetWeaponCanUpCount(std::int32_t w) const;
  std::int32_t GetAllWeaponUpCount() const;

  std::unique_ptr<profile::LoadoutWeapon> NewLoadoutWeapon() override;

  // ---- state ----
  // The size of the shown class: 4 at first, set by weponChange.
  std::int32_t WEAPONNUM = 4;
  std::map<std::int32_t, CL_WEAPONINFO> m_dicWeaponTuji, m_dicWeaponSniper, m_dicWeaponMachine, m_dicWeaponShot;
  std::vector<ST_SAVEPARTS> m_parts;
  // The gun the arsenal shows (its live record; a default locked record while none).
  const CL_WEAPONINFO& m_curUiWeapon() const;
  std::int32_t m_curUiWeaponId = 0;
  std::int32_t m_currentWeaponType = 0;
  std::int32_t m_currentUiWeapon = 0;
  bool m_showAllWeapon = false;
  std::int32_t m_compareModel = WEAPONCOMPARELEVEL;
  bool m_haveFiveStarGun = false;
  EN_WEAPONPART CurPartIndex = EN_WEAPONPART::Barrel;
  ST_WEAPONPART m_curPartData;
  ST_WEAPONPART m_nextPartData;

 private:
  std::map<std::int32_t, CL_WEAPONINFO>* MapOfClass(std::int32_t weaponClass);
  const std::map<std::int32_t, CL_WEAPONINFO>* MapOfClass(std::int32_t weaponClass) const;
  std::int32_t ClassSize(std::int32_t weaponClass) const;
  void loadDiction(std::map<std::int32_t, CL_WEAPONINFO>& map, const char* stem, std::int32_t count);
  void saveDiction(std::map<std::int32_t, CL_WEAPONINFO>& map, const char* stem, std::int32_t count);
  std::int32_t CurrentGunId() const { return weapon_ids::WeaponId(m_currentWeaponType, m_currentUiWeapon); }
  ST_SAVEPARTS* PartsOf(std::int32_t w);
  const ST_SAVEPARTS* PartsOf(std::int32_t w) const;
  void CountUpgrade();
  bool RaisePart(std::int32_t w, std::int32_t part);
  bool GoldUpgrade(std::int32_t part, std::int32_t w, bool reportTutorial);
  float Roll();

  std::function<float()> m_roll;
};
