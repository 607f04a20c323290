/*
 * Gives the widgets their behaviour: reading package descriptions, stripping text tags, loading
 * images, moving bars, handling button clicks, and laying out, pooling and scrolling list cells.
 * Timed work follows one path: TweenValue or ScrollTo stores a start, a target and the current
 * frame, registers with GRoot, and a later Tick moves the value and raises the callbacks. In a
 * list, changes to cells, size or settings lead to Layout, which places the cells and passes their
 * bounds to the ScrollPane. The pane limits its position to those bounds and feeds it back through
 * contentOffset.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>

#include "engine/ui/package.h"
#include "engine/ui/root.h"
#include "engine/world.h"

namespace engine::ui {

namespace {
// Accepts "#RRGGBB" or "#RRGGBBAA"; any other value gives def, so a bad colour leaves the caller's
// current one in place. "#FF8000" becomes 1, 0.502, 0 with a fourth component of 1.
Color ParseColor(const Value& v, Color def) {
  if (!v.isString()) return def;
  const std::string& s = v.asString();
  if (s.size() != 7 && s.size() != 9) return def;
  if (s[0] != '#') return def;
  auto hex = [&](size_t i) { return float(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
  // Must come before the first hex() call, since std::stoi throws on a pair with no hex digits.
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return def;
  Color c{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
  return c;
}
}  // namespace

void GImage::SetupFromDescription(const Value& d) {
  GObject::SetupFromDescription(d);
  color = ParseColor(d["color"], color);
}

// --- text ---------------------------------------------------------------------

std::string GTextField::StripTags(std::string_view text) {
  // Drops only bracketed words found in kTags, in opening or closing form.
  // "[color=#FF0000]Hp[/color] [x]" gives "Hp [x]": the name is cut at '=' and a leading '/' is
  // skipped, while the unknown "[x]" stays.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      size_t close = text.find(']', i);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        std::string_view nameOf = tag.substr(!tag.empty() && tag[0] == '/' ? 1 : 0);
        nameOf = nameOf.substr(0, nameOf.find('='));
        static const char* kTags[] = {"color", "size", "b", "i", "u", "url", "img", "font", "align"};
        bool known = false;
        for (const char* k : kTags)
          if (nameOf == k) known = true;
        if (known) {
          // Jumps to the closing bracket; the loop's ++i then steps past it.
          i = close;
          continue;
        }
      }
    }
    // For an unknown tag just the '[' is copied and scanning goes on inside it, so a known tag
    // nested there is still removed: "[a[b]" gives "[a".
    out.push_back(text[i]);
  }
  return out;
}

void GTextField::SetupFromDescription(const Value& d) {
  GObject::SetupFromDescription(d);
  // Written straight to the field, so a subclass's SetText does not run here.
  text_ = d["text"].asString();
  fontSize = int(d["fontSize"].asInt(fontSize));
  color = ParseColor(d["color"], color);
}

// --- loader -------------------------------------------------------------------

void GLoader::SetUrl(std::string url) {
  // Setting the same url again does nothing, even after a failed load; to retry, set another url
  // (an empty one will do) in between.
  if (url == url_) return;
  // Runs before url_ changes, so an overridden FreeExternal still sees the url and texture it is
  // releasing.
  Clear();
  url_ = std::move(url);
  // An empty or whitespace url is stored and leaves the loader cleared; it counts neither as a
  // load nor as a failure.
  bool blank = std::all_of(url_.begin(), url_.end(), [](unsigned char c) { return std::isspace(c); });
  if (url_.empty() || blank) return;
  ++loadCount_;
  if (url_.rfind("ui://", 0) == 0) {
    if (UIPackage::GetItemByURL(url_))
      contentItem_ = url_;
    else
      failed_ = true;
    return;
  }
  // Virtual: until an override reports success or failure, loaded() and loadFailed() both read
  // false.
  LoadExternal();
}

void GLoader::Clear() {
  // FreeExternal runs only when a texture is held, and before the handle is dropped.
  if (texture_) FreeExternal();
  texture_.reset();
  contentItem_.clear();
  failed_ = false;
}

void GLoader::LoadExternal() {
  std::string err;
  AssetPtr tex = Assets::LoadNow(url_, &err);
  // An asset that loads but is not a texture counts as a failed load.
  if (tex && tex->kind == AssetKind::Texture)
    OnExternalLoadSuccess(tex);
  else
    OnExternalLoadFailed();
}

void GLoader::FreeExternal() {}

void GLoader::OnExternalLoadSuccess(AssetPtr texture) {
  texture_ = std::move(texture);
  failed_ = false;
}

void GLoader::OnExternalLoadFailed() {
  texture_.reset();
  failed_ = true;
}

void GLoader::SetupFromDescription(const Value& d) {
  GObject::SetupFromDescription(d);
  if (d.has("url")) SetUrl(d["url"].asString());
}

// --- graph --------------------------------------------------------------------

void GGraph::DrawRect(float w, float h, float line, Color lineC, Color fillC) {
  SetSize(w, h);
  shape = Shape::Rect;
  lineSize = line;
  lineColor = lineC;
  fillColor = fillC;
}

void GGraph::DrawRoundRect(float w, float h, Color fillC, float r1, float r2, float r3, float r4) {
  SetSize(w, h);
  shape = Shape::RoundRect;
  // The line size and colour keep whatever an earlier DrawRect set.
  fillColor = fillC;
  corner[0] = r1;
  corner[1] = r2;
  corner[2] = r3;
  corner[3] = r4;
}

void GGraph::SetNativeObject(Object* o) {
  // The previous object is detached, not destroyed, so its life stays with whoever made it.
  // Passing null just empties the graph; passing the same object again skips the detaching.
  if (Object* old = native_.get(); old && old != o) old->SetParent(nullptr, false);
  native_ = Handle<Object>(o);
  if (o) o->SetParent(displayObject(), false);
}

// --- progress bar -------------------------------------------------------------

void GProgressBar::SetValue(double v) {
  // Stops a running tween and drops its completion callback without calling it. The value is not
  // limited to min and max.
  tween_.active = false;
  tween_.done = nullptr;
  value_ = v;
}

void GProgressBar::TweenValue(double target, float duration, std::function<void()> onComplete) {
  tween_.active = true;
  // Starts from the value shown now, so replacing a tween halfway causes no jump. The replaced
  // tween's callback is overwritten and does not run.
  tween_.from = value_;
  tween_.to = target;
  tween_.duration = duration < 0 ? 0 : duration;
  tween_.elapsed = 0;
  // Tick skips this frame, so time that passed before the tween began is not counted.
  tween_.startFrame = World::Get().frameCount();
  tween_.done = std::move(onComplete);
  GRoot::inst()->AddTween(this);
}

void GProgressBar::Tick(double realDelta, int64_t frame) {
  if (!tween_.active || frame <= tween_.startFrame) return;
  tween_.elapsed += float(realDelta);
  // The small margin absorbs float rounding in the summed time. A duration of 0 also ends here,
  // which keeps the division below from dividing by zero.
  if (tween_.elapsed + 1e-6f >= tween_.duration) {
    value_ = tween_.to;
    tween_.active = false;
    // The callback is moved out and the tween marked finished before the call, so the callback can
    // start a new tween without it being overwritten. No member is touched after done().
    auto done = std::move(tween_.done);
    tween_.done = nullptr;
    if (done) done();
    return;
  }
  // Linear: from 0 to 100 over 2 seconds, the value is 25 after 0.5 seconds.
  value_ = tween_.from + (tween_.to - tween_.from) * (tween_.elapsed / tween_.duration);
}

void GProgressBar::SetupFromDescription(const Value& d) {
  GComponent::SetupFromDescription(d);
  min = d["min"].asDouble(min);
  max = d["max"].asDouble(max);
  value_ = d["value"].asDouble(value_);
}

// --- slider -------------------------------------------------------------------

void GSlider::SimulateChange(double v) {
  // SetValue limits the value, and the event carries the limited one: 150 on a 0 to 100 slider
  // reports 100. The event is raised even when the value did not change.
  SetValue(v);
  EventContext ctx;
  ctx.sender = ctx.initiator = this;
  ctx.type = "onChanged";
  ctx.data = value_;
  onChanged.Call(ctx);
}

void GSlider::SetupFromDescription(const Value& d) {
  GComponent::SetupFromDescription(d);
  min = d["min"].asDouble(min);
  max = d["max"].asDouble(max);
  value_ = d["value"].asDouble(value_);
}

// --- button -------------------------------------------------------------------

std::string GButton::title() const {
  if (GObject* t = GetChild("title"))
    if (auto* tf = dynamic_cast<GTextField*>(t)) return tf->text();
  return title_;
}

void GButton::SetTitle(std::string t) {
  // Written to both the child and title_, so title() still has an answer when there is no text
  // child named "title".
  if (GObject* c = GetChild("title"))
    if (auto* tf = dynamic_cast<GTextField*>(c)) tf->SetText(t);
  title_ = std::move(t);
}

std::string GButton::icon() const { return icon_; }

void GButton::SetIcon(std::string url) {
  if (GObject* c = GetChild("icon"))
    if (auto* l = dynamic_cast<GLoader*>(c)) l->SetUrl(url);
  icon_ = std::move(url);
}

void GButton::SetSelected(bool s) {
  // A common button has no selected state, so calls on it are ignored.
  if (mode == ButtonMode::Common) return;
  if (selected_ == s) return;
  // Set before the controllers are touched, so a nested call with the same value returns at once.
  selected_ = s;
  ApplySelectedState();
  // Selecting moves the related controller to this button's page; deselecting leaves it alone, as
  // there is no page to choose instead. The range checks keep an unset page (-1) or a page the
  // controller lacks from being selected.
  if (s)
    if (Controller* c = relatedController(); c && c->selectedIndex() != relatedPage_ && relatedPage_ >= 0 &&
                                             relatedPage_ < c->pageCount())
      c->SetSelectedIndex(relatedPage_);
}

void GButton::ApplySelectedState() {
  // Page 0 is the normal look and page 1 the selected one; a controller with fewer than two pages
  // cannot show the difference and is left as it is.
  if (Controller* c = GetController("button"); c && c->pageCount() > 1) c->SetSelectedIndex(selected_ ? 1 : 0);
}

void GButton::SetRelatedController(Controller* c, int page) {
  // Keeps the name, not the pointer. relatedController() looks it up on the parent at each use, so
  // it gives null while the button has no parent.
  relatedControllerName_ = c ? c->name() : std::string();
  relatedPage_ = page;
  if (c) SetSelected(c->selectedIndex() == page);
}

Controller* GButton::relatedController() const {
  if (relatedControllerName_.empty()) return nullptr;
  GComponent* p = parent();
  return p ? p->GetController(relatedControllerName_) : nullptr;
}

void GButton::HandleClick(EventContext& /*ctx*/) {
  // SetSelected raises no event, so the state is compared before and after to decide on onChanged.
  // A check button toggles; a radio button can only be turned on by a click, so clicking a
  // selected one raises nothing; a common button just switches its related controller's page.
  bool before = selected_;
  if (mode == ButtonMode::Check) {
    SetSelected(!selected_);
  } else if (mode == ButtonMode::Radio) {
    if (!selected_) SetSelected(true);
  } else if (Controller* c = relatedController(); c && relatedPage_ >= 0 && relatedPage_ < c->pageCount()) {
    c->SetSelectedIndex(relatedPage_);
  }
  if (selected_ != before) {
    EventContext changed;
    changed.sender = changed.initiator = this;
    changed.type = "onChanged";
    changed.data = selected_;
    onChanged.Call(changed);
  }
}

