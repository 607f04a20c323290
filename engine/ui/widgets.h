#pragma once
// The toolkit's widgets: text, image, loader, graph, movie clip, progress
// bar, slider, button and list.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/ui/gobject.h"

namespace engine::ui {

class GImage : public GObject {
 public:
  Color color;
  void SetupFromDescription(const Value& d) override;
};

class GMovieClip : public GObject {
 public:
  bool playing = true;
  int frame = 0;
};

// Text with colour tags: "[color=#RRGGBB]..[/color]", "[color=#RRGGBB,#RRGGBB]..[/color]".
class GTextField : public GObject {
 public:
  const std::string& text() const { return text_; }
  virtual void SetText(std::string text) { text_ = std::move(text); }
  int fontSize = 12;
  Color color{0, 0, 0, 1};
  // The text without tags.
  std::string plainText() const { return StripTags(text_); }
  static std::string StripTags(std::string_view text);
  void SetupFromDescription(const Value& d) override;

 private:
  std::string text_;
};

class GRichTextField : public GTextField {};

// Shows an image item of a package ("ui://...") or an external image.
class GLoader : public GObject {
 public:
  const std::string& url() const { return url_; }
  void SetUrl(std::string url);
  // The external image once loaded; null otherwise.
  const AssetPtr& texture() const { return texture_; }
  // The package item shown ("ui://..."), when the url names one.
  const std::string& contentItemURL() const { return contentItem_; }
  bool loaded() const { return !contentItem_.empty() || texture_ != nullptr; }
  bool loadFailed() const { return failed_; }
  int loadCount() const { return loadCount_; }
  void SetupFromDescription(const Value& d) override;

 protected:
  // Loads a url that is not a package item. The toolkit's own loading reads
  // the image at once by address; subclasses may load otherwise.
  virtual void LoadExternal();
  virtual void FreeExternal();
  void OnExternalLoadSuccess(AssetPtr texture);
  void OnExternalLoadFailed();

 private:
  void Clear();
  std::string url_, contentItem_;
  AssetPtr texture_;
  bool failed_ = false;
  int loadCount_ = 0;
};

// A drawn shape, or the host of a scene object.
class GGraph : public GObject {
 public:
  enum class Shape { None, Rect, RoundRect };
  Shape shape = Shape::None;
  float lineSize = 0;
  Color lineColor, fillColor;
  float corner[4] = {0, 0, 0, 0};
  void DrawRect(float w, float h, float line, Color lineC, Color fillC);
  void DrawRoundRect(float w, float h, Color fillC, float r1, float r2, float r3, float r4);
  // Hosts a scene object: it becomes a child of the graph's display object.
  void SetNativeObject(Object* object);
  Object* nativeObject() const { return native_.get(); }

 private:
  Handle<Object> native_;
};

class GProgressBar : public GComponent {
 public:
  double value() const { return value_; }
  void SetValue(double v);
  double min = 0, max = 100;
  // Moves the value to the target over real seconds; a later tween replaces
  // an earlier one.
  void TweenValue(double target, float duration, std::function<void()> onComplete = {});
  bool tweening() const { return tween_.active; }
  void Tick(double realDelta, int64_t frame);
  void SetupFromDescription(const Value& d) override;

 private:
  double value_ = 0;
  struct {
    bool active = false;
    double from = 0, to = 0;
    float duration = 0, elapsed = 0;
    int64_t startFrame = 0;
    std::function<void()> done;
  } tween_;
};

class GSlider : public GComponent {
 public:
  double value() const { return value_; }
  void SetValue(double v) { value_ = v < min ? min : (v > max ? max : v); }
  double min = 0, max = 100;
  EventListener onChanged;
  // A user drag to the value: sets it and raises onChanged.
  void SimulateChange(double v);
  void SetupFromDescription(const Value& d) override;

