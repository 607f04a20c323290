#pragma once
// The platform bridge of the purchase services: opens the store page that
// lists the maker's other games through the platform's URL opener.
#include <string>
#include <string_view>

class SdkManager {
 public:
  // The current context's instance, created on first use.
  static SdkManager& GetInstance();

  // The address of the store page (a setting; empty until set).
  void SetMoreGameUrl(std::string url) { m_moreGameUrl = std::move(url); }
  const std::string& MoreGameUrl() const { return m_moreGameUrl; }

  // Opens the store page; with no address set it logs a warning and opens nothing.
  void MoreGame();

 private:
  std::string m_moreGameUrl;
};