void GButton::FireClick(bool /*downEffect*/, bool clickCall) {
  // Set around the click, so handlers run by SimulateClick read pressedLook() as true.
  pressed_ = true;
  if (clickCall) SimulateClick();
  pressed_ = false;
}

void GButton::SetupFromDescription(const Value& d) {
  GComponent::SetupFromDescription(d);
  const std::string& m = d["mode"].asString();
  if (m == "check") mode = ButtonMode::Check;
  if (m == "radio") mode = ButtonMode::Radio;
  // Fills title_ only; ConstructFromXML is what passes it to the text child.
  if (d.has("title")) title_ = d["title"].asString();
  // Set directly, without SetSelected, so no controller changes page here.
  selected_ = d["selected"].asBool(selected_);
}

void GButton::ConstructFromXML(const Value& d) {
  GComponent::ConstructFromXML(d);
  // An empty title is not pushed, so the child keeps its own text.
  if (!title_.empty()) SetTitle(title_);
}

// --- list ---------------------------------------------------------------------

namespace {
constexpr float kSlack = 0.5f;  // sizes this close count as fitting

int PageCount(float content, float view) {
  if (view <= 0) return 1;
  // The small subtraction stops rounding noise from adding a page: content 300.05 over view 100
  // gives 3 pages, while 310 gives 4.
  return std::max(1, int(std::ceil(content / view - 1e-3f)));
}

int PageAt(float pos, float max, float view, int count) {
  if (view <= 0 || max <= 0) return 0;
  // The last page may be shorter than the view, so rounding could miss it. With content 220 and
  // view 100 the far end is 120, which rounds to page 1, yet page 2 of 0 to 2 is what shows.
  if (pos >= max - kSlack) return count - 1;
  return std::clamp(int(std::floor(pos / view + 0.5f)), 0, count - 1);
}

// The size a cell takes up in the layout, with its scale applied.
Vec2 Outer(const GObject& o) { return {o.width() * o.scaleX(), o.height() * o.scaleY()}; }

template <class E>
bool FromText(std::string_view text, std::initializer_list<std::pair<const char*, E>> names, E& out) {
  // Leaves out untouched when no name matches; SetupFromDescription relies on this to keep its
  // defaults.
  for (const auto& [n, v] : names)
    if (text == n) {
      out = v;
      return true;
    }
  return false;
}

bool LayoutFrom(std::string_view t, ListLayoutType& out) {
  return FromText(t,
                  {std::pair{"column", ListLayoutType::SingleColumn}, std::pair{"row", ListLayoutType::SingleRow},
                   std::pair{"flow_hz", ListLayoutType::FlowHorizontal},
                   std::pair{"flow_vt", ListLayoutType::FlowVertical},
                   std::pair{"pagination", ListLayoutType::Pagination}},
                  out);
}
bool OverflowFrom(std::string_view t, OverflowType& out) {
  return FromText(t,
                  {std::pair{"visible", OverflowType::Visible}, std::pair{"hidden", OverflowType::Hidden},
                   std::pair{"scroll", OverflowType::Scroll}},
                  out);
}
bool ScrollFrom(std::string_view t, ScrollType& out) {
  return FromText(t,
                  {std::pair{"horizontal", ScrollType::Horizontal}, std::pair{"vertical", ScrollType::Vertical},
                   std::pair{"both", ScrollType::Both}},
                  out);
}

constexpr double kMaxGap = 100000;
constexpr int kMaxCount = 100000;
}  // namespace

