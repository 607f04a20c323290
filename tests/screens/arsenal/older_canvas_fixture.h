/*
 * Gives canvas tests a page to act on and records what it asks for: pop-ups land in boards_ and
 * menu steps in steps_. Table changes go through UseRows before the profile starts, then Canvas
 * builds the page, Click drives it, and Active and TextOf read it back.
 */
#pragma once
// The older arsenal canvases over the shipped templates, with the arsenal
// screens' new-player profile, recorded pop-ups and menu steps.
#include <string>
#include <vector>

#include "arsenal_fixture.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "meta/item_cells.h"
#include "meta/services.h"
#include "screens/arsenal/older_canvas_common.h"

namespace older_test {

struct Boards : meta::PresentBoards {
  void ShowPresentPopUI(EN_PopType type, std::string_view dialog) override {
    // The dialog is copied, since a string_view need not outlive the call.
    shown.push_back({static_cast<int>(type), std::string(dialog)});
  }
  std::vector<std::pair<int, std::string>> shown;
};

class OlderCanvasTest : public arsenal_test::ArsenalTest {
 protected:
  // Done in the constructor because derived fixtures override SetUp without calling this class.
  OlderCanvasTest() {
    engine::canvas::RegisterCanvasComponents();
    engine::RegisterRenderComponents();
    RegisterItemCells();
    RegisterOlderArsenalComponents();
    engine::Context::Current().Install<meta::PresentBoards>(boardsHeld_);
    auto& routes = older_canvas::Routes();
    routes.back = [this] { steps_.push_back("back"); };
    routes.gotoShop = [this](int type) { steps_.push_back("shop " + std::to_string(type)); };
    routes.gotoWeapon = [this](int c, int i) { steps_.push_back("weapon " + std::to_string(c) + " " + std::to_string(i)); };
  }
  // Changed table rows, with the shipped templates still found.
  void UseRows(const std::string& table, const std::vector<std::string>& rows) {
    UseTables(table, rows);
    for (const char* folder : {"menu", "common"}) {
      const auto copy = data_.path() / "resources" / folder;
      // Skipping existing folders lets UseRows run more than once in a test.
      if (std::filesystem::exists(copy)) continue;
      std::filesystem::create_directories(copy);
      std::filesystem::copy(std::filesystem::path(SP_TEST_DATA_DIR) / "resources" / folder, copy);
    }
  }
  engine::Object* Canvas(const std::string& path) {
    engine::Object* o = engine::Resources::Instantiate(path);
    Step(1);
    return o;
  }
  static void Click(engine::Object* root, std::string_view path) {
    engine::Object* o = root->Find(path);
    // A failed assertion leaves only Click; the calling test goes on.
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::canvas::Button>()->Click();
  }
  static bool Active(engine::Object* root, std::string_view path) {
    engine::Object* o = root->Find(path);
    // Looks at the element's own flag, not its parents'; a missing element counts as inactive.
    return o != nullptr && o->activeSelf();
  }
  static std::string TextOf(engine::Object* root, std::string_view path) {
    engine::Object* o = root->Find(path);
    auto* t = o ? o->GetComponent<engine::canvas::Text>() : nullptr;
    // Keeps a missing element apart from an empty text.
    return t ? t->text : "<none>";
  }
  std::shared_ptr<Boards> boardsHeld_ = std::make_shared<Boards>();
  // Refers to the object above, so it must be declared after it.
  Boards& boards_ = *boardsHeld_;
  std::vector<std::string> steps_;
};

}  // namespace older_test
