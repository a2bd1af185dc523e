#pragma once
// Turns the canvases into triangles of the render module's 2D batch: root
// canvases in sorting order, each one's graphics in draw order (parent before
// children, siblings in order). Each graphic's local triangles are mapped to
// screen pixels through its Transform, their colour multiplied by the
// graphic's tint and the alpha of the groups above; graphics that would be
// fully transparent are skipped. Text quads are moved to whole pixels when
// the text is not rotated, so glyphs stay sharp.
// Drawing happens only where a Renderer exists (UiModule hooks Draw into it);
// headless runs never build triangles.

namespace eng {

class UiBatch;

class UiRenderer {
public:
    struct Stats {
        int graphics = 0;   ///< graphics drawn in the last Draw
        int triangles = 0;
    };

    /// Runs the canvas layout pass and adds every visible graphic to `batch`.
    static Stats Draw(UiBatch& batch);
};

}  // namespace eng