// Returns the first problem found; absent keys are fine. The parsed values are thrown away, as
// SetupFromDescription reads them again.
std::string GList::CheckDescription(const Value& d) {
  ListLayoutType l;
  OverflowType o;
  ScrollType t;
  if (d.has("layout") && !LayoutFrom(d["layout"].asString(), l)) return "unknown list layout";
  if (d.has("overflow") && !OverflowFrom(d["overflow"].asString(), o)) return "unknown list overflow";
  if (d.has("scroll") && !ScrollFrom(d["scroll"].asString(), t)) return "unknown list scroll direction";
  // Negative gaps pass, within the limit. NaN fails the comparison and is refused.
  for (const char* k : {"lineGap", "columnGap"})
    if (d.has(k) && !(d[k].isNumber() && std::fabs(d[k].asDouble()) <= kMaxGap))
      return std::string(k) + " is not a number within " + std::to_string(int(kMaxGap));
  // Whole numbers within kMaxCount convert to int without loss; 2.5 fails the floor test.
  for (const char* k : {"lineCount", "columnCount"})
    if (d.has(k) && !(d[k].isNumber() && d[k].asDouble() >= 0 && d[k].asDouble() <= kMaxCount &&
                      d[k].asDouble() == std::floor(d[k].asDouble())))
      return std::string(k) + " is not a whole number from 0 to " + std::to_string(kMaxCount);
  if (d.has("pageMode") && !d["pageMode"].isBool()) return "pageMode is not true or false";
  return {};
}

