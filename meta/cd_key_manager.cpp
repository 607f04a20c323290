/*
 * Redeems a typed gift code through the server. A tap on the button runs UseCdKey, which turns
 * away used and empty codes, then Redeem sends the request and ReadResponseData handles the
 * answer. ReadReply parses and checks the complete body before the rewards go to BuyManager and
 * the code is marked as used; the success message and the report to the server follow.
 * m_requesting and m_requestCode tie an answer to its request, so the code in m_cdKey must stay
 * unchanged until the answer is handled.
 */
#include "meta/cd_key_manager.h"


#include "config/function_switch.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/device.h"
#include "engine/http.h"
#include "engine/object.h"
#include "engine/prefs_batch.h"
#include "engine/scene.h"
#include "engine/value.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "meta/buy_manager.h"
#include "meta/pop_ui_manager.h"
#include "meta/ud_act.h"
#include "profile/save_manager.h"

namespace giftcode {

namespace {
// A type of its own for the per-context slot, which is looked up by type alone; a bare string
// would not be distinguishable from another string setting.
struct ServerSetting {
  std::string url{kDefaultServer};
};
}  // namespace

// Returns a reference, so assigning to it changes the server. Awake copies it into the board's
// addresses, so a change must come before the board is created.
std::string& Server() { return engine::Slot<ServerSetting>().url; }

// The values are quoted by the JSON writer, which also escapes them: a code typed as a"b is sent
// as "a\"b" and cannot break the object apart.
std::string RequestText(std::string_view cdkey, std::string_view imei, std::string_view gameid,
                        std::string_view channel, std::string_view version) {
  // Written by hand so that the members keep their order.
  auto quoted = [](std::string_view s) { return engine::Value(std::string(s)).ToJson(); };
  return "{\"cdkey\":" + quoted(cdkey) + ",\"imei\":" + quoted(imei) + ",\"gameid\":" + quoted(gameid) +
         ",\"channel\":" + quoted(channel) + ",\"version\":" + quoted(version) + ",\"platform\":\"android\"}";
}

namespace {
bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}
// Accepts whole numbers written with a fraction as well: 3.0 passes, 3.5 does not.
bool IsInt(const engine::Value& v) { return v.isInt() || (v.isNumber() && v.asDouble() == static_cast<double>(v.asInt())); }
// Must hold before the casts to 32 bits in ReadReply; 4294967297 would otherwise turn into 1.
bool FitsInt32(const engine::Value& v) { return v.asInt() >= INT32_MIN && v.asInt() <= INT32_MAX; }
}  // namespace

// Turns a body into a Reply or into nothing, with no partial result. [3,"text"] gives code 3 with
// the error "text"; [0,[]] is a success without rewards. A failed read is different from a server
// refusal: the first returns none, the second a Reply whose code is not 0.
std::optional<Reply> ReadReply(std::string_view body, std::string* why) {
  std::string error;
  auto root = engine::Value::ParseJson(body, &error);
  if (!root) {
    Fail(why, "not JSON: " + error);
    return std::nullopt;
  }
  if (!root->isArray() || root->size() != 2 || !IsInt(root->asArray()[0])) {
    Fail(why, "not [code, rewards or text]");
    return std::nullopt;
  }
  Reply reply;
  reply.code = root->asArray()[0].asInt();
  const engine::Value& second = root->asArray()[1];
  if (reply.code != 0) {
    // A refusal whose second element is not a string is kept as its JSON text, so the caller still
    // has something to show.
    reply.error = second.isString() ? second.asString() : second.ToJson();
    return reply;
  }
  if (!second.isArray()) {
    Fail(why, "success without a reward list");
    return std::nullopt;
  }
  for (const auto& entry : second.asArray()) {
    const auto& a = entry.asArray();
    if (!entry.isArray() || a.size() != 3 || !IsInt(a[0]) || !IsInt(a[1]) || !IsInt(a[2]) || !FitsInt32(a[0]) ||
        !FitsInt32(a[1]) || !FitsInt32(a[2])) {
      Fail(why, "reward entry " + entry.ToJson() + " is not three integers");
      return std::nullopt;
    }
    GameDefine::ObjectInfo info;
    info.objectType = static_cast<GameDefine::EN_ObjectType>(a[0].asInt());
    info.objectId = static_cast<std::int32_t>(a[1].asInt());
    info.objectNum = static_cast<std::int32_t>(a[2].asInt());
    // Skipped before the validity test, so such an entry does not make the whole reply fail.
    if (a[0].asInt() == 0 || info.objectId == 0) continue;
    // One reward that cannot be granted rejects the complete reply, including entries already
    // collected, so the player does not get part of a code.
    if (!activity::IsValidReward(info)) {
      Fail(why, "reward entry " + entry.ToJson() + " is not a grantable reward");
      return std::nullopt;
    }
    reply.rewards.push_back(info);
  }
  return reply;
}

}  // namespace giftcode

