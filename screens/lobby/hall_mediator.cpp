#include "screens/lobby/hall_mediator.h"

#include "engine/ui/ui.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/data/global_data.h"
#include "framework/startup/main.h"
#include "profile/player_data_manager.h"

void HallMediator::OnInit() {
  const auto& info = PlayerDataManager::GetInstance().P_playerinfo;
  const bool musicOff = info.m_IsMusicClose;
  GlobalData::isCloseMusic(musicOff);
  GlobalEventRegistry::Send(EventName::MUSIC, musicOff);
  GlobalEventRegistry::Send(EventName::MUSICSTOP, musicOff);
  const bool effectOff = info.m_IsEffectclose;
  GlobalData::isCloseEffect(effectOff);
  GlobalEventRegistry::Send(EventName::EFFECT, effectOff);
  engine::ui::GRoot::config().soundEnabled = !effectOff;
}

void HallMediator::OnShow() {
  if (Main* main = Main::instance()) main->firstGoHall = true;
  if (!m_listening) {
    GlobalEventRegistry::Register(EventText::UpdateCountdown, EventOwner(this), "UpdateCountdown",
                                  [this] { UpdateCountdown(); });
    m_listening = true;
  }
}

void HallMediator::OnHide() {
  if (!m_listening) return;
  m_listening = false;
  GlobalEventRegistry::Unregister(EventText::UpdateCountdown, EventOwner(this), MethodTag("UpdateCountdown"));
}

void HallMediator::UpdateCountdown() { ++countdownTicks; }
