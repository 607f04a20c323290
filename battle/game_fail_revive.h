#pragma once
// The revive step of the fail screen (GAMEFAIL_UI), run on each frame while
// the screen is open. Once the run's revive flag (Main::Run().m_isReborn) is
// raised, by a bought revive pack or by the free revive, the screen closes,
// game time runs at scale 1 again, the flag is cleared and RESURGENCE is sent,
// which the player controller answers by reviving. Nothing else happens in
// that frame.
namespace battle {

// Answers whether it revived.
bool GameFailReviveStep();

}  // namespace battle
