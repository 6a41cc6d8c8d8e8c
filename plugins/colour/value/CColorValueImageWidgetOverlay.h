#pragma once
#include "CColorImageWidgetOverlay.h"
