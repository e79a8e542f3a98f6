#pragma once
/// Projection of a position onto a rail (a polyline of anchors): the closest anchor is found and
/// the position is projected onto the nearer of the two segments that meet there. Distances are
/// 3D. A rail needs at least two anchors.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Vintrel {

class RailAnchor2D;

namespace RailUtils {

Engine::Vec3 ProjectPositionOnRail(Engine::Vec3 pos, const std::vector<Engine::Ref<RailAnchor2D>>& anchors);
int GetClosestNode(Engine::Vec3 pos, const std::vector<Engine::Ref<RailAnchor2D>>& anchors);

/// The same on plain points (an empty anchor entry reads as the origin).
Engine::Vec3 ProjectPositionOnRail(Engine::Vec3 pos, const std::vector<Engine::Vec3>& points);
int GetClosestNode(Engine::Vec3 pos, const std::vector<Engine::Vec3>& points);

}  // namespace RailUtils
}  // namespace Vintrel
