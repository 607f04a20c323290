#pragma once
// Installs a test's own fake as the answer to a service of the current
// context, without handing it over: the fake outlives every use the test makes
// of it.
#include <memory>

#include "engine/context.h"

namespace testing_support {

template <class S>
void InstallFake(S& fake) {
  engine::Context::Current().Install<S>(std::shared_ptr<S>(std::shared_ptr<S>(), &fake));
}

}  // namespace testing_support
