#pragma once
/// Shop categories and the climber parts an item's pieces attach to. The numbers are stored in data.

namespace Vintrel {

enum class WardrobeType { hat = 0, hair = 1, shirt = 2, underwear = 3, pants = 4, shoes = 5 };

enum class WardrobeItemBone {
    Head = 0,
    Body = 1,
    LowerBody = 2,
    LeftArm = 3,
    RightArm = 4,
    LeftHand = 5,
    RightHand = 6,
    LeftLeg = 7,
    RightLeg = 8,
    LeftFoot = 9,
    RightFoot = 10,
    LeftFeet = 11,  // no bone carries these two; pieces naming them are not created
    RightFeet = 12,
};

}  // namespace Vintrel
