#pragma once
// Everything game code needs of the engine core.
#include "engine/component.h"
#include "engine/context.h"
#include "engine/handle.h"
#include "engine/layers.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/value.h"
#include "engine/world.h"
