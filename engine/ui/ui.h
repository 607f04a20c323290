#pragma once
// The UI toolkit: object tree, widgets, packages and the root.
#include "engine/ui/gobject.h"
#include "engine/ui/package.h"
#include "engine/ui/root.h"
#include "engine/ui/widgets.h"
