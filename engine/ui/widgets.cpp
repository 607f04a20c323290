#include "engine/ui/widgets.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/package.h"
#include "engine/ui/root.h"
#include "engine/world.h"

namespace engine::ui {

namespace {
Color ParseColor(const Value& v, Color def) {
  if (!v.isString()) return def;
  const std::string& s = v.asString();
  if (s.size() != 7 && s.size() != 9) return def;
  if (s[0] != '#') return def;
  auto hex = [&](size_t i) { return float(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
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
          i = close;
          continue;
        }
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

void GTextField::SetupFromDescription(const Value& d) {
  GObject::SetupFromDescription(d);
  text_ = d["text"].asString();
  fontSize = int(d["fontSize"].asInt(fontSize));
  color = ParseColor(d["color"], color);
}

// --- loader -------------------------------------------------------------------

void GLoader::SetUrl(std::string url) {
  if (url == url_) return;
  Clear();
  url_ = std::move(url);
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
  LoadExternal();
}

void GLoader::Clear() {
  if (texture_) FreeExternal();
  texture_.reset();
  contentItem_.clear();
  failed_ = false;
}

void GLoader::LoadExternal() {
  std::string err;
  AssetPtr tex = Assets::LoadNow(url_, &err);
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
  fillColor = fillC;
  corner[0] = r1;
  corner[1] = r2;
  corner[2] = r3;
  corner[3] = r4;
}

void GGraph::SetNativeObject(Object* o) {
  if (Object* old = native_.get(); old && old != o) old->SetParent(nullptr, false);
  native_ = Handle<Object>(o);
  if (o) o->SetParent(displayObject(), false);
}

// --- progress bar -------------------------------------------------------------

void GProgressBar::SetValue(double v) {
  tween_.active = false;
  tween_.done = nullptr;
  value_ = v;
}

void GProgressBar::TweenValue(double target, float duration, std::function<void()> onComplete) {
  tween_.active = true;
  tween_.from = value_;
  tween_.to = target;
  tween_.duration = duration < 0 ? 0 : duration;
  tween_.elapsed = 0;
  tween_.startFrame = World::Get().frameCount();
  tween_.done = std::move(onComplete);
  GRoot::inst()->AddTween(this);
}

void GProgressBar::Tick(double realDelta, int64_t frame) {
  if (!tween_.active || frame <= tween_.startFrame) return;
  tween_.elapsed += float(realDelta);
  if (tween_.elapsed + 1e-6f >= tween_.duration) {
    value_ = tween_.to;
    tween_.active = false;
    auto done = std::move(tween_.done);
    tween_.done = nullptr;
    if (done) done();
    return;
  }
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
  if (mode == ButtonMode::Common) return;
  if (selected_ == s) return;
  selected_ = s;
  ApplySelectedState();
  if (s)
    if (Controller* c = relatedController(); c && c->selectedIndex() != relatedPage_ && relatedPage_ >= 0 &&
                                             relatedPage_ < c->pageCount())
      c->SetSelectedIndex(relatedPage_);
}

void GButton::ApplySelectedState() {
  if (Controller* c = GetController("button"); c && c->pageCount() > 1) c->SetSelectedIndex(selected_ ? 1 : 0);
}

void GButton::SetRelatedController(Controller* c, int page) {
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
  pressed_ = true;
  if (clickCall) SimulateClick();
  pressed_ = false;
}

void GButton::SetupFromDescription(const Value& d) {
  GComponent::SetupFromDescription(d);
  const std::string& m = d["mode"].asString();
  if (m == "check") mode = ButtonMode::Check;
  if (m == "radio") mode = ButtonMode::Radio;
  if (d.has("title")) title_ = d["title"].asString();
  selected_ = d["selected"].asBool(selected_);
}

void GButton::ConstructFromXML(const Value& d) {
  GComponent::ConstructFromXML(d);
  if (!title_.empty()) SetTitle(title_);
}

// --- list ---------------------------------------------------------------------

void ScrollPane::SimulateScrollToPageX(int page, GObject* owner) {
  pageX_ = page;
  EventContext ctx;
  ctx.sender = ctx.initiator = owner;
  ctx.type = "onScroll";
  onScroll.Call(ctx);
  ctx.type = "onScrollEnd";
  onScrollEnd.Call(ctx);
}

GList::GList() { opaque_ = false; }

GObject* GList::GetFromPool(const std::string& urlIn) {
  std::string url = urlIn.empty() ? defaultItem : urlIn;
  auto& bucket = pool_[url];
  while (!bucket.empty()) {
    Handle<GObject> h = bucket.back();
    bucket.pop_back();
    if (GObject* o = h.get()) return o;
  }
  GObject* o = UIPackage::CreateObjectFromURL(url);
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
  if (std::find(bucket.begin(), bucket.end(), h) == bucket.end()) bucket.push_back(h);
}

GObject* GList::AddItemFromPool(const std::string& url) { return AddChild(GetFromPool(url)); }

void GList::RemoveChildToPool(GObject* child) {
  if (!child || child->parent() != this) return;
  RemoveChild(child);
  ReturnToPool(child);
}

void GList::RemoveChildToPoolAt(int index) { RemoveChildToPool(GetChildAt(index)); }

void GList::RemoveChildrenToPool(int begin, int end) {
  int n = numChildren();
  if (end < 0 || end > n) end = n;
  for (int i = end - 1; i >= begin; --i) RemoveChildToPoolAt(i);
}

int GList::poolSize() const {
  int n = 0;
  for (const auto& [url, v] : pool_)
    for (const auto& h : v)
      if (h.get()) ++n;
  return n;
}

void GList::SetNumItems(int n) {
  if (n < 0) n = 0;
  int cnt = numChildren();
  if (cnt > n) RemoveChildrenToPool(n, cnt);
  for (int i = 0; i < n; ++i) {
    std::string url = itemProvider ? itemProvider(i) : std::string();
    if (url.empty()) url = defaultItem;
    if (i < numChildren()) {
      GObject* existing = GetChildAt(i);
      if (existing->resourceURL() != url) {
        RemoveChildToPool(existing);
        AddChildAt(GetFromPool(url), i);
      }
    } else {
      AddChild(GetFromPool(url));
    }
  }
  if (itemRenderer)
    for (int i = 0; i < n && i < numChildren(); ++i) itemRenderer(i, GetChildAt(i));
}

void GList::ScrollToView(int index, bool animated, bool /*setFirst*/) {
  lastScrollTarget_ = index;
  scroll_.SetCurrentPageY(scroll_.currentPageY(), animated);
}

void GList::OnItemClicked(GObject* item, EventContext& ctx) {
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
}

void GList::OnDestroy() {
  for (auto& [url, v] : pool_)
    for (auto& h : v)
      if (GObject* o = h.get()) Object::Destroy(o->displayObject());
  pool_.clear();
  GComponent::OnDestroy();
}

}  // namespace engine::ui