namespace {
using engine::canvas::SetText;
// A missing object or text component reads as an empty text, which UseCdKey reports as no code
// entered.
std::string TextOf(engine::Object* o) {
  auto* t = o ? o->GetComponent<engine::canvas::Text>() : nullptr;
  return t ? t->text : std::string();
}
void Show(engine::Object* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

// Looks up the board's parts and fixes the server addresses for the life of this board. A missing
// button is tolerated and just gets no listener. Both messages are hidden at the end, whatever
// state the board resource has them in.
void cdKeyManager::Awake() {
  inputText = engine::Handle<engine::Object>(object()->Find("PanelBg/shopSuccess/InputField/Text"));
  errorText = engine::Handle<engine::Object>(object()->Find("PanelBg/shopSuccess/errorText"));
  successText = engine::Handle<engine::Object>(object()->Find("PanelBg/shopSuccess/successText"));
  const std::string& server = giftcode::Server();
  m_awardUrl = server + std::string(giftcode::kAwardPath);
  m_reportUrl = server + std::string(giftcode::kReportPath);
  if (auto* b = object()->Find("PanelBg/shopSuccess/RedeemButton"))
    if (auto* button = b->GetComponent<engine::canvas::Button>()) button->AddListener(this, &cdKeyManager::UseCdKey);
  if (auto* b = object()->Find("PanelBg/CloseButton"))
    if (auto* button = b->GetComponent<engine::canvas::Button>()) button->AddListener(this, &cdKeyManager::RemoveSelf);
  HideErrorAndSuccess();
}

void cdKeyManager::UseCdKey() {
  AudioMusicManager::PlayEffectByID("UI_button");
  // Leaves before m_cdKey is read again: the answer under way is compared with m_cdKey and is
  // stored and reported under it.
  if (m_requesting) return;
  m_cdKey = TextOf(inputText.get());
  if (SaveManager::Instance().IsHaveCdKeyInDB(m_cdKey)) {
    ShowError(giftcode::kUsedCode);
  } else if (m_cdKey.empty()) {
    ShowError(giftcode::kNoCode);
  } else {
    Redeem();
  }
}

// Built from m_cdKey at the moment of the call. Redeem and SendCdKeyCallBack both use it, so the
// report carries the same fields as the request.
std::string cdKeyManager::CreateCdKey() const {
  const auto& sw = config::FunctionSwitch::Instance();
  return giftcode::RequestText(m_cdKey, engine::Device::uniqueIdentifier(), sw.GAMEID, sw.CHANNEL, sw.VERSION);
}

void cdKeyManager::Redeem() {
  ShowLoading();
  m_requesting = true;
  engine::HttpRequest r;
  // The JSON travels as one query parameter, so its quotes, braces and ampersands have to be
  // URL-encoded.
  r.url = m_awardUrl + "?key=" + engine::Http::UrlEncode(CreateCdKey());
  // The answer may arrive after the board is gone; the handle then gives null and the callback
  // leaves without touching the component.
  engine::Handle<cdKeyManager> self(this);
  m_requestCode = m_cdKey;
  m_requestId = engine::Http::Send(std::move(r), [self](const engine::HttpResult& result) {
    cdKeyManager* me = self.get();
    if (!me) return;
    if (!result.ok()) {
      me->ShowError(giftcode::kNetworkError);
    } else if (result.response->body.empty()) {
      me->ShowError(giftcode::kUnknownError);
    } else {
      me->ReadResponseData(result.response->body);
    }
    // Cleared after ReadResponseData, which drops an answer when no request is marked as under
    // way. The three lines run for failures too, so the button works again and the loading board
    // goes away.
    me->m_requesting = false;
    me->m_requestId = 0;
    me->RemoveLoading();
  });
}

// Takes the answer in stages: is it expected, is it readable, did the server accept the code. The
// first drops it quietly apart from a warning; the other two show the player an error and grant
// nothing.
void cdKeyManager::ReadResponseData(std::string_view text) {
  if (!m_requesting || m_requestCode != m_cdKey) {
    LogSystem::Logger::LogWarning("gift code: a reply no request in flight asked for is dropped");
    return;
  }
  std::string why;
  auto reply = giftcode::ReadReply(text, &why);
  if (!reply) {
    LogSystem::Logger::LogWarning("gift code: reply not read: " + why);
    ShowError(giftcode::kUnknownError);
    return;
  }
  if (reply->code != 0) {
    ShowError(reply->error);
    return;
  }
  {
    // The rewards and the code's used mark are stored as one group.
    engine::PrefsBatch batch;
    CdKeyReward(reply->rewards);
    // Marking the code makes UseCdKey turn it away from now on. This happens just for accepted
    // codes, so one that failed can be tried again.
    SaveManager::Instance().SaveCdKeyInDB(m_cdKey);
  }
  ShowSuccess();
  SendCdKeyCallBack();
}

void cdKeyManager::CdKeyReward(const std::vector<GameDefine::ObjectInfo>& rewards) {
  for (const auto& r : rewards) BuyManager::GetInstance().AddObjByCdkey(r.objectType, r.objectId, r.objectNum);
}

// Sent after the rewards are stored. The result is ignored, so a failed report neither takes
// rewards back nor shows an error.
void cdKeyManager::SendCdKeyCallBack() {
  engine::HttpRequest r;
  r.url = m_reportUrl + "?key=" + engine::Http::UrlEncode(CreateCdKey());
  engine::Http::Send(std::move(r), [](const engine::HttpResult&) {});
}

// Hides both messages before setting the text, so an error and an earlier success do not stand
// side by side.
void cdKeyManager::ShowError(std::string_view text) {
  Show(errorText.get(), false);
  Show(successText.get(), false);
  SetText(errorText.get(), text);
  Show(errorText.get(), true);
  StartRoutine(HideLater());
}

void cdKeyManager::ShowSuccess() {
  Show(errorText.get(), false);
  Show(successText.get(), false);
  SetText(successText.get(), giftcode::kSuccess);
  Show(successText.get(), true);
  StartRoutine(HideLater());
}

engine::Routine cdKeyManager::HideLater() {
  co_await engine::WaitForRealSeconds{kMessageSeconds};
  HideErrorAndSuccess();
}

void cdKeyManager::HideErrorAndSuccess() {
  Show(errorText.get(), false);
  Show(successText.get(), false);
}

void cdKeyManager::ShowLoading() {
  // Does nothing while a loading board exists, so repeated calls do not stack boards that
  // RemoveLoading could not reach.
  if (!loading) loading = engine::Handle<engine::Object>(engine::Resources::Instantiate(kLoadingBoard));
}

void cdKeyManager::RemoveLoading() {
  if (loading) engine::Object::Destroy(loading.get());
  // The handle is emptied so that the next ShowLoading creates a new board.
  loading = {};
}

void cdKeyManager::RemoveSelf() {
  AudioMusicManager::PlayEffectByID("UI_button");
  // The pop-up is the parent object, one level above this component; without a parent there is
  // nothing to remove.
  if (object()->parent()) PopUiManager::GetInstance().RemovePopUI(object()->parent());
}
