/*
 * Drives the UI toolkit from outside: a JSON package is written to the data folder, registered,
 * and turned into live objects, which the tests then click, touch, drag, resize and dispose. Input
 * comes in at three levels: calls on an object, touches given to the root in root coordinates, and
 * fingers of the pointer layer, which take effect only when a frame is stepped. Timed behaviour is
 * checked by counting steps against a duration. The closing parameterized suite feeds in item
 * lists that must be refused with an error naming the package's address, leaving nothing
 * registered.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/pointer.h"
#include "engine/render/render.h"
#include "engine/ui/binding.h"
#include "engine/ui/ui.h"
#include "support/world_fixture.h"

using namespace engine::ui;

namespace {

// The tests lean on this geometry and order. Main's children are bg 0, tabA 1, tabB 2, list 3, bar
// 4 and check 5. On the root tabA covers x 10..50 and tabB x 60..100, both at y 10..30, check
// covers 200..230 both ways, and bg lies beneath them all at 400 x 300. The two tabs are tied to
// pages 0 and 1 of c1; page 2 has no button.
const char* kPackage = R"({"format": "sp-ui-package", "version": 1, "id": "pk000001", "name": "Demo",
 "items": [
  {"id": "cell1", "name": "Cell", "type": "component", "width": 50, "height": 20,
   "children": [{"name": "label", "type": "text", "text": "[color=#FF0000]Hi[/color] there"}]},
  {"id": "btn01", "name": "Tab", "type": "button", "mode": "radio",
   "controllers": [{"name": "button", "pages": ["up", "down"]}],
   "children": [{"name": "title", "type": "text"}]},
  {"id": "root1", "name": "Main", "type": "component", "width": 400, "height": 300,
   "controllers": [{"name": "c1", "pages": ["a", "b", "c"]}],
   "children": [{"name": "bg", "type": "image", "width": 400, "height": 300},
                {"name": "tabA", "type": "button", "src": "btn01", "controller": "c1", "page": 0, "x": 10, "y": 10, "width": 40, "height": 20},
                {"name": "tabB", "type": "button", "src": "btn01", "controller": "c1", "page": 1, "x": 60, "y": 10, "width": 40, "height": 20},
                {"name": "list", "type": "list", "defaultItem": "ui://pk000001cell1"},
                {"name": "bar", "type": "progressbar"},
                {"name": "check", "type": "button", "mode": "check", "x": 200, "y": 200, "width": 30, "height": 30}],
   "transitions": [{"name": "t0", "duration": 0.5}]}
 ]})";

// Gives each test a fresh world with the Demo package registered; a test that needs the objects
// builds them with Main().
class UiToolkitTest : public testing_support::WorldTest {
 protected:
  // The file has to be written before AddPackage, which looks for it at once. The address
  // Assets/FGUI/Res/Demo is served from ui/Demo_fui.bytes in the test's data folder.
  UiToolkitTest() {
    data_.Write("ui/Demo_fui.bytes", kPackage);
    UIPackage::AddPackage("Assets/FGUI/Res/Demo");
  }
  // Builds a new Main and puts it on the root, where touches can reach it. It is given no
  // position, so its children's coordinates serve as root coordinates in the touch tests.
  GComponent* Main() {
    auto* m = UIPackage::CreateObject("Demo", "Main")->asCom();
    GRoot::inst()->AddChild(m);
    return m;
  }
};

// Lookups answer a miss in two ways: a search by name or id, or creating something unknown, gives
// null, while an index outside the range throws.
TEST_F(UiToolkitTest, BuildsChildrenByIndexNameAndIdWithControllers) {
  GComponent* m = Main();
  ASSERT_EQ(m->numChildren(), 6);
  EXPECT_EQ(m->GetChildAt(1)->name(), "tabA");
  EXPECT_EQ(m->GetChild("list"), m->GetChildAt(3));
  // No child in the package has an id, so this search must come back empty and not fall back on
  // something like the position.
  EXPECT_EQ(m->GetChildById("n0"), nullptr);
  EXPECT_THROW(m->GetChildAt(6), std::out_of_range);
  EXPECT_EQ(m->GetController("c1")->pageCount(), 3);
  // Three pages have the indexes 0 to 2, so 3 is the first one refused.
  EXPECT_THROW(m->GetController("c1")->SetSelectedIndex(3), std::out_of_range);
  EXPECT_EQ(UIPackage::CreateObject("Demo", "Nope"), nullptr);
  EXPECT_EQ(UIPackage::CreateObject("Other", "Main"), nullptr);
}

// Main is authored at 400 x 300 and is first made as large as the root, so the relation starts
// from equal sizes. When the root then becomes 800 x 600, Main has to follow without another call.
TEST_F(UiToolkitTest, RelationKeepsTheSizeOfTheRoot) {
  GComponent* m = Main();
  m->SetSize(GRoot::inst()->width(), GRoot::inst()->height());
  m->AddRelation(GRoot::inst(), RelationType::Size);
  GRoot::inst()->SetContentSize(800, 600);
  EXPECT_EQ(m->width(), 800);
  EXPECT_EQ(m->height(), 600);
}

// Separates three ways to act on a button: setting its state from code, showing the pressed look,
// and a real click. Only the last may raise events, so code can restore a state without setting
// off its own listeners.
TEST_F(UiToolkitTest, CodeSetsRaiseNoChangeEventButAClickDoes) {
  GComponent* m = Main();
  auto* check = m->GetChild("check")->asButton();
  int changes = 0, clicks = 0;
  check->onChanged.Add([&](EventContext&) { ++changes; });
  check->onClick.Add([&](EventContext&) { ++clicks; });
  check->SetSelected(true);
  EXPECT_EQ(changes, 0);
  check->FireClick(true);  // look only
  EXPECT_EQ(changes + clicks, 0);
  // The second argument makes it a real click. The check button was selected above, so the click
  // turns it off and raises one change and one click.
  check->FireClick(true, true);
  EXPECT_FALSE(check->selected());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clicks, 1);
  // From here the click count must stand still: a disabled button ignores a simulated click too.
  check->SetEnabled(false);
  check->SimulateClick();
  EXPECT_EQ(clicks, 1);
}

// The link between buttons and controller runs both ways: choosing a page selects the button of
// that page and clears the other, and clicking a button moves the controller to its page. c1
// starts on page 0, so tabA is selected from the beginning.
TEST_F(UiToolkitTest, RadioButtonsFollowAndDriveTheirController) {
  GComponent* m = Main();
  auto* a = m->GetChild("tabA")->asButton();
  auto* b = m->GetChild("tabB")->asButton();
  EXPECT_TRUE(a->selected());
  m->GetController("c1")->SetSelectedIndex(1);
  EXPECT_TRUE(b->selected());
  EXPECT_FALSE(a->selected());
  // The listener is added after the controller has moved, so the one change counted comes from the
  // click alone.
  int changed = 0;
  a->onChanged.Add([&](EventContext&) { ++changed; });
  a->SimulateClick();
  EXPECT_EQ(m->GetController("c1")->selectedIndex(), 0);
  EXPECT_EQ(changed, 1);
}

// The point (70, 15) lies on tabB and also on bg beneath it, and the touch must go to the button.
// A click needs the press and the release on the same object.
TEST_F(UiToolkitTest, TouchOnAButtonClicksTheTopmostObject) {
  GComponent* m = Main();
  int clicks = 0;
  m->GetChild("tabB")->onClick.Add([&](EventContext&) { ++clicks; });
  GRoot::inst()->TouchBegin(0, 70, 15);
  GRoot::inst()->TouchEnd(0, 70, 15);
  EXPECT_EQ(clicks, 1);
  GRoot::inst()->TouchBegin(0, 70, 15);
  // The point (300, 290) is still within Main but only over bg, so tabB gets no click and the
  // count stays at 1.
  GRoot::inst()->TouchEnd(0, 300, 290);  // released elsewhere
  EXPECT_EQ(clicks, 1);
}

// Fingers reported to the pointer layer (screen pixels from the bottom left)
// reach the toolkit in the next frame, as the stage's touch poll would.
TEST_F(UiToolkitTest, FingersOfThePointerLayerTapTheToolkitInTheNextFrame) {
  // Pointer calls only record what a finger did; the toolkit acts on it in Step. The click count
  // is therefore checked on both sides of the steps.
  GComponent* m = Main();
  int clicks = 0;
  m->GetChild("tabB")->onClick.Add([&](EventContext&) { ++clicks; });
  // The root counts y from the top, the screen from the bottom: root (70, 15) on tabB is screen
  // (70, 705) when the screen is 720 high.
  const glm::vec2 onTab{70, 720 - 15};
  // Down, a frame, up, a frame: one click, in the frame after the up.
  engine::Pointer::Down(4, onTab);
  Step();
  EXPECT_EQ(clicks, 0);
  engine::Pointer::Up(4, onTab);
  EXPECT_EQ(clicks, 0);
  Step();
  EXPECT_EQ(clicks, 1);
  // Down and up between two frames: a tap all the same.
  engine::Pointer::Down(4, onTab);
  engine::Pointer::Up(4, onTab);
  Step();
  EXPECT_EQ(clicks, 2);
  // Down on the tab, dragged away and up elsewhere: no click.
  engine::Pointer::Down(4, onTab);
  Step();
  // Root (300, 290) again, over bg only, here as screen (300, 430).
  engine::Pointer::Move(4, {300, 720 - 290});
  Step();
  engine::Pointer::Up(4, {300, 720 - 290});
  Step(2);
  EXPECT_EQ(clicks, 2);
  // A screen of another size maps onto the root by proportion.
  engine::Screen::SetSize(640, 360);
  // The new screen is half as large each way, so root (70, 15) is now 35 across and 7.5 down from
  // the top, which is 352.5 from the bottom. Both conversions must agree on that before the tap is
  // tried.
  const glm::vec2 small{35, 360 - 7.5f};
  EXPECT_EQ(GRoot::inst()->FromScreen({small.x, small.y}).x, 70);
  EXPECT_EQ(GRoot::inst()->FromScreen({small.x, small.y}).y, 15);
  EXPECT_EQ(GRoot::inst()->ToScreen({70, 15}).y, small.y);
  engine::Pointer::Down(4, small);
  engine::Pointer::Up(4, small);
  Step();
  EXPECT_EQ(clicks, 3);
}

// With the time scale at 0 the game's clock stands still, so the transition can only finish if it
// runs on real time.
TEST_F(UiToolkitTest, TransitionsFinishAfterTheirDurationAlsoAtTimeScaleZero) {
  GComponent* m = Main();
  world().SetTimeScale(0);
  int done = 0;
  m->GetTransition("t0")->Play([&] { ++done; });
  // 29 steps of 1/60 s make about 0.483 s, short of the 0.5 s duration; the two steps after them
  // bring it to about 0.517 s.
  Step(29, 1.0 / 60);
  EXPECT_EQ(done, 0);
  Step(2, 1.0 / 60);
  EXPECT_EQ(done, 1);
  // Played a second time and stopped at once. The 60 steps that follow leave ample time for a
  // completion that was still pending to show itself.
  m->GetTransition("t0")->Play([&] { ++done; });
  m->GetTransition("t0")->Stop();
  Step(60);
  EXPECT_EQ(done, 1);  // stopping runs no completion
}

// Changing the number of items moves cells between the list and its pool: going from 3 to 1 pools
// two, and going back to 3 takes both out again before any new cell is made. The renderer runs
// once per index, in order, when the list is first filled.
TEST_F(UiToolkitTest, ListRendersEveryCellAndReusesPooledCells) {
  GComponent* m = Main();
  auto* list = m->GetChild("list")->asList();
  std::vector<int> rendered;
  list->itemRenderer = [&](int i, GObject* cell) {
    rendered.push_back(i);
    cell->SetName("cell" + std::to_string(i));
  };
  list->SetNumItems(3);
  EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2}));
  GObject* second = list->GetChildAt(1);
  list->SetNumItems(1);
  EXPECT_EQ(list->poolSize(), 2);
  list->SetNumItems(3);
  EXPECT_EQ(list->poolSize(), 0);
  // The order in which pooled cells come back is left open, so the old second cell may turn up at
  // either index 1 or 2.
  EXPECT_TRUE(list->GetChildAt(1) == second || list->GetChildAt(2) == second);
  int clicked = -1;
  list->onClickItem.Add([&](EventContext& c) { clicked = list->GetChildIndex(std::any_cast<GObject*>(c.data)); });
  // The click is made on the label inside the cell, yet the event's data must be the cell itself;
  // otherwise GetChildIndex would not find it among the list's children.
  list->GetChildAt(2)->asCom()->GetChild("label")->SimulateClick();
  EXPECT_EQ(clicked, 2);
  EXPECT_EQ(GTextField::StripTags(list->GetChildAt(0)->asCom()->GetChild("label")->asTextField()->text()), "Hi there");
}

// The times add up from steps of 0.02 s: 0.4 s after the first 20 is short of the 0.5 s trigger,
// 0.6 s is past it, and by 0.8 s at least one 0.1 s interval has gone by since the start. The
// action count is only bounded from below, so the exact moment of each repeat is not fixed here.
TEST_F(UiToolkitTest, LongPressBeginsAtTriggerAndEndsOnRelease) {
  GComponent* m = Main();
  auto* g = m->GetChild("check")->AddGesture<LongPressGesture>();
  g->trigger = 0.5f;
  g->interval = 0.1f;
  int begin = 0, action = 0, end = 0;
  g->onBegin.Add([&](EventContext&) { ++begin; });
  g->onAction.Add([&](EventContext&) { ++action; });
  g->onEnd.Add([&](EventContext&) { ++end; });
  // This point is inside check, which covers 200..230 both ways.
  GRoot::inst()->TouchBegin(1, 210, 210);
  Step(20, 0.02);
  EXPECT_EQ(begin, 0);
  Step(10, 0.02);
  EXPECT_EQ(begin, 1);
  Step(10, 0.02);
  EXPECT_GE(action, 1);
  GRoot::inst()->TouchEnd(1, 210, 210);
  EXPECT_EQ(end, 1);
}

// Four ways for a package to fail: text that is not JSON, an item with nothing but an id, a
// version far out of range, and no file at all. Each must throw a runtime_error that gives the
// full address including the _fui.bytes ending, so that the message leads to the file.
TEST_F(UiToolkitTest, BrokenDescriptionsAreReportedWithTheirAddress) {
  data_.Write("ui/Bad_fui.bytes", "{not json");
  data_.Write("ui/Odd_fui.bytes", R"({"format": "sp-ui-package", "version": 1, "id": "x", "name": "Odd", "items": [{"id": "a"}]})");
  data_.Write("ui/Far_fui.bytes", R"({"format": "sp-ui-package", "version": 1e300, "id": "x", "name": "Far", "items": []})");
  for (const char* p : {"Assets/FGUI/Res/Bad", "Assets/FGUI/Res/Odd", "Assets/FGUI/Res/Missing", "Assets/FGUI/Res/Far"}) {
    try {
      UIPackage::AddPackage(p);
      // Reached only if AddPackage returned normally; without it an accepted package would pass
      // unnoticed.
      ADD_FAILURE() << p;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(p) + "_fui.bytes"), std::string::npos) << e.what();
    }
  }
}

// A component class that binds its first child to a typed member while it is being constructed. It
// asks for a text field, but child 0 of Main is the image bg, so the binding has to fail.
struct Bound : GComponent {
  engine::Handle<GTextField> m_bg;
  void ConstructFromXML(const engine::Value& d) override {
    GComponent::ConstructFromXML(d);
    m_bg = binding::ChildAs<GTextField>(this, 0, "m_bg");  // child 0 is an image
  }
};

// The address is the package id followed by the item id, here pk000001 and root1, which is Main.
// Once registered, creating Main builds a Bound, and the error of its binding must reach the
// caller instead of leaving an object with an empty member.
TEST_F(UiToolkitTest, BindingOfTheWrongKindFailsTheCreation) {
  UIObjectFactory::SetPackageItemExtension<Bound>("ui://pk000001root1");
  EXPECT_THROW(UIPackage::CreateObject("Demo", "Main"), std::runtime_error);
}

// The object keeps its distance from the finger: check stands at (200, 200) and the finger goes
// from (210, 210) to (230, 250), a move of (20, 40), which gives (220, 240). The first move counts
// in full, with nothing held back as a threshold.
TEST_F(UiToolkitTest, DragMovesTheObjectAndEndsOnRelease) {
  GComponent* m = Main();
  GObject* check = m->GetChild("check");
  check->SetDraggable(true);
  int ends = 0;
  check->onDragEnd.Add([&](EventContext&) { ++ends; });
  GRoot::inst()->TouchBegin(0, 210, 210);
  GRoot::inst()->TouchMove(0, 230, 250);
  EXPECT_EQ(check->x(), 220);
  EXPECT_EQ(check->y(), 240);
  GRoot::inst()->TouchEnd(0, 230, 250);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(check->dragging());
}

}  // namespace

namespace {

// Only complete tags that are known disappear. Empty brackets, unknown names and a bracket that is
// never closed are ordinary text and must come through unchanged.
TEST_F(UiToolkitTest, StripTagsKeepsTextAroundEmptyAndUnknownBrackets) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"[]", "[]"},
      {"a[]b", "a[]b"},
      {"[/]", "[/]"},
      {"[color=#FFFFFF,#9DAAB0]12[/color]", "12"},
      {"[b]x[/b][unknown]", "x[unknown]"},
      {"open [color=#FF0000", "open [color=#FF0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(GTextField::StripTags(c.in), c.out) << c.in;
}

// If the second return pooled the cell again, a later fill could hand out one object for two
// places.
TEST_F(UiToolkitTest, ReturningACellStillInTheListTakesItOutAndPoolsItOnce) {
  GComponent* m = Main();
  auto* list = m->GetChild("list")->asList();
  list->SetNumItems(2);
  GObject* cell = list->GetChildAt(0);
  list->ReturnToPool(cell);
  list->ReturnToPool(cell);  // twice: still one pooled cell
  EXPECT_EQ(list->numItems(), 1);
  EXPECT_EQ(cell->parent(), nullptr);
  EXPECT_EQ(list->poolSize(), 1);
  // One cell is still in the list, one comes from the pool and one is new. The set below proves
  // that they are three different objects.
  list->SetNumItems(3);
  EXPECT_EQ(list->numItems(), 3);
  std::set<GObject*> distinct;
  for (GObject* c : list->children()) distinct.insert(c);
  EXPECT_EQ(distinct.size(), 3u);
  EXPECT_EQ(list->poolSize(), 0);
}

// Pooled cells have left the list's children, so disposing the children alone would miss them. The
// list has to dispose its pool as well.
TEST_F(UiToolkitTest, ADisposedListTakesItsPooledCellsAlong) {
  GComponent* m = Main();
  auto* list = m->GetChild("list")->asList();
  list->SetNumItems(3);
  // A handle, since the cell is looked at after its disposal, when a plain pointer would dangle.
  // It turns null once the object is gone.
  engine::Handle<GObject> pooled(list->GetChildAt(2));
  list->SetNumItems(1);
  ASSERT_NE(pooled.get(), nullptr);
  list->Dispose();
  EXPECT_EQ(pooled.get(), nullptr);
  EXPECT_EQ(m->GetChild("list"), nullptr);
  EXPECT_EQ(m->numChildren(), 5);
}

// A negative start is raised to 0. Two of the six children go, bg and tabA, and tabB, formerly at
// index 2, becomes the first.
TEST_F(UiToolkitTest, RemoveChildrenClampsItsRange) {
  GComponent* m = Main();
  m->RemoveChildren(-3, 2);
  EXPECT_EQ(m->numChildren(), 4);
  EXPECT_EQ(m->GetChildAt(0)->name(), "tabB");
  m->RemoveChildren(5, 9);  // past the end: nothing
  EXPECT_EQ(m->numChildren(), 4);
}

// An event can be reached as a member or by its name, and both must lead to the same listeners:
// one added through the member shows up under the name, and dispatching by name calls it.
TEST_F(UiToolkitTest, BuiltInEventsAreSeenByNameAndDispatchedToTheirListeners) {
  GComponent* m = Main();
  GObject* bg = m->GetChild("bg");
  EXPECT_FALSE(bg->hasEventListeners("onDragEnd"));
  int ends = 0, drops = 0;
  bg->onDragEnd.Add([&](EventContext&) { ++ends; });
  // The data travels as std::any, and the cast throws unless it holds exactly an int, as the 4
  // dispatched below does.
  bg->On("onDrop").Add([&](EventContext& c) { drops += std::any_cast<int>(c.data); });
  EXPECT_TRUE(bg->hasEventListeners("onDragEnd"));
  EXPECT_TRUE(bg->hasEventListeners("onDrop"));
  EXPECT_FALSE(bg->hasEventListeners("onTouchBegin"));
  bg->DispatchEvent("onDragEnd");
  bg->DispatchEvent("onDrop", 4);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(drops, 4);
}

// The item says it is selected, while the child entry that places it says nothing about selection.
// The missing key must leave the item's value alone and not reset it to false.
TEST_F(UiToolkitTest, AButtonPlacedWithItsOwnEntryKeepsItsAuthoredSelection) {
  data_.Write("ui/Sel_fui.bytes", R"({"format": "sp-ui-package", "version": 1, "id": "sel00001", "name": "Sel",
    "items": [{"id": "b1", "name": "Box", "type": "button", "mode": "check", "selected": true},
              {"id": "r1", "name": "Host", "type": "component", "children": [{"name": "box", "type": "button", "src": "b1"}]}]})");
  UIPackage::AddPackage("Assets/FGUI/Res/Sel");
  GObject* host = UIPackage::CreateObject("Sel", "Host");
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->asCom()->GetChild("box")->asButton()->selected());
}

// One package that must be refused.
struct HostileCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  // The JSON for the package's "items" value; the test supplies the rest of the package around it.
  const char* items;
  // Text the error message must contain, so that a refusal for some other reason does not pass.
  const char* says;
};

// Runs on the toolkit fixture, once for each case in the list below.
class HostilePackageTest : public UiToolkitTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePackageTest, IsRefusedWithItsAddressAtOnce) {
  const HostileCase& c = GetParam();
  data_.Write("ui/Evil_fui.bytes", std::string(R"({"format": "sp-ui-package", "version": 1, "id": "evil0001", "name": "Evil", "items": )") +
                                       c.items + "}");
  try {
    UIPackage::AddPackage("Assets/FGUI/Res/Evil");
    ADD_FAILURE() << c.name << " was accepted";
  } catch (const std::runtime_error& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("Assets/FGUI/Res/Evil_fui.bytes"), std::string::npos) << what;
    EXPECT_NE(what.find(c.says), std::string::npos) << what;
  }
  // A refused package must leave no trace: nothing may be found under its name afterwards.
  EXPECT_EQ(UIPackage::GetByName("Evil"), nullptr);
}

// SelfReference and Cycle would never finish building, and both must be reported as an item
// containing itself. Explosion has no cycle: seven components, a to g, hold eight children each,
// so one a would need 8^7 = 2,097,152 texts from a short description. It has to be refused by its
// count. The list cases cover an unknown layout, a gap too large for a float and a negative column
// count.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePackageTest,
    ::testing::Values(
        HostileCase{"HugePageCount", R"([{"id": "a", "name": "A", "type": "component", "controllers": [{"name": "c1", "pages": 1e15}]}])",
                    "page"},
        HostileCase{"SelfReference", R"([{"id": "a", "name": "A", "type": "component", "children": [{"name": "x", "type": "component", "src": "a"}, {"name": "y", "type": "component", "src": "a"}]}])",
                    "itself"},
        HostileCase{"Cycle", R"([{"id": "a", "name": "A", "type": "component", "children": [{"name": "x", "type": "component", "src": "b"}]},
                                  {"id": "b", "name": "B", "type": "component", "children": [{"name": "y", "type": "component", "src": "a"}]}])",
                    "itself"},
        HostileCase{"MissingLocalItem", R"([{"id": "a", "name": "A", "type": "component", "children": [{"name": "x", "type": "button", "src": "zz"}]}])",
                    "'zz'"},
        HostileCase{"UnknownKind", R"([{"id": "a", "name": "A", "type": "component", "children": [{"name": "x", "type": "spinner"}]}])",
                    "spinner"},
        HostileCase{"UnknownListLayout", R"([{"id": "a", "name": "A", "type": "component", "children": [{"name": "l", "type": "list", "layout": "spiral"}]}])",
                    "list 'l': unknown list layout"},
        HostileCase{"HugeListGap", R"([{"id": "a", "name": "A", "type": "component", "children": [{"name": "l", "type": "list", "lineGap": 1e300}]}])",
                    "lineGap"},
        HostileCase{"NegativeColumnCount", R"([{"id": "a", "name": "A", "type": "component", "children": [{"name": "l", "type": "list", "columnCount": -2}]}])",
                    "columnCount"},
        HostileCase{"ChildNotAnObject", R"([{"id": "a", "name": "A", "type": "component", "children": [7]}])", "child"},
        HostileCase{"ItemNotAnObject", R"(["a"])", "item"},
        HostileCase{"Explosion",
                    R"([{"id": "a", "name": "A", "type": "component", "children": [{"name": "1", "type": "component", "src": "b"}, {"name": "2", "type": "component", "src": "b"}, {"name": "3", "type": "component", "src": "b"}, {"name": "4", "type": "component", "src": "b"}, {"name": "5", "type": "component", "src": "b"}, {"name": "6", "type": "component", "src": "b"}, {"name": "7", "type": "component", "src": "b"}, {"name": "8", "type": "component", "src": "b"}]},
                        {"id": "b", "name": "B", "type": "component", "children": [{"name": "1", "type": "component", "src": "c"}, {"name": "2", "type": "component", "src": "c"}, {"name": "3", "type": "component", "src": "c"}, {"name": "4", "type": "component", "src": "c"}, {"name": "5", "type": "component", "src": "c"}, {"name": "6", "type": "component", "src": "c"}, {"name": "7", "type": "component", "src": "c"}, {"name": "8", "type": "component", "src": "c"}]},
                        {"id": "c", "name": "C", "type": "component", "children": [{"name": "1", "type": "component", "src": "d"}, {"name": "2", "type": "component", "src": "d"}, {"name": "3", "type": "component", "src": "d"}, {"name": "4", "type": "component", "src": "d"}, {"name": "5", "type": "component", "src": "d"}, {"name": "6", "type": "component", "src": "d"}, {"name": "7", "type": "component", "src": "d"}, {"name": "8", "type": "component", "src": "d"}]},
                        {"id": "d", "name": "D", "type": "component", "children": [{"name": "1", "type": "component", "src": "e"}, {"name": "2", "type": "component", "src": "e"}, {"name": "3", "type": "component", "src": "e"}, {"name": "4", "type": "component", "src": "e"}, {"name": "5", "type": "component", "src": "e"}, {"name": "6", "type": "component", "src": "e"}, {"name": "7", "type": "component", "src": "e"}, {"name": "8", "type": "component", "src": "e"}]},
                        {"id": "e", "name": "E", "type": "component", "children": [{"name": "1", "type": "component", "src": "f"}, {"name": "2", "type": "component", "src": "f"}, {"name": "3", "type": "component", "src": "f"}, {"name": "4", "type": "component", "src": "f"}, {"name": "5", "type": "component", "src": "f"}, {"name": "6", "type": "component", "src": "f"}, {"name": "7", "type": "component", "src": "f"}, {"name": "8", "type": "component", "src": "f"}]},
                        {"id": "f", "name": "F", "type": "component", "children": [{"name": "1", "type": "component", "src": "g"}, {"name": "2", "type": "component", "src": "g"}, {"name": "3", "type": "component", "src": "g"}, {"name": "4", "type": "component", "src": "g"}, {"name": "5", "type": "component", "src": "g"}, {"name": "6", "type": "component", "src": "g"}, {"name": "7", "type": "component", "src": "g"}, {"name": "8", "type": "component", "src": "g"}]},
                        {"id": "g", "name": "G", "type": "component", "children": [{"name": "1", "type": "text"}, {"name": "2", "type": "text"}, {"name": "3", "type": "text"}, {"name": "4", "type": "text"}, {"name": "5", "type": "text"}, {"name": "6", "type": "text"}, {"name": "7", "type": "text"}, {"name": "8", "type": "text"}]}])",
                    "too many"}),
    [](const ::testing::TestParamInfo<HostileCase>& i) { return std::string(i.param.name); });

}  // namespace
