#pragma once

#include <vector>

#include "shared/Rect.h"

/// Joins boxes that continue each other, first side by side and then one above the other.
void MergeNeighbours(std::vector<Rect>& boxes);
