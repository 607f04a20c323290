/*
 * Turns one settings switch on or off, with the object's name choosing which setting it reads and
 * writes. Start draws the stored value; a click goes through Toggle, which changes the setting,
 * redraws the switch and plays the button sound. All drawing works with an "off" flag, so settings
 * stored the other way round are inverted first.
 */
#include "screens/lobby/switch_manager.h"

#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/player_data_manager.h"

namespace {
using engine::canvas::Child;


}  // namespace

// Aim assist is stored as "on", unlike the two close flags, hence the negation. An unknown name
// draws as off.
bool SwitchManager::StoredOff() const {
  const auto& pdm = PlayerDataManager::GetInstance();
  const std::string& name = object()->name();
  if (name == kEffect) return pdm.P_playerinfo.m_IsEffectclose;
  if (name == kMusic) return pdm.P_playerinfo.m_IsMusicClose;
  if (name == kAim) return !pdm.IsAssistAim();
  return true;
}

void SwitchManager::Start() {
  const std::string& name = object()->name();
  if (name != kEffect && name != kMusic && name != kAim)
    LogSystem::Logger::LogWarning("SwitchManager: no switch is named " + name);
  ChangeEffect(StoredOff());
}

// Each child is optional and skipped when missing. With the default colours off has alpha 0, which
// hides the background without deactivating it.
void SwitchManager::ChangeEffect(bool off) {
  if (engine::Object* knob = Child(*this, "Button")) {
    knob->transform().SetLocalPosition(off ? knobOff : knobOn);
  }
  if (engine::Object* label = Child(*this, "Text")) {
    label->transform().SetLocalPosition(off ? labelOff : labelOn);
    if (auto* text = label->GetComponent<engine::canvas::Text>()) text->text = off ? "OFF" : "ON";
  }
  if (engine::Object* back = Child(*this, "onImage"))
    if (auto* image = back->GetComponent<engine::canvas::Image>()) image->color = off ? offColor : onColor;
}

void SwitchManager::OnPointerClick(const engine::PointerEvent&) { Toggle(); }

void SwitchManager::Toggle() {
  auto& pdm = PlayerDataManager::GetInstance();
  const std::string& name = object()->name();
  if (name == kEffect) {
    // The new value is worked out before the event is sent, because a listener may change the
    // profile during the send.
    const bool off = !pdm.P_playerinfo.m_IsEffectclose;
    GlobalData::isCloseEffect(off);
    GlobalEventRegistry::Send(EventName::EFFECT, off);
    // The profile stores it when it listens; before its start it is stored here.
    if (pdm.P_playerinfo.m_IsEffectclose != off) pdm.SwitchEffect(off);
    ChangeEffect(off);
  } else if (name == kMusic) {
    const bool off = !pdm.P_playerinfo.m_IsMusicClose;
    GlobalData::isCloseMusic(off);
    GlobalEventRegistry::Send(EventName::MUSIC, off);
    if (pdm.P_playerinfo.m_IsMusicClose != off) pdm.SwitchMusic(off);
    ChangeEffect(off);
  } else if (name == kAim) {
    GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kAimGuideCode);
    pdm.SetIsAssistAim(!pdm.IsAssistAim());
    // Reads the setting back, so the drawing shows what the profile now holds.
    ChangeEffect(!pdm.IsAssistAim());
  } else {
    // An unknown name leaves before the click sound.
    return;
  }
  AudioMusicManager::PlayEffectByID("UI_button");
}

void RegisterSwitchComponents() { engine::ComponentRegistry::Register<SwitchManager>("SwitchManager"); }