float ScrollPane::viewWidth() const { return owner_->width(); }
float ScrollPane::viewHeight() const { return owner_->height(); }

float ScrollPane::maxPosX() const {
  // A maximum of 0 makes Clamp hold this axis at 0, which is how a list that does not scroll stays
  // put. Otherwise content 500 in a view of 200 gives 300.
  if (owner_->overflow() != OverflowType::Scroll || owner_->scrollType() == ScrollType::Vertical) return 0;
  return std::max(0.0f, content_.x - viewWidth());
}

float ScrollPane::maxPosY() const {
  if (owner_->overflow() != OverflowType::Scroll || owner_->scrollType() == ScrollType::Horizontal) return 0;
  return std::max(0.0f, content_.y - viewHeight());
}

int ScrollPane::pageCountX() const { return maxPosX() > 0 ? PageCount(content_.x, viewWidth()) : 1; }
int ScrollPane::pageCountY() const { return maxPosY() > 0 ? PageCount(content_.y, viewHeight()) : 1; }
int ScrollPane::currentPageX() const { return PageAt(posX(), maxPosX(), viewWidth(), pageCountX()); }
int ScrollPane::currentPageY() const { return PageAt(posY(), maxPosY(), viewHeight(), pageCountY()); }

// ScrollTo limits the result, so with content 220 and view 100, page 2 asks for 200 and lands on
// 120.
void ScrollPane::SetCurrentPageX(int page, bool animated) { SetPosX(float(page) * viewWidth(), animated); }
void ScrollPane::SetCurrentPageY(int page, bool animated) { SetPosY(float(page) * viewHeight(), animated); }

