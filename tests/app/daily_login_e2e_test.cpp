// The daily first login in the assembled game: a player who owns the VIP goods
// starts from "Enter" on a Monday; once the hall is open the sign-in board is
// there and pays the day, and a return to the lobby scene does not open it again.
#include <gtest/gtest.h>

#include "app/game_context.h"
#include "engine/canvas_ui.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/attendance_manager.h"
#include "profile/player_data_manager.h"
#include "profile/pref_keys.h"
#include "screens/lobby/attendance.h"

namespace {

TEST(DailyLoginE2E, AVipPlayersFirstStartOfTheDayOpensTheSignInBoard) {
  app::GameContext game;
  engine::Log::SetEcho(false);
  engine::Clock::SetFake(engine::ToUnix(2024, 3, 11, 9));  // a Monday
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  engine::Prefs::SetString(prefkeys::kIsBuyVip, "True");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Enter"));
  engine::Object* board = nullptr;
  for (int frame = 0; frame < 600 && !board; ++frame) {
    engine::World::Get().Step(1.0 / 60.0);
    board = engine::Object::FindByName(AttendanceManager::kBoardName);
    // Not before the start-up has reached the hall.
    if (board) {
      EXPECT_TRUE(Main::instance()->startupDone() && GUIManager::isOpen(UINames::HALL_UI));
    }
  }
  ASSERT_NE(board, nullptr);
  engine::World::Get().StepFrames(3);
  auto* month = board->Find("board/leftBoard/monthPage")->GetComponent<AttendanceMonth>();
  ASSERT_TRUE(month->hasToday());
  const std::int32_t diamonds = PlayerDataManager::GetInstance().Diamonds();
  month->signButton()->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_EQ(PlayerDataManager::GetInstance().Diamonds(), diamonds + 11);
  EXPECT_EQ(engine::Prefs::GetInt("RankWeek", 0), 20240311);

  ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
  engine::World::Get().StepFrames(5);
  EXPECT_EQ(engine::Object::FindByName(AttendanceManager::kBoardName), nullptr);
}

}  // namespace
