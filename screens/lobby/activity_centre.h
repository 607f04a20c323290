#pragma once
// The activity centre of the older canvas UI: three tabs, gift packs on sale
// (table gifts), the game server's activities and its notices. Opening the
// activity or the notice tab asks for the list again (5 s time-out, one
// retry, then "Please check the network" unless this is the run's first login
// with no activity read). Each list shows its entries with badges; the
// selected activity shows the task panel of its mode.
//
// A gift is bought with its goods' own unit (real money granted at once,
// diamonds or gold charged).
//
// The tabs are a toggle group: the buttons "Root/Group/GiftToggle",
// "ActToggle" and "NoticeToggle" turn their tab on and the others off.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/http.h"
#include "engine/listeners.h"
#include "meta/ud_act.h"

class UIActMode;

// One entry of the activity or notice list.
class UIActItem : public engine::Component {
 public:
  void Refresh(const UDAct& act);
  void Select();
  void CancelSelect();
  void OnEnable() override;
  void OnDisable() override;
  UDAct m_data;
  bool m_notice = false;  // a notice entry has no claim mark

 private:
  engine::Subscriptions m_subscriptions;
};

class UIGiftItem : public engine::Component {
 public:
  void Refresh(const UDGift& gift);
  void Select();
  void CancelSelect();
  UDGift m_data;
};

class UIActivity : public engine::Component {
 public:
  static constexpr double kRequestTimeout = 5;
  static constexpr const char* kLoadingBoard = "common/LoadingBoard";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The tab toggles' handlers; they act only when turned on.
  void OpenGift(bool isOn);
  void OpenAct(bool isOn);
  void OpenNotice(bool isOn);
  // Turns one toggle on and the others off, as a tap on it does.
  void SetTab(int tab);  // 0 gifts, 1 activities, 2 notices
  void ShowNotice() { SetTab(2); }
  bool tabOn(int tab) const { return m_on[tab]; }

  void RequestHttp();
  void OnRequestFinish(const engine::HttpResult& result);
  void Close();

  // The activity tab.
  void RefreshActs();
  void RefreshActDes(UIActItem* item);
  void OnClickActItem(UIActItem* item);
  // The notice tab.
  void RefreshNotices();
  void RefreshNoticeDes(UIActItem* item);
  // The gift tab.
  void RefreshGifts();
  void RefreshGiftDes(UIGiftItem* item);
  void OnClickGiftItem(UIGiftItem* item);
  void BuyGift();

  int m_retry = 0;
  engine::Handle<engine::Object> m_loadingGo;
  std::vector<engine::Handle<UIActItem>> m_acts, m_notices;
  std::vector<engine::Handle<UIGiftItem>> m_gifts;
  engine::Handle<UIActItem> m_curAct, m_curNotice;
  engine::Handle<UIGiftItem> m_curGift;
  UIActMode* m_modes[8] = {};

 private:
  engine::Object* Area(int tab) const;
  void BuildEntries(int tab, const std::vector<UDAct>& open, const std::vector<UDAct>& waiting,
                    std::vector<engine::Handle<UIActItem>>& out);
  void BuildGifts();
  bool m_on[3] = {false, false, false};
  bool m_giftsBuilt = false;
  engine::Subscriptions m_subscriptions;
};

void RegisterActivityCentreComponents();