Vec2 ScrollPane::Clamp(Vec2 p) const {
  // std::clamp would let NaN through, so values that are not finite become 0.
  auto axis = [](float v, float max) { return std::isfinite(v) ? std::clamp(v, 0.0f, max) : 0.0f; };
  return {axis(p.x, maxPosX()), axis(p.y, maxPosY())};
}

void ScrollPane::ScrollTo(Vec2 target, bool animated) {
  target = Clamp(target);
  const Vec2 now = Clamp(pos_);
  // Every path below leaves pos_ within range, so no delayed correction is needed any more.
  clampPending_ = false;
  if (!animated) {
    tween_.active = false;
    pos_ = target;
    return;
  }
  pos_ = now;
  // A scroll already heading for this target carries on rather than starting its time afresh, and
  // an idle pane already there does nothing. A new target restarts from the current position with
  // the full duration.
  if (tween_.active ? target == tween_.to : target == now) return;
  tween_.active = true;
  tween_.from = now;
  tween_.to = target;
  tween_.elapsed = 0;
  tween_.startFrame = World::Get().frameCount();
  GRoot::inst()->AddScrolling(owner_);
}

void ScrollPane::SetContentSize(float w, float h) {
  content_ = {w, h};
  // A running scroll is brought within the new bounds at once; an idle position is only marked,
  // and posX() and posY() limit it on reading until Tick settles it.
  if (tween_.active) {
    pos_ = Clamp(pos_);
    tween_.to = Clamp(tween_.to);
  } else if (!(Clamp(pos_) == pos_) && !clampPending_) {
    clampPending_ = true;
    // Queues the list so Tick will run, but does not create a root just for this.
    if (GRoot::exists()) GRoot::inst()->AddScrolling(owner_);
  }
}

void ScrollPane::Raise(EventListener& l, GObject* sender) {
  EventContext ctx;
  ctx.sender = ctx.initiator = sender ? sender : owner_;
  // The event name comes from which listener was passed, compared by address.
  ctx.type = &l == &onScrollEnd ? "onScrollEnd" : "onScroll";
  l.Call(ctx);
}

void ScrollPane::Tick(double realDelta, int64_t frame) {
  // Settled before the frame check below, so it also happens when no scroll is running.
  if (clampPending_) {
    clampPending_ = false;
    pos_ = Clamp(pos_);
  }
  if (!tween_.active || frame <= tween_.startFrame) return;
  tween_.elapsed += float(realDelta);
  const float t = tweenDuration > 0 ? std::min(1.0f, tween_.elapsed / tweenDuration) : 1.0f;
  const bool end = t >= 1.0f - 1e-6f;
  // Cubic ease: halfway through the time, k is 1 - 0.125 = 0.875. A tweenDuration of 0 or less
  // finishes on the first counted tick.
  const float k = end ? 1.0f : 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);  // eases out
  pos_ = {tween_.from.x + (tween_.to.x - tween_.from.x) * k, tween_.from.y + (tween_.to.y - tween_.from.y) * k};
  // Cleared before the events, so handlers see the scroll as finished and can start another.
  if (end) tween_.active = false;
  // A handler may dispose of the list, and this pane with it.
  Handle<GList> alive(owner_);
  Raise(onScroll, nullptr);
  if (end && alive.get()) Raise(onScrollEnd, nullptr);
}

