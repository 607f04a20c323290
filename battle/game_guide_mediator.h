#pragma once
// The tutorial overlay (GUIDE_UI), opened by the start-up right after the
// hall. The tutorial steps themselves come later; the overlay shows nothing.
#include "framework/ui/gui_mediator.h"

class GameGuideMediator : public FGUIMediator {};
