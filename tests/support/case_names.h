#pragma once
// Names of parameterised test cases, so that each shows as ".../<name>".
//
//   INSTANTIATE_TEST_SUITE_P(Cases, Fails, ::testing::Values(Case{"missingFile", ...}),
//                            testing_support::CaseName{});
#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// The case's `name` field.
struct CaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return std::string(info.param.name);
  }
};

// `text` usable in a case name: letters and digits stay, anything else becomes '_'.
inline std::string NamePart(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return out;
}

}  // namespace testing_support