void ScrollPane::SimulateScrollToPageX(int page, GObject* sender) {
  // Ends any running scroll and places the view at once, keeping the vertical position. Both
  // events are raised even if nothing moved.
  tween_.active = clampPending_ = false;
  pos_ = Clamp({float(page) * viewWidth(), pos_.y});
  Handle<GList> alive(owner_);
  Raise(onScroll, sender);
  if (alive.get()) Raise(onScrollEnd, sender);
}

GList::GList() { opaque_ = false; }

GObject* GList::GetFromPool(const std::string& urlIn) {
  std::string url = urlIn.empty() ? defaultItem : urlIn;
  // Looked up by the url text as asked for, while ReturnToPool files by resourceURL(), so reuse
  // needs both to be the same string.
  auto& bucket = pool_[url];
  // Takes the most recently returned cell first and discards handles whose cell has since been
  // destroyed.
  while (!bucket.empty()) {
    Handle<GObject> h = bucket.back();
    bucket.pop_back();
    if (GObject* o = h.get()) return o;
  }
  GObject* o = UIPackage::CreateObjectFromURL(url);
  // Callers can rely on a non-null cell; a url that yields none throws instead.
  if (!o) throw std::runtime_error("list '" + name() + "': no item for url '" + url + "'");
  return o;
}

void GList::ReturnToPool(GObject* obj) {
  if (!obj || obj->destroyed()) return;
  // A cell still in a list leaves it first; a cell already pooled stays pooled once.
  obj->RemoveFromParent();
  Detach(obj);
  Handle<GObject> h(obj);
  auto& bucket = pool_[obj->resourceURL()];
  // A cell listed twice could be handed out twice and end up in two places.
  if (std::find(bucket.begin(), bucket.end(), h) == bucket.end()) bucket.push_back(h);
}

GObject* GList::AddItemFromPool(const std::string& url) { return AddChild(GetFromPool(url)); }

void GList::RemoveChildToPool(GObject* child) {
  // Ignores null and cells of another parent.
  if (!child || child->parent() != this) return;
  RemoveChild(child);
  ReturnToPool(child);
}

void GList::RemoveChildToPoolAt(int index) { RemoveChildToPool(GetChildAt(index)); }

void GList::RemoveChildrenToPool(int begin, int end) {
  int n = numChildren();
  if (end < 0 || end > n) end = n;
  // Goes backwards so that removing a cell does not shift the indices still to come. An end below
  // 0 or past the last cell means up to the last.
  for (int i = end - 1; i >= begin; --i) RemoveChildToPoolAt(i);
}

int GList::poolSize() const {
  int n = 0;
  for (const auto& [url, v] : pool_)
    for (const auto& h : v)
      if (h.get()) ++n;
  return n;
}

namespace {
// Holds a list's layout while cells are added in a batch; lays out once after.
struct LayoutHold {
  int& hold;
  std::function<void()> done;
  // Only the outermost hold reaches 0 and lays out. As a destructor it also runs when an exception
  // leaves the batch, so the count cannot stay raised.
  ~LayoutHold() {
    if (--hold == 0) done();
  }
};
}  // namespace

