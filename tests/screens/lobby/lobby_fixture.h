#pragma once
// Set-up shared by the lobby screen tests.
#include "engine/assets.h"
#include "engine/canvas_ui.h"
#include "engine/ui/ui.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/layer_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/pop_ui_manager.h"
#include "screens/lobby/attendance.h"

namespace lobby_test {

// The screen framework on the generated packages: the real screen manager,
// the screen layers and the preloaded shared package.
inline void InstallScreens() {
  GUIManager::SetImpl(nullptr);
  UINames::BindAll();
  engine::Assets::AddSearchRoot(SP_TEST_DATA_DIR);
  LayerManager::Init(engine::ui::GRoot::inst(), LayerIDS::All());
  engine::ui::UIPackage::AddPackage("Assets/FGUI/Res/Common");
}

// The older canvas boards: the canvas, the pop-up boards and the sign-in board.
inline void InstallBoards() {
  engine::canvas::RegisterCanvasComponents();
  RegisterPopUpComponents();
  RegisterAttendanceComponents();
}

}  // namespace lobby_test
