#pragma once
// Regions of interest: the base CRoi with its codes and scan-line helpers,
// and every shape.
#include "CRoi.h"
#include "CRoi_Circle.h"
#include "CRoi_Ellipse.h"
#include "CRoi_Rectangle.h"
#include "CRoi_RectangleMask.h"