void GList::SetNumItems(int n) {
  if (n < 0) n = 0;
  // Raised here because LayoutHold only lowers it; without the hold, each added cell would trigger
  // a full layout.
  ++layoutHold_;
  LayoutHold hold{layoutHold_, [this] { Layout(); }};
  int cnt = numChildren();
  // Surplus cells go to the pool first, so the loop below can use them again.
  if (cnt > n) RemoveChildrenToPool(n, cnt);
  for (int i = 0; i < n; ++i) {
    std::string url = itemProvider ? itemProvider(i) : std::string();
    if (url.empty()) url = defaultItem;
    if (i < numChildren()) {
      GObject* existing = GetChildAt(i);
      // A cell of the wrong kind is swapped in place, which keeps the order of the cells after it.
      if (existing->resourceURL() != url) {
        RemoveChildToPool(existing);
        AddChildAt(GetFromPool(url), i);
      }
    } else {
      AddChild(GetFromPool(url));
    }
  }
  // Rendering still happens under the hold, so cells resized by the renderer are laid out once at
  // the end. The child count is checked each time because the renderer may remove cells.
  if (itemRenderer)
    for (int i = 0; i < n && i < numChildren(); ++i) itemRenderer(i, GetChildAt(i));
}

void GList::SetLayout(ListLayoutType t) { Relayout(layout_, t); }
void GList::SetLineGap(float g) { Relayout(lineGap_, g); }
void GList::SetColumnGap(float g) { Relayout(columnGap_, g); }
// A negative count becomes 0, which means wrapping by size.
void GList::SetLineCount(int n) { Relayout(lineCount_, std::max(0, n)); }
void GList::SetColumnCount(int n) { Relayout(columnCount_, std::max(0, n)); }
void GList::SetOverflow(OverflowType o) { Relayout(overflow_, o); }
void GList::SetScrollType(ScrollType t) { Relayout(scrollType_, t); }

void GList::SetSize(float w, float h) {
  // Comes first because Layout reads the new width and height.
  GComponent::SetSize(w, h);
  Layout();
}

void GList::Layout() {
  // A held layout is not lost: the LayoutHold that ends the batch runs it.
  if (layoutHold_ > 0 || destroyed()) return;
  // A separate copy, so the loops run over a fixed set of cells while they are being moved.
  const std::vector<GObject*> cells = children();
  const float viewW = width(), viewH = height();
  Vec2 content;
  auto place = [&content](GObject* c, float x, float y, Vec2 s) {
    c->SetXY(x, y);
    // Content is the farthest cell edge, so the gap after the last cell is not counted: three
    // cells 50 high with gap 10 sit at 0, 60 and 120 and give a height of 170.
    content.x = std::max(content.x, x + s.x);
    content.y = std::max(content.y, y + s.y);
  };
  switch (layout_) {
    case ListLayoutType::SingleColumn: {
      float y = 0;
      for (GObject* c : cells) {
        const Vec2 s = Outer(*c);
        place(c, 0, y, s);
        y += s.y + lineGap_;
      }
      break;
    }
    case ListLayoutType::SingleRow: {
      float x = 0;
      for (GObject* c : cells) {
        const Vec2 s = Outer(*c);
        place(c, x, 0, s);
        x += s.x + columnGap_;
      }
      break;
    }
    case ListLayoutType::FlowHorizontal:
    case ListLayoutType::Pagination: {
      const bool paged = layout_ == ListLayoutType::Pagination;
      float x = 0, y = 0, lineH = 0, pageX = 0;
      int inLine = 0, lines = 0, pages = cells.empty() ? 0 : 1;
      for (GObject* c : cells) {
        const Vec2 s = Outer(*c);
        // The inLine test lets a cell wider than the list have a line to itself instead of
        // wrapping forever onto empty ones. x already includes the gap: in a view of 100, cells 30
        // wide with gap 5 sit at 0, 35 and 70, and the fourth, at 105, wraps.
        if (inLine > 0 && (columnCount_ > 0 ? inLine >= columnCount_ : x + s.x > viewW + kSlack)) {
          y += lineH + lineGap_;
          x = lineH = 0;
          inLine = 0;
          ++lines;
        }
        // A page can only break at the start of a line. With 3 columns and 2 lines, the seventh
        // cell wraps, lines reaches 2, and the cell goes to the top left of the next page.
        // Requiring lines > 0 keeps a cell taller than the view from leaving an empty page before
        // it.
        if (paged && inLine == 0 && lines > 0 && (lineCount_ > 0 ? lines >= lineCount_ : y + s.y > viewH + kSlack)) {
          pageX += viewW;
          y = 0;
          lines = 0;
          ++pages;
        }
        place(c, pageX + x, y, s);
        x += s.x + columnGap_;
        lineH = std::max(lineH, s.y);
        ++inLine;
      }
      // Counts the last page at full width even if partly filled, so it can be scrolled fully into
      // view: 2 pages of 300 give 600.
      if (paged) content.x = std::max(content.x, float(pages) * viewW);
      break;
    }
    case ListLayoutType::FlowVertical: {
      float x = 0, y = 0, columnW = 0;
      int inColumn = 0;
      for (GObject* c : cells) {
        const Vec2 s = Outer(*c);
        // The flow above with the axes swapped; here lineCount_ is the number of cells per column.
        if (inColumn > 0 && (lineCount_ > 0 ? inColumn >= lineCount_ : y + s.y > viewH + kSlack)) {
          x += columnW + columnGap_;
          y = columnW = 0;
          inColumn = 0;
        }
        place(c, x, y, s);
        y += s.y + lineGap_;
        columnW = std::max(columnW, s.x);
        ++inColumn;
      }
      break;
    }
  }
  scroll_.SetContentSize(content.x, content.y);
}

