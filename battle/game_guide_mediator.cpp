#include "battle/game_guide_mediator.h"