 private:
  double value_ = 0;
};

enum class ButtonMode { Common, Check, Radio };

class GButton : public GComponent {
 public:
  ButtonMode mode = ButtonMode::Common;
  // The child "title" when it is a text, else the stored title.
  std::string title() const;
  void SetTitle(std::string t);
  std::string icon() const;
  void SetIcon(std::string url);
  bool selected() const { return selected_; }
  // No change event.
  void SetSelected(bool s);
  // A radio button selects this page of a controller of its parent.
  void SetRelatedController(Controller* c, int page);
  Controller* relatedController() const;
  int relatedPage() const { return relatedPage_; }
  // Raised when a click changed `selected`.
  EventListener onChanged;
  // A simulated tap; with clickCall the click is handled as a real one
  // (selection, onChanged, onClick); without it only the pressed look shows.
  void FireClick(bool downEffect, bool clickCall = false);
  bool pressedLook() const { return pressed_; }

  void SetupFromDescription(const Value& d) override;
  void ConstructFromXML(const Value& d) override;

 protected:
  void HandleClick(EventContext& ctx) override;

 private:
  friend class GComponent;
  void ApplySelectedState();
  bool selected_ = false, pressed_ = false;
  std::string title_, icon_, relatedControllerName_;
  int relatedPage_ = -1;
};

enum class ListLayoutType { SingleColumn, SingleRow, FlowHorizontal, FlowVertical, Pagination };
// Visible: cells may show outside the list and it never scrolls; Hidden: cells
// outside the list's rectangle neither show nor take touches; Scroll: as
// Hidden, and the content moves along the scroll axes.
enum class OverflowType { Visible, Hidden, Scroll };
enum class ScrollType { Horizontal, Vertical, Both };

// The scrolling of a list: the view is the list's rectangle, the content the
// cells' bounds. A position is how far the content has moved under the view,
// from 0 to content size - view size on each scrolling axis. A page is one
// view size. Positions set from code raise no event; an animated scroll moves
// over `tweenDuration` real seconds, raising onScroll while it moves and
// onScrollEnd when it settles.
class ScrollPane {
 public:
  explicit ScrollPane(GList* owner) : owner_(owner) {}
  float posX() const { return Clamp(pos_).x; }
  float posY() const { return Clamp(pos_).y; }
  void SetPosX(float x, bool animated = false) { ScrollTo({x, tweening() ? tween_.to.y : posY()}, animated); }
  void SetPosY(float y, bool animated = false) { ScrollTo({tweening() ? tween_.to.x : posX(), y}, animated); }
  float viewWidth() const;
  float viewHeight() const;
  float contentWidth() const { return content_.x; }
  float contentHeight() const { return content_.y; }
  // Farthest position of each axis; 0 on an axis that does not scroll.
  float maxPosX() const;
  float maxPosY() const;
  // Pages settle on whole view sizes (swipes, scroll-to-view).
  bool pageMode = false;
  int pageCountX() const;
  int pageCountY() const;
  // The page under the view: the nearest one, the last at the far end.
  int currentPageX() const;
  int currentPageY() const;
  void SetCurrentPageX(int page, bool animated);
  void SetCurrentPageY(int page, bool animated);
  void ScrollTop(bool animated = false) { SetPosY(0, animated); }
  void ScrollLeft(bool animated = false) { SetPosX(0, animated); }
  bool tweening() const { return tween_.active; }
  // An animated scroll runs, or a position past shrunk content waits for
  // the frame's end to be given up.
  bool busy() const { return tween_.active || clampPending_; }
  float tweenDuration = 0.3f;
  EventListener onScroll, onScrollEnd;
  // A user swipe that ends on the page: raises onScroll and onScrollEnd.
  void SimulateScrollToPageX(int page, GObject* sender = nullptr);

  // Called by the list when its layout changed. A position the content no
  // longer reaches reads as the content's end; it is kept until the UI
  // root's next update, so cells cleared and filled again in one frame leave
  // the position where it was.
  void SetContentSize(float w, float h);
  // Called by the UI root once per frame while an animated scroll runs.
  void Tick(double realDelta, int64_t frame);

