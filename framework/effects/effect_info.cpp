#include "framework/effects/effect_info.h"

#include "framework/data/table_view.h"

bool EffectInfo::LoadEffectByID(int id) {
  const TableView& t = FrameworkTables::Get("effectConfig");
  const std::string key = std::to_string(id);
  m_ID = id;
  m_effectID = t.getIntById(key, "ResourceID");
  m_effectpath = t.getById(key, "path");
  m_effectName = t.getById(key, "name");
  m_delayTime = static_cast<float>(t.getIntById(key, "delay"));
  m_IsLoop = t.getIntById(key, "relyon") == 1;
  m_PosType = t.getIntById(key, "positionType");
  m_position = t.GetVect3ById(key, "position");
  m_rotateType = t.getIntById(key, "directionType");
  m_rotation = t.GetVect3ById(key, "direction");
  m_playTime = static_cast<float>(t.getIntById(key, "time"));
  m_IsRelyOn = t.getIntById(key, "loop") == 1;
  m_effectVoice = t.getById(key, "effectVoice");
  return true;
}
