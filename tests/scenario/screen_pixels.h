#pragma once
// The pixels of a shown screen object in a window test's picture: every
// pixel of the object's screen rect (clipped to the picture), top row first
// as the UI counts rows. A missing object fails the test and visits nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/render/bitmap.h"
#include "engine/widgets/rect_transform.h"
#include "ui/framework/ui_driver.h"

namespace test {

/// Calls `visit(colour, x, y)` for each pixel of the object named `objectName`.
template <class Visit>
void ForEachPixelOf(const eng::Bitmap& shot, std::string_view objectName, Visit&& visit) {
    eng::GameObject* go = game::UiDriver::Find(objectName);
    EXPECT_NE(go, nullptr) << objectName << " is not shown";
    if (!go) return;
    const eng::Rect r = go->GetComponent<eng::RectTransform>()->ScreenRect();
    for (int y = std::max(0, static_cast<int>(r.y));
         y < std::min(shot.height, static_cast<int>(r.y + r.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x));
             x < std::min(shot.width, static_cast<int>(r.x + r.width)); ++x)
            visit(shot.GetPixel(x, shot.height - 1 - y), x, y);
}

}  // namespace test
