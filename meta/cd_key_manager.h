#pragma once
// Gift codes. cdKeyManager is the component of the older canvas board where
// the player types a code: a code not yet used on this device is sent to the
// gift-code server, whose reply lists the rewards; they are granted, the use
// is reported to the server and the code is remembered ("CdKeyArray").
//
// The reply is read whole before anything is granted: a body that is not the
// two-element array, or a reward entry that is not three integers of a known
// kind, grants nothing and shows "未知错误". Entries of object type 0 or
// object id 0 are skipped. Messages hide after 4 s of real time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "framework/data/game_define.h"

namespace giftcode {

// The gift-code server when no other is set.
inline constexpr std::string_view kDefaultServer = "http://127.0.0.1:8080";
inline constexpr std::string_view kAwardPath = "/cdkey_2/get_cdkey_award.php";
inline constexpr std::string_view kReportPath = "/cdkey_2/report_cdkey_award.php";

inline constexpr std::string_view kUsedCode = "该兑换码已被兑换";
inline constexpr std::string_view kNoCode = "请输入兑换码";
inline constexpr std::string_view kNetworkError = "网络连接错误";
inline constexpr std::string_view kUnknownError = "未知错误";
inline constexpr std::string_view kSuccess = "Exchange Success";

// The current context's gift-code server ("http://host:port").
std::string& Server();

// The GiftCodeRequest JSON text.
std::string RequestText(std::string_view cdkey, std::string_view imei, std::string_view gameid,
                        std::string_view channel, std::string_view version);

struct Reply {
  std::int64_t code = 0;  // 0: success
  std::string error;      // the server's text when not 0
  std::vector<GameDefine::ObjectInfo> rewards;  // on success, entries of type or id 0 left out
};
// None, with `why` set, for a body that is not [code, rewards-or-text].
std::optional<Reply> ReadReply(std::string_view body, std::string* why = nullptr);

}  // namespace giftcode

class cdKeyManager : public engine::Component {
 public:
  static constexpr const char* kLoadingBoard = "common/LoadingBoard";
  static constexpr double kMessageSeconds = 4;

  engine::Handle<engine::Object> inputText;    // "PanelBg/shopSuccess/InputField/Text"
  engine::Handle<engine::Object> errorText;    // "PanelBg/shopSuccess/errorText"
  engine::Handle<engine::Object> successText;  // "PanelBg/shopSuccess/successText"
  engine::Handle<engine::Object> loading;
  std::string m_awardUrl;
  std::string m_reportUrl;
  std::string m_cdKey;

  void Awake() override;

  void UseCdKey();
  void RemoveSelf();
  std::string CreateCdKey() const;
  void ReadResponseData(std::string_view text);
  void CdKeyReward(const std::vector<GameDefine::ObjectInfo>& rewards);
  void SendCdKeyCallBack();
  void ShowError(std::string_view text);
  void ShowSuccess();
  void HideErrorAndSuccess();
  void ShowLoading();
  void RemoveLoading();

  // Whether a redeem request is on its way (a second tap is ignored meanwhile).
  bool requesting() const { return m_requesting; }

 private:
  void Redeem();
  engine::Routine HideLater();
  bool m_requesting = false;
  // The request in flight and the code it asks for: its reply is the only one
  // taken (the reply itself names neither code nor device).
  std::uint64_t m_requestId = 0;
  std::string m_requestCode;
};
