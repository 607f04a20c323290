/*
 * Copies one row of the effectConfig table into the fields of an EffectInfo; the constructor that
 * takes an id runs this same load.
 */
#include "framework/effects/effect_info.h"

#include "config/config_manager.h"

bool EffectInfo::LoadEffectByID(int id) {
  const auto& t = config::tables::effectConfig::Instance();
  const std::string key = std::to_string(id);
  m_ID = id;
  m_effectID = t.getIntById(key, "ResourceID");
  // When the lookup yields no value the field becomes the text "-1", not an empty string, so "-1"
  // marks a missing path.
  m_effectpath = t.getById(key, "path").value_or("-1");
  m_effectName = t.getById(key, "name").value_or("-1");
  m_delayTime = static_cast<float>(t.getIntById(key, "delay"));
  m_IsLoop = t.getIntById(key, "relyon") == 1;
  m_PosType = t.getIntById(key, "positionType");
  m_position = t.GetVect3ById(key, "position");
  m_rotateType = t.getIntById(key, "directionType");
  m_rotation = t.GetVect3ById(key, "direction");
  m_playTime = static_cast<float>(t.getIntById(key, "time"));
  m_IsRelyOn = t.getIntById(key, "loop") == 1;
  m_effectVoice = t.getById(key, "effectVoice").value_or("-1");
  return true;
}