void GList::ScrollToView(int index, bool animated, bool setFirst) {
  // Recorded even when the index is out of range and nothing scrolls.
  lastScrollTarget_ = index;
  if (index < 0 || index >= numChildren()) return;
  const GObject* c = GetChildAt(index);
  const Vec2 s = Outer(*c);
  auto axis = [&](float start, float size, float pos, float view) {
    // Checked in order: a cell already in view stays put, page mode goes to the page holding its
    // start, a cell before the view or larger than it aligns at the start, and the rest align at
    // the end. With view 100 at position 0, a cell at 150 of size 30 gives 80; in page mode a
    // start of 250 gives 200.
    if (!setFirst && start >= pos - kSlack && start + size <= pos + view + kSlack) return pos;
    if (scroll_.pageMode && view > 0) return std::floor(start / view + 1e-3f) * view;
    if (setFirst || start < pos || size > view) return start;
    return start + size - view;
  };
  scroll_.ScrollTo({axis(c->x(), s.x, scroll_.posX(), width()), axis(c->y(), s.y, scroll_.posY(), height())},
                   animated);
}

void GList::OnItemClicked(GObject* item, EventContext& ctx) {
  // Stored before the listener runs, so handlers can read selectedIndex(). The event names the
  // list as sender but keeps the original click's initiator and position.
  selectedIndex_ = GetChildIndex(item);
  EventContext c;
  c.sender = this;
  c.initiator = ctx.initiator;
  c.type = "onClickItem";
  c.data = item;
  c.position = ctx.position;
  onClickItem.Call(c);
}

void GList::SetupFromDescription(const Value& d) {
  GComponent::SetupFromDescription(d);
  defaultItem = d["defaultItem"].asString();
  if (!CheckDescription(d).empty()) return;  // the package refused it already
  // The fields are written directly rather than through the setters, so the list is laid out once,
  // at the end.
  LayoutFrom(d["layout"].asString(), layout_);
  OverflowFrom(d["overflow"].asString(), overflow_);
  // A row, a vertical flow or pages scroll sideways unless told otherwise.
  scrollType_ = layout_ == ListLayoutType::SingleRow || layout_ == ListLayoutType::FlowVertical ||
                        layout_ == ListLayoutType::Pagination
                    ? ScrollType::Horizontal
                    : ScrollType::Vertical;
  // Overrides the default just chosen from the layout only when a known direction is named.
  ScrollFrom(d["scroll"].asString(), scrollType_);
  lineGap_ = float(d["lineGap"].asDouble(lineGap_));
  columnGap_ = float(d["columnGap"].asDouble(columnGap_));
  lineCount_ = int(d["lineCount"].asDouble(lineCount_));
  columnCount_ = int(d["columnCount"].asDouble(columnCount_));
  scroll_.pageMode = d["pageMode"].asBool(layout_ == ListLayoutType::Pagination);
  Layout();
}

void GList::OnDestroy() {
  // Pooled cells have left the child list, so the list must destroy them itself, through their
  // display objects.
  for (auto& [url, v] : pool_)
    for (auto& h : v)
      if (GObject* o = h.get()) Object::Destroy(o->displayObject());
  pool_.clear();
  GComponent::OnDestroy();
}

}  // namespace engine::ui
