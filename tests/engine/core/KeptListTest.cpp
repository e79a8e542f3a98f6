/*
 * Checks that the memory behind a scratch list outlives its holder and is lent to the next one,
 * without leaking old contents or being shared by two live holders. Buffer addresses are compared
 * before and after a scope ends, so the order in which holders are made and dropped matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/KeptList.h"

using namespace Engine;

namespace {

TEST(KeptListTest, AListComesBackEmptyWithItsRoomAndANestedUseGetsAnother) {
    const int* room = nullptr;
    {
        KeptList<int> first;
        first.list.assign(100, 7);
        room = first.list.data();
    }
    KeptList<int> again;
    EXPECT_TRUE(again.list.empty());
    EXPECT_GE(again.list.capacity(), 100u);
    EXPECT_EQ(again.list.data(), room);
    KeptList<int> nested;
    nested.list.push_back(1);
    EXPECT_NE(nested.list.data(), again.list.data());
}

TEST(KeptListTest, ACopyKeepsItsElementsRoomAndStaysApartFromTheSourceAndNestedCopies) {
    std::vector<std::string> source = {std::string(40, 'a'), std::string(40, 'b'), "c"};
    const char* firstRoom = nullptr;
    {
        KeptCopy<std::string> copy(source);
        ASSERT_EQ(copy.size(), 3u);
        firstRoom = copy[0].data();
        source[0] = "changed";  // a handler editing the list
        EXPECT_EQ(copy[0], std::string(40, 'a'));
        {
            KeptCopy<std::string> nested(source);
            EXPECT_EQ(nested[0], "changed");
            EXPECT_EQ(copy[0], std::string(40, 'a'));
        }
    }
    source = {std::string(30, 'x')};
    // Thirty characters fit in the room left by forty, so the assignment needs no new buffer and
    // the address recorded from the first copy must reappear.
    KeptCopy<std::string> shorter(source);
    ASSERT_EQ(shorter.size(), 1u);
    EXPECT_EQ(shorter[0], std::string(30, 'x'));
    // The outer copy went back last, so it is borrowed first; its string is assigned over in place.
    EXPECT_EQ(shorter[0].data(), firstRoom);
}

}  // namespace
