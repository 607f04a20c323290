/*
 * Hosts the hero model and fills the hero screen with the chosen look, the combat values and the
 * career counts. OnInit creates the model; OnShow fits the layout, wires the hero buttons and
 * fills the texts; Update keeps the idle signal ticking. A choice goes through Select, which saves
 * the id and announces it by event but leaves the figures alone, as they do not depend on the
 * look. The id serves as controller page and as index into names, so both must keep the same
 * order.
 */
#include "screens/arsenal/hero_info_mediator.h"

#include <cmath>

#include "config/config_manager.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/core/tools.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/hero_data.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "screens/arsenal/arsenal_common.h"
#include "ui_packages/HeroInfo.h"

namespace {
// The saved id is used as an index into names, so one outside 0..2, such as -1 or 3, counts as 0.
std::int32_t ChosenHero() {
  const std::int32_t id = SaveManager::Instance().GetCharacterId();
  return id >= 0 && id < static_cast<std::int32_t>(HeroInfoMediator::names.size()) ? id : 0;
}
std::string Number(float v) { return Tools::FormatDecimal(v); }
}  // namespace

HeroInfo::UI_HeroInfo* HeroInfoMediator::Root() const { return dynamic_cast<HeroInfo::UI_HeroInfo*>(view()); }

void HeroInfoMediator::OnInit() {
  // The model template is instantiated at once; a missing one leaves the graph empty.
  engine::Object* model = engine::Resources::Instantiate(modelPath);
  if (model == nullptr) return;
  m_obj = model;
  Root()->m_heroModel->SetNativeObject(model);
  if (!model->children().empty()) model->children().front()->transform().SetLocalScale({280, 280, 280});
  GlobalEventRegistry::Send(EventText::SetAniTrigger, std::string("born"));
}

void HeroInfoMediator::OnShow() {
  ReSize();
  AddListener();
  auto* root = Root();
  // Depth offsets of the two background images behind the model.
  if (auto* d = root->m_bg1->displayObject()) d->transform().SetLocalPosition({0, 0, 142});
  if (auto* d = root->m_bg->displayObject()) d->transform().SetLocalPosition({0, 0, 200});
  const std::int32_t id = ChosenHero();
  // Set directly and not through Select, which would save the id and announce ChangeHero although
  // nobody chose anything.
  root->m_herosCom->m_c1->SetSelectedIndex(id);
  root->m_infoTCom->m_infoCom->m_name->SetText(names[static_cast<size_t>(id)]);
  SetHeroInfo();
  root->m_infoTCom->m_t0->Play();
  // With a missing template OnInit left m_obj empty, and there is no model to animate.
  if (m_obj.get()) GlobalEventRegistry::Send(EventText::SetAniTrigger, std::string("born"));
}

void HeroInfoMediator::ReSize() {
  arsenal::ScaleToDesign(Root()->m_herosCom.get());
  arsenal::ScaleToDesign(Root()->m_infoTCom.get());
}

void HeroInfoMediator::AddListener() {
  auto* heroes = Root()->m_herosCom.get();
  // Handlers are replaced, not added, on every show.
  heroes->m_lilyCom->onClick.Set([this](auto&) { SelectLily(); });
  heroes->m_simonCon->onClick.Set([this](auto&) { SelectSimon(); });
  heroes->m_tomCom->onClick.Set([this](auto&) { SelectTom(); });
}

void HeroInfoMediator::Select(std::int32_t index) {
  auto* root = Root();
  // A click on the hero already shown ends here, so it neither saves nor restarts the "born"
  // animation.
  if (root->m_herosCom->m_c1->selectedIndex() == index) return;
  root->m_herosCom->m_c1->SetSelectedIndex(index);
  // Saved before ChangeHero goes out, so that a listener reading the id gets the new one.
  SaveManager::Instance().SetCharacterId(index);
  root->m_infoTCom->m_infoCom->m_name->SetText(names[static_cast<size_t>(index)]);
  GlobalEventRegistry::Send(EventText::ChangeHero);
  GlobalEventRegistry::Send(EventText::SetAniTrigger, std::string("born"));
}

// Searches backwards for the last non-zero state, so zeros in between do not matter; with none the
// result is empty. States count from 0 and table ids from 1: a hit at index 6 reads row "7".
std::string HeroInfoMediator::PassLevelName() {
  const auto& states = SaveManager::Instance().loadLevelStatus();
  int index = -1;
  // At most the first 40 states count: with 50 of them the search starts at index 39.
  for (int i = std::min(40, static_cast<int>(states.size())) - 1; i >= 0; --i)
    if (states[static_cast<size_t>(i)] != 0) {
      index = i;
      break;
    }
  if (index < 0) return {};
  const std::string name =
      config::tables::level::Instance().getById(std::to_string(index + 1), "name").value_or("");
  // "Alpha Base" gives "Alpha". Without a blank, find returns npos and substr keeps the whole
  // name.
  return name.substr(0, name.find(' '));
}

// Attack adds the combat of the filled loadout slots to the equipment bonus: 120, 80 and 30 show
// 230. A slot without a weapon adds nothing, a hero_ID of 0 leaves the bonus out, and without a
// hero record the hero's own values show as 0.
void HeroInfoMediator::SetHeroInfo() {
  auto& profile = PlayerDataManager::GetInstance();
  auto* info = Root()->m_infoTCom->m_infoCom.get();
  const HeroData* hero = profile.m_playerData.get();
  float attack = 0;
  for (int slot = 0; slot < 2; ++slot) {
    const auto& w = profile.m_weaponData[static_cast<size_t>(slot)];
    if (w && w->LoadoutWeaponId() > 0) attack += w->LoadoutCombat();
  }
  if (hero && hero->hero_ID != 0) attack += hero->hero_Equip_combat_add;
  info->m_attack->SetText(Number(attack));
  // The rate is held as a fraction, so 0.25 becomes 25 before the percent sign.
  info->m_crit->SetText(Number(hero ? hero->hero_total_crit * 100 : 0) + "%");
  info->m_armor->SetText(Number(hero ? hero->hero_total_def : 0));
  info->m_hp->SetText(std::to_string(hero ? hero->hero_total_HP : 0));
  info->m_speed->SetText(Number(hero ? hero->hero_total_speed : 0));
  // Shown as a magnitude: -0.2 appears without its sign.
  info->m_cooling->SetText(Number(hero ? std::fabs(hero->hero_total_item_cool) : 0));
  info->m_kills->SetText(std::to_string(profile.P_gameData.m_KillNum));
  info->m_headshots->SetText(std::to_string(profile.P_gameData.m_HeadShootNum));
  auto& save = SaveManager::Instance();
  info->m_stars->SetText(std::to_string(save.GetAllStarCount()));
  info->m_passlevel->SetText(PassLevelName());
  info->m_failres->SetText(std::to_string(save.loadFailNum()));
}

// The first signal comes after about 5 seconds, where current starts; TickIdleShow draws the later
// waits.
void HeroInfoMediator::Update() { arsenal::TickIdleShow(current); }
