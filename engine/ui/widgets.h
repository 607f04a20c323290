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

class ScrollPane {
 public:
  int currentPageX() const { return pageX_; }
  int currentPageY() const { return pageY_; }
  // No scroll event.
  void SetCurrentPageX(int page, bool animated) { pageX_ = page; lastAnimated_ = animated; }
  void SetCurrentPageY(int page, bool animated) { pageY_ = page; lastAnimated_ = animated; }
  void ScrollTop(bool animated = false) { pageY_ = 0; posY_ = 0; lastAnimated_ = animated; }
  float posY() const { return posY_; }
  bool lastAnimated() const { return lastAnimated_; }
  EventListener onScroll, onScrollEnd;
  // A user swipe that ends on the page: raises onScroll and onScrollEnd.
  void SimulateScrollToPageX(int page, GObject* owner);

 private:
  int pageX_ = 0, pageY_ = 0;
  float posY_ = 0;
  bool lastAnimated_ = false;
};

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

  void ScrollToView(int index, bool animated = false, bool setFirst = false);
  int lastScrollTarget() const { return lastScrollTarget_; }
  ScrollPane* scrollPane() { return &scroll_; }
  void EnsureBoundsCorrect() {}
  void SetupFromDescription(const Value& d) override;

  // Called by the click bubbling when one of the cells was tapped.
  void OnItemClicked(GObject* item, EventContext& ctx);

 protected:
  void OnDestroy() override;

 private:
  std::map<std::string, std::vector<Handle<GObject>>> pool_;
  int selectedIndex_ = -1, lastScrollTarget_ = -1;
  ScrollPane scroll_;
};

}  // namespace engine::ui