 private:
  friend class GList;
  void ScrollTo(Vec2 target, bool animated);
  Vec2 Clamp(Vec2 p) const;
  void Raise(EventListener& l, GObject* sender);
  GList* owner_;
  Vec2 pos_, content_;
  bool clampPending_ = false;
  struct {
    bool active = false;
    Vec2 from, to;
    float elapsed = 0;
    int64_t startFrame = 0;
  } tween_;
};

// A list of cells built from package items. It places its cells by its
// layout: one column or one row, rows that wrap at the list's width
// (FlowHorizontal), columns that wrap at its height (FlowVertical), or pages
// of the list's size filled row by row and set side by side (Pagination).
// Gaps separate lines and columns; a fixed line or column count, when set,
// replaces the wrapping by size. Cells are placed at once whenever cells are
// added, removed or resized, and whenever the list is resized. Cell
// positions are in content coordinates: a scrolled list shows and hit-tests
// its cells moved by the scroll position.
class GList : public GComponent {
 public:
  GList();
  // Item URL of new cells ("ui://...").
  std::string defaultItem;
  // Called for every cell when numItems is set.
  std::function<void(int index, GObject* item)> itemRenderer;
  // URL of the cell at an index (different kinds of rows); empty: defaultItem.
  std::function<std::string(int index)> itemProvider;

  int numItems() const { return numChildren(); }
  // Builds or reuses cells (from the pool) and renders each, at once.
  void SetNumItems(int n);

  // Cell pool, by item URL: a reused cell keeps its name, handlers and state.
  GObject* GetFromPool(const std::string& url = {});
  void ReturnToPool(GObject* obj);
  GObject* AddItemFromPool(const std::string& url = {});
  void RemoveChildToPool(GObject* child);
  void RemoveChildToPoolAt(int index);
  void RemoveChildrenToPool(int begin = 0, int end = -1);
  int poolSize() const;

  int selectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int i) { selectedIndex_ = i; }
  EventListener onClickItem;  // ctx.data holds the clicked cell (GObject*)

  // --- layout
  ListLayoutType layout() const { return layout_; }
  void SetLayout(ListLayoutType t);
  float lineGap() const { return lineGap_; }
  float columnGap() const { return columnGap_; }
  void SetLineGap(float g);
  void SetColumnGap(float g);
  // Cells per line (FlowHorizontal, Pagination) or per column (FlowVertical);
  // 0: as many as fit.
  int columnCount() const { return columnCount_; }
  int lineCount() const { return lineCount_; }
  void SetColumnCount(int n);
  void SetLineCount(int n);
  OverflowType overflow() const { return overflow_; }
  void SetOverflow(OverflowType o);
  ScrollType scrollType() const { return scrollType_; }
  void SetScrollType(ScrollType t);
  // Places the cells now (they are placed at every change anyway).
  void EnsureBoundsCorrect() { Layout(); }

  // Scrolls the least that shows the cell at the index (setFirst: puts it at
  // the view's start; in page mode to the page holding it). Indices past the
  // cells move nothing.
  void ScrollToView(int index, bool animated = false, bool setFirst = false);
  int lastScrollTarget() const { return lastScrollTarget_; }
  ScrollPane* scrollPane() { return &scroll_; }
  const ScrollPane* scrollPane() const { return &scroll_; }
  void SetSize(float w, float h) override;
  void SetupFromDescription(const Value& d) override;
  // What is wrong with a list's layout keys in a package description
  // ("layout", "overflow", "scroll", gaps, counts, "pageMode"); empty when nothing.
  static std::string CheckDescription(const Value& d);

  Vec2 contentOffset() const override { return {scroll_.posX(), scroll_.posY()}; }
  bool clipsChildren() const override { return overflow_ != OverflowType::Visible; }

  // Called by the click bubbling when one of the cells was tapped.
  void OnItemClicked(GObject* item, EventContext& ctx);

 protected:
  void OnDestroy() override;
  void OnChildrenChanged() override { Layout(); }
  void OnChildResized(GObject* /*child*/) override { Layout(); }

 private:
  void Layout();
  template <class T>
  void Relayout(T& field, T value) {
    field = value;
    Layout();
  }
  std::map<std::string, std::vector<Handle<GObject>>> pool_;
  int selectedIndex_ = -1, lastScrollTarget_ = -1;
  ListLayoutType layout_ = ListLayoutType::SingleColumn;
  float lineGap_ = 0, columnGap_ = 0;
  int lineCount_ = 0, columnCount_ = 0;
  OverflowType overflow_ = OverflowType::Visible;
  ScrollType scrollType_ = ScrollType::Vertical;
  int layoutHold_ = 0;  // > 0 while cells are added in a batch
  ScrollPane scroll_{this};
};

}  // namespace engine::ui
